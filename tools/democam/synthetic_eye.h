#pragma once
#include <cstdint>
#include <opencv2/core.hpp>

#include "eye_motion.h"

namespace democam {

// Where the pupil is in one frame: its exact centre, its outline (an ellipse:
// full axes in pixels, the first axis at `angleDegrees` from the picture's x
// axis towards y), whether the lids leave the whole pupil visible (false
// while a lid covers any of it) and whether the upper lid is down past the
// pupil's centre (no tracker can see it). Also the iris's roll and whether
// the eye is in a quick phase.
struct PupilTruth {
    cv::Point2d centre;
    cv::Size2d axes;
    double angleDegrees = 0;
    bool visible = true;
    bool covered = false;
    double torsionDegrees = 0;
    bool quickPhase = false;
};

// An infrared picture of an eye, as an examination camera shows it: grey skin
// and eyelids, a light sclera, a dark iris and pupil and the bright corneal
// reflection of the camera's lamp. The eye beats like a nystagmus (see
// EyeMotion) and may blink. Every frame carries its number in the frame code
// of the top-right corner; `truth` says where its pupil really is.
class SyntheticEye {
  public:
    SyntheticEye(cv::Size size, double fps, EyeMotion motion = {});

    // The picture of frame `number` (8-bit BGR, `size` as given).
    cv::Mat render(std::uint64_t number) const;
    PupilTruth truth(std::uint64_t number) const;

    int pupilRadius() const;
    double slowPhaseVelocity() const { return movement_.motion().slowPhaseVelocity; }
    const EyeMovement& movement() const { return movement_; }
    double fps() const { return fps_; }

  private:
    double upperLidY(double closure) const;

    cv::Size size_;
    double fps_;
    EyeMovement movement_;
    cv::Size opening_;
    cv::Mat face_;         // skin, eyelids and sclera, drawn once
    cv::Mat closedFace_;   // the same with the lids shut
    cv::Mat outsideEye_;   // mask of what the eyelids cover
    cv::Mat sensorNoise_;  // fixed pattern noise, like a real sensor's
};

}  // namespace democam
