/*
 * Opens recordings through OpenCV and reads their length or first frame, with every open going
 * through the same regular-file check.
 */
#include "video/video_file.h"

#include <climits>
#include <cmath>
#include <filesystem>

namespace tarvix {

bool openVideoFile(cv::VideoCapture& capture, const std::string& path) {
    std::error_code ec;
    // The error_code overload returns false instead of throwing for an unreadable path.
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    return capture.open(path, cv::CAP_ANY) && capture.isOpened();
}

int frameCountOf(const cv::VideoCapture& capture) {
    const double count = capture.get(cv::CAP_PROP_FRAME_COUNT);
    if (!std::isfinite(count) || count <= 0) return 0;
    // Converting a double beyond int's range is undefined, so it is capped first.
    if (count >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(count);
}

VideoLength VideoFileLengthProbe::probe(const std::string& path) {
    cv::VideoCapture capture;
    if (!openVideoFile(capture, path)) return {};
    return {capture.get(cv::CAP_PROP_FRAME_COUNT), capture.get(cv::CAP_PROP_FPS)};
}

StillFrame readStillFrame(const std::string& path) {
    StillFrame still;
    cv::VideoCapture capture;
    if (!openVideoFile(capture, path)) return still;
    still.frameCount = frameCountOf(capture);
    capture.set(cv::CAP_PROP_POS_FRAMES, 0);
    // A failed read leaves an empty picture, but the frame count stays.
    if (!capture.read(still.frame)) still.frame.release();
    return still;
}

}  // namespace tarvix
