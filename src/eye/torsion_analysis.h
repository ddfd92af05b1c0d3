#pragma once
#include <string>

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
struct TorsionAnalysis {
    EyeTrace roll;  // one sample a frame: found where torsion was measured, x = degrees
    NystagmusAnalysis phases;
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
};
TorsionSummary summariseTorsion(const TorsionAnalysis& analysis, int fromFrame, int toFrame);

}  // namespace tarvix
