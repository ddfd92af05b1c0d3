#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>
#include <string>
#include <thread>

namespace tarvix {

// The WMV2 writer of a recording on a thread of its own, so that encoding
// runs beside the camera reads and the overlay instead of after them (on two
// cores this is what lets a recording keep pace at high resolutions).
// Frames wait in a short queue; when it is full the recording waits: no frame
// is ever dropped.
class FrameEncoder {
public:
    static constexpr double kFramesPerSecond = 30.0;
    static constexpr std::size_t kQueuedFrames = 6;

    FrameEncoder() = default;
    ~FrameEncoder();  // closes
    FrameEncoder(const FrameEncoder&) = delete;
    FrameEncoder& operator=(const FrameEncoder&) = delete;

    // Opens a WMV2 writer at 30.0 fps, colour, `size`; when that fails, once
    // more after 100 ms. True when the writer is open (the thread then runs).
    bool open(const std::string& path, cv::Size size);
    bool isOpen() const { return thread_.joinable(); }

    // Queues a frame of the writer's size; the frame must not be changed
    // afterwards. Waits while the queue is full. False (nothing queued) when
    // the writer is not open or the size differs.
    bool append(cv::Mat frame);
    // Frames handed to the writer so far.
    long framesAppended() const { return appended_; }

    // Writes what is still queued and releases the writer: the file is
    // complete when this returns.
    void close();

private:
    void run();

    cv::VideoWriter writer_;
    cv::Size size_;
    std::atomic<long> appended_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<cv::Mat> queue_;
    bool closing_ = false;
    std::thread thread_;
};

}  // namespace tarvix
