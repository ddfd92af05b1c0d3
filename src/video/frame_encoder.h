#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <opencv2/core.hpp>
#include <string>
#include <thread>

#include "util/diagnostics_log.h"
#include "video/wmv_writer.h"

namespace tarvix {

// The WMV2 writer of a recording on a thread of its own, so that encoding
// runs beside the camera reads and the overlay instead of after them (on two
// cores this is what lets a recording keep pace at high resolutions).
// Frames wait in a short queue; when it is full the recording waits: no frame
// is dropped while the disk takes them. When a write fails, the failure can
// be read at once from any thread, a waiting `append` returns, and no frame
// is accepted any more.
class FrameEncoder {
  public:
    static constexpr double kFramesPerSecond = WmvWriter::kFramesPerSecond;
    static constexpr std::size_t kQueuedFrames = 6;

    explicit FrameEncoder(DiagnosticsLog& log = nullLog());
    ~FrameEncoder();  // closes
    FrameEncoder(const FrameEncoder&) = delete;
    FrameEncoder& operator=(const FrameEncoder&) = delete;

    // Opens a WMV2 writer at 30 fps, colour, `size`; when that fails, once
    // more after 100 ms. True when the writer is open (the thread then runs).
    bool open(const std::string& path, cv::Size size);
    bool isOpen() const { return thread_.joinable(); }

    // Queues a frame of the writer's size; the frame must not be changed
    // afterwards. Waits while the queue is full. False (nothing queued) when
    // the writer is not open, the size differs or writing has failed.
    bool append(cv::Mat frame);
    // Frames handed to the writer so far.
    long framesAppended() const { return appended_; }
    // Frames known to be on the disk; final (with the tail) after `close`.
    long framesStored() const { return stored_; }

    bool failed() const { return failed_; }
    // Why writing failed ("No space left on device"), empty when it did not.
    std::string failure() const;

    // Writes what is still queued and closes the file. True when the file is
    // complete (playable with its length) when this returns; false when
    // nothing was open or the file needs `repairRecording`.
    bool close();

  private:
    void run();

    WmvWriter writer_;
    std::atomic<long> appended_{0};
    std::atomic<long> stored_{0};
    std::atomic<bool> failed_{false};
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<cv::Mat> queue_;
    std::string failure_;
    bool closing_ = false;
    bool complete_ = false;
    cv::Size size_;
    std::thread thread_;
};

}  // namespace tarvix
