#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <opencv2/core.hpp>
#include <string>

#include "util/diagnostics_log.h"
#include "util/worker_thread.h"
#include "video/wmv_writer.h"

namespace tarvix {

// The WMV2 writer of a recording on a worker of its own, so that encoding
// runs beside the camera reads and the overlay instead of after them (on two
// cores this is what lets a recording keep pace at high resolutions).
// Frames wait in a short queue; when it is full the recording waits: no frame
// is dropped while the disk takes them. When a write fails, the failure can
// be read at once from any thread, a waiting `append` returns, and no frame
// is accepted any more.
//
// A disk stuck in I/O must not hold the recording flow: a waiting `append`
// gives up when the owner asks for a stop, and `close` waits for the last
// frames at most `kCloseBoundMs`. The writer, the queue and its lock live in
// a state the worker shares, so a write left to end by itself after the
// bound touches nothing this object frees; its log is cut off from the
// program's (which may be gone by then).
class FrameEncoder {
  public:
    static constexpr double kFramesPerSecond = WmvWriter::kFramesPerSecond;
    static constexpr std::size_t kQueuedFrames = 6;
    static constexpr int kCloseBoundMs = 10'000;

    // `stopRequested`, when given, ends an `append` waiting for room (the
    // frame is then not written).
    explicit FrameEncoder(DiagnosticsLog& log = nullLog(), std::function<bool()> stopRequested = {},
                          int closeBoundMs = kCloseBoundMs);
    ~FrameEncoder();  // closes
    FrameEncoder(const FrameEncoder&) = delete;
    FrameEncoder& operator=(const FrameEncoder&) = delete;

    // Opens a WMV2 writer at 30 fps, colour, `size`; when that fails, once
    // more after 100 ms. True when the writer is open (the worker then runs).
    bool open(const std::string& path, cv::Size size);
    bool isOpen() const { return open_; }

    // Queues a frame of the writer's size; the frame must not be changed
    // afterwards. Waits while the queue is full. False (nothing queued) when
    // the writer is not open, the size differs, writing has failed or a stop
    // was asked for while waiting.
    bool append(cv::Mat frame);
    // Frames handed to the writer so far.
    long framesAppended() const { return appended_; }
    // Frames known to be on the disk; final (with the tail) after `close`.
    long framesStored() const { return shared_->stored; }
    // The longest an `append` waited for room in the queue since `open`:
    // how close the disk came to holding the camera up.
    long longestWaitMs() const { return longestWaitMs_; }

    bool failed() const { return shared_->failed; }
    // Why writing failed ("No space left on device"), empty when it did not.
    std::string failure() const;

    // Writes what is still queued and closes the file. True when the file is
    // complete (playable with its length) when this returns; false when
    // nothing was open, the file needs `repairRecording`, or the disk did not
    // take the last frames within the bound (the write then ends by itself).
    bool close();

  private:
    // What the worker uses; shared with it (see the class comment).
    struct Shared {
        explicit Shared(DiagnosticsLog& to) : log(to), writer(log) {}
        ForwardingLog log;
        WmvWriter writer;
        std::atomic<long> stored{0};
        std::atomic<bool> failed{false};
        std::atomic<bool> complete{false};
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<cv::Mat> queue;
        std::string failure;
        bool closing = false;
    };
    static void run(Shared& shared);

    DiagnosticsLog& log_;
    const std::function<bool()> stopRequested_;
    const int closeBoundMs_;
    std::shared_ptr<Shared> shared_;
    std::string path_;
    cv::Size size_;
    bool open_ = false;
    std::atomic<long> appended_{0};
    std::atomic<long> longestWaitMs_{0};
    WorkerThread thread_;  // last: stops before the rest goes
};

}  // namespace tarvix
