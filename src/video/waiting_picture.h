#pragma once
#include <chrono>
#include <opencv2/core.hpp>

namespace tarvix {

inline constexpr const char* kWaitingPictureText = "No picture from the camera - trying again";

// What the picture area shows while the camera delivers nothing (not open
// yet, lost, being opened again): a mid-grey picture of `size` with the
// text above across it, so that nobody takes a blank or frozen picture for
// a recording. It is shown only, never written into a file.
cv::Mat waitingPicture(cv::Size size);

// The same grey across the middle half of a camera picture that cannot be
// recorded (its size does not fit the capture size: 352 x 288 at 640 x 480),
// saying so and why: the picture stays visible, but nobody takes it for a
// recording. Drawn on screen copies only; such a picture is never written.
void drawNotRecordedBanner(cv::Mat& picture, cv::Size captureSize);

// When a worker shows the waiting picture: once no picture has come for a
// moment (a single refused picture in a running stream is no gap worth a
// flash), then again now and then -- a few times a second at most, since
// each showing costs a repaint.
class WaitingPictureSchedule {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kGapBeforeShowing{250};
    static constexpr std::chrono::milliseconds kRepeat{500};

    explicit WaitingPictureSchedule(Clock::time_point start = Clock::now()) : lastFrame_(start) {}

    // Called after every read with its outcome; true when the waiting
    // picture is to be shown now.
    bool due(bool gotFrame, Clock::time_point now = Clock::now());

  private:
    Clock::time_point lastFrame_;
    Clock::time_point lastShown_{};
    bool shownInGap_ = false;
};

}  // namespace tarvix
