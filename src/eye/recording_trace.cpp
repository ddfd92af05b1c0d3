#include "eye/recording_trace.h"

#include <opencv2/videoio.hpp>

namespace tarvix {

std::optional<EyeTrace> traceRecording(const std::string& path,
                                       const std::function<bool(int done, int total)>& goOn) {
    cv::VideoCapture capture;
    if (!capture.open(path, cv::CAP_FFMPEG)) return std::nullopt;
    EyeTrace trace;
    const double fps = capture.get(cv::CAP_PROP_FPS);
    // A file without a usable rate is measured as recorded: 30 frames a second.
    trace.fps = fps > 0 && fps < 1000 ? fps : 30;
    const int total = std::max(0, int(capture.get(cv::CAP_PROP_FRAME_COUNT)));
    trace.samples.reserve(std::size_t(total));
    PupilTracker tracker;
    cv::Mat frame;
    while (capture.read(frame)) {
        trace.samples.push_back(tracker.track(frame));
        if (goOn && !goOn(int(trace.samples.size()), total)) return std::nullopt;
    }
    return trace;
}

}  // namespace tarvix
