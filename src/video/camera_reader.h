#pragma once
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>
#include <string>

#include "config/config_store.h"

namespace tarvix {

// A worker's camera. The source is read from the settings once, when it is
// opened (a running worker never switches source). A source that stops
// delivering -- a stream whose read timed out, a camera unplugged -- is
// opened again: OpenCV's capture never recovers from a timed-out read, and
// a short network gap should cost the pictures of the gap, not the rest of
// a recording. Every call returns within the stream time-outs.
class CameraReader {
public:
    // Opens the source chosen in `settings`; true when it opened.
    bool open(const ConfigStore& settings);
    // True when the source opened at the start (a later loss is not counted).
    bool opened() const { return opened_; }

    // The next picture, into `frame` (whose buffer is used when it has the
    // right size). False, after a short pause, when there is none: no camera,
    // or the source stopped and is being opened again.
    bool read(cv::Mat& frame);

    void release() { capture_.release(); }

private:
    cv::VideoCapture capture_;
    std::string cameraText_;
    std::string address_;
    bool opened_ = false;
};

}  // namespace tarvix
