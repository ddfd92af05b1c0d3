#pragma once
#include <string>
#include <vector>

#include "eye/nystagmus.h"

namespace tarvix {

// Which way a torsional nystagmus beats, named as clinicians do: by where its
// quick phases carry the upper pole of the eye. The camera faces the patient
// (the patient's right is on the picture's left), so a quick phase clockwise
// as the camera sees it carries the upper pole towards the patient's left
// ear, and counter-clockwise towards the right ear.
enum class TorsionDirection { None, RightEar, LeftEar };
std::string torsionDirectionName(TorsionDirection d);
TorsionDirection torsionDirectionOfQuickPhases(double clockwiseDegrees);

// The torsion of a trace as a movement of its own: the analyser of the
// pupil's path (analyseNystagmus) run on the roll alone, in degrees.
//
// A torsional beat must roll at least kMinTorsionalBeatDegrees, stand out
// of the measurement's own wobble (kMinBeatWobbles times the robust spread
// of the roll's frame-to-frame steps; a steady slow phase adds none to it)
// and turn the iris's middle by more than kCentreDoubtPixels along its
// circle (the iris's middle taken as three quarters of its radius, or 1.6
// pupil radii when the iris was not measured). A small or blurred iris, or
// a pupil centre that wavers against it, makes the roll read wrong by a
// degree or two now and then; those steps must not read as the beats of an
// eye that does not roll.
inline constexpr double kMinTorsionalBeatDegrees = 1;
inline constexpr double kMinBeatWobbles = 6;
inline constexpr double kCentreDoubtPixels = 0.75;

// Why no frame of a stretch has a torsion.
enum class TorsionGap {
    None,     // some frame has one
    NoPupil,  // no pupil was found
    NoIris,   // no reference: the iris's outer edge was never found round a sure pupil
    NoMatch,  // a reference, but no frame's iris pattern matched it
};
std::string torsionGapText(TorsionGap g);

struct TorsionAnalysis {
    EyeTrace roll;  // one sample a frame: found where torsion was measured, x = degrees
    NystagmusAnalysis phases;
    std::vector<bool> pupilFound;  // per frame
    bool hasReference = false;
    double minBeat = kMinTorsionalBeatDegrees;  // the smallest roll taken as a beat
};
TorsionAnalysis analyseTorsion(const EyeTrace& trace);

// The torsional figures of frames [fromFrame, toFrame): the quick phases
// and their direction, the slow phases' mean velocity (degrees per second,
// clockwise as the camera sees it positive) and the share of frames whose
// torsion was measured.
struct TorsionSummary {
    int measuredFrames = 0;
    double measuredShare = 0;
    int beats = 0;
    double beatsPerSecond = 0;
    TorsionDirection direction = TorsionDirection::None;
    int slowPhasesMeasured = 0;
    double slowPhaseVelocity = 0;  // deg/s, + clockwise as the camera sees it
    TorsionGap gap = TorsionGap::None;
};
TorsionSummary summariseTorsion(const TorsionAnalysis& analysis, int fromFrame, int toFrame);

}  // namespace tarvix
