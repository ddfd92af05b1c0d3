#pragma once
// Scenes of the synthetic goggle eye for measuring the eye's rotation in
// degrees: an eye of a known size (its visible iris and the distance from
// its centre of rotation to the pupil, in millimetres, seen at a known
// number of pixels per millimetre) looks at targets at known angles. Each
// starts with the calibration glances (straight ahead, then the targets at
// +-calibrationDegrees right, left, up and down), then sweeps to +-20
// degrees in 5-degree steps along each axis, each target held a second.
#include <vector>

#include "eye_scenes.h"

namespace democam {

struct EyeSize {
    double irisDiameterMm = 11.7;
    double rotationRadiusMm = 10.5;  // from the centre of rotation to the pupil
    double pixelsPerMm = 11;
};

struct DegreeScene {
    EyeScene scene;
    EyeSize size;
    double calibrationDegrees = 10;
    // The calibration glances span frames [0, calibrationFrames(fps)).
    double calibrationSeconds = 0;
    int calibrationFrames(double fps) const { return int(calibrationSeconds * fps); }
};

const std::vector<DegreeScene>& degreeScenes();
const DegreeScene* findDegreeScene(std::string_view name);

// The look of an eye of `size`: its iris and eyeball in pixels.
EyeLook lookOfSize(EyeLook look, const EyeSize& size);
// The pupil's offset (pixels, x right, y down) for a gaze `degrees` (x right,
// y up; Fick: horizontal first) of an eye of `size`.
cv::Point2d gazeOffset(cv::Point2d degrees, const EyeSize& size);
// Targets (degrees, x right, y up) held `holdSeconds` each, as a motion.
EyeMotion targetMotion(const std::vector<cv::Point2d>& degrees, const EyeSize& size,
                       double holdSeconds);
// The calibration glances: ahead, right, left, up, down by `degrees`.
std::vector<cv::Point2d> calibrationTargets(double degrees);

// A stretch of frames in which the eye held one target (the saccade to it
// and `settleFrames` after it left out), with the target's true angles.
struct TargetHold {
    cv::Point2d degrees;  // + right, + up
    int firstFrame = 0;
    int lastFrame = 0;
};
std::vector<TargetHold> targetHolds(const std::vector<PupilTruth>& truth, int settleFrames);

}  // namespace democam
