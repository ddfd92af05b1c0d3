#pragma once
#include <cstdint>
#include <opencv2/core.hpp>

#include <memory>

#include "eye_look.h"
#include "eye_motion.h"

namespace democam {

// An infrared picture of an eye, as an examination camera shows it: grey skin
// and eyelids, a light sclera, a dark iris and pupil and the bright corneal
// reflection of the camera's lamp. The eye beats like a nystagmus (see
// EyeMotion) and may blink. Every frame carries its number in the frame code
// of the top-right corner; `truth` says where its pupil really is. With
// `look.goggle` it is a goggle camera's close view instead (see GoggleEye).
class SyntheticEye {
  public:
    SyntheticEye(cv::Size size, double fps, EyeMotion motion = {}, EyeLook look = {});

    // The picture of frame `number` (8-bit BGR, `size` as given).
    cv::Mat render(std::uint64_t number) const;
    PupilTruth truth(std::uint64_t number) const;

    int pupilRadius() const;
    double slowPhaseVelocity() const { return movement_.motion().slowPhaseVelocity; }
    const EyeMovement& movement() const { return movement_; }
    double fps() const { return fps_; }
    cv::Size size() const { return size_; }

  private:
    double upperLidY(double closure) const;

    cv::Size size_;
    double fps_;
    EyeMovement movement_;
    EyeLook look_;
    std::shared_ptr<const class GoggleEye> goggle_;
    cv::Size opening_;
    cv::Mat face_;         // skin, eyelids and sclera, drawn once
    cv::Mat closedFace_;   // the same with the lids shut
    cv::Mat outsideEye_;   // mask of what the eyelids cover
    cv::Mat sensorNoise_;  // fixed pattern noise, like a real sensor's
};

}  // namespace democam
