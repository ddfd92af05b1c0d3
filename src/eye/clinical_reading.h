#pragma once
#include <array>
#include <optional>

#include "eye/camera_view.h"
#include "eye/eye_report.h"

namespace tarvix {

// A stretch's figures read as a clinician reads them: each axis's slow
// phase, the way it beats named by the patient's side, its beat rate and
// the slow phase's shape, and the headline that names the whole movement
// (e.g. up-beating, torsional towards the left ear).
//
// The picture's directions become the patient's by `CameraView`: a camera
// facing the eye has the patient's right on the picture's left, a mirrored
// picture on its right. Torsion is named by the ear the upper pole turns
// towards in the quick phases.

enum class EyeAxis { Horizontal, Vertical, Torsional };

// Which way one axis's quick phases beat, by the patient's side.
enum class AxisBeat { None, Right, Left, Up, Down, TowardsRightEar, TowardsLeftEar };

struct AxisReading {
    EyeAxis axis = EyeAxis::Horizontal;
    // The mean slow-phase velocity (degrees per second with a scale, else
    // pixels per second; torsion always in degrees), signed + towards the
    // patient's right, + up, + clockwise as a camera facing the eye sees it
    // (a mirrored picture's clockwise turned back); nothing when no slow
    // phase was measured on the axis.
    std::optional<double> slowPhaseVelocity;
    AxisBeat beat = AxisBeat::None;
    double beatsPerSecond = 0;  // of the beats on this axis; 0 when it does not beat
    SlowPhaseShape shape = SlowPhaseShape::Unknown;  // of a beating horizontal or vertical axis
    double lostShare = 0;                            // of the stretch's frames
};

struct ClinicalReading {
    NystagmusKind kind = NystagmusKind::None;
    bool inDegrees = false;  // the horizontal and vertical rows' unit
    // The beating components, the stronger first: at most a horizontal or
    // vertical one each, then the torsional one.
    std::vector<AxisBeat> components;
    double pendularFrequency = 0;     // per second, with a pendular kind
    std::array<AxisReading, 3> rows;  // horizontal, vertical, torsional
};

// An axis counts as beating when its slow phase is at least this share of
// the stronger of horizontal and vertical (an oblique nystagmus beats on
// both), and at least kMinComponentDegPerS in degrees.
inline constexpr double kMinComponentShare = 0.3;
inline constexpr double kMinComponentDegPerS = 1.0;

// `view` defaults to a camera facing the eye, not mirrored.
ClinicalReading readStretch(const StretchFigures& figures, const CameraView& view = {});

}  // namespace tarvix
