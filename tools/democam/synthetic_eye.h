#pragma once
#include <cstdint>
#include <opencv2/core.hpp>

namespace democam {

// An infrared picture of an eye, as an examination camera shows it: grey skin
// and eyelids, a light sclera, a dark iris and pupil and the bright corneal
// reflection of the camera's lamp. The eye beats like a nystagmus: a slow
// drift to one side, then a quick jump back. Every frame carries its number
// in the frame code of the top-right corner.
class SyntheticEye {
  public:
    SyntheticEye(cv::Size size, double fps);

    // The picture of frame `number` (8-bit BGR, `size` as given).
    cv::Mat render(std::uint64_t number) const;

    // Horizontal gaze offset in pixels at time `seconds`: the nystagmus beat.
    double gazeOffsetX(double seconds) const;

  private:
    cv::Size size_;
    double fps_;
    cv::Mat face_;         // skin, eyelids and sclera, drawn once
    cv::Mat outsideEye_;   // mask of what the eyelids cover
    cv::Mat sensorNoise_;  // fixed pattern noise, like a real sensor's
};

}  // namespace democam
