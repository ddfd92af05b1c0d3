#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <opencv2/core.hpp>
#include <optional>

namespace tarvix {

// A picture the recording stored, as the live eye trace gets it: the frame
// itself (shared, never copied, never changed after it was stored) and
// where it stands in the file.
struct LiveFrame {
    cv::Mat picture;
    long firstFrame = 0;  // the file's frame number of its first copy
    int copies = 1;       // the pacing may store one picture several times
};

// The mailbox from the recording to the live eye trace. The recording must
// never wait for the trace: `offer` takes no lock another thread could hold
// for long, never waits, and drops the picture (counting its frames) when
// the trace is behind and the queue full, or when the lock is held at that
// very moment. While no trace is open, offers are refused at once and no
// picture is held, so a recording without the eye window keeps its buffers.
class LiveFrameQueue {
  public:
    static constexpr std::size_t kCapacity = 4;

    // The trace's side: from `open` until `close` pictures are taken; both
    // forget what was queued and the counts start again at `open`.
    void open() {
        std::lock_guard lock(mutex_);
        frames_.clear();
        dropped_ = 0;
        open_ = true;
    }
    void close() {
        std::deque<LiveFrame> released;
        {
            std::lock_guard lock(mutex_);
            open_ = false;
            released.swap(frames_);
        }
        changed_.notify_all();
    }
    bool isOpen() const { return open_; }

    // The oldest picture queued; waits up to `timeoutMs` for one. Nothing
    // after the wait, or once `wake` was called.
    std::optional<LiveFrame> take(int timeoutMs) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                          [this] { return !frames_.empty() || woken_; });
        woken_ = false;
        if (frames_.empty()) return std::nullopt;
        LiveFrame out = std::move(frames_.front());
        frames_.pop_front();
        return out;
    }
    // Ends a `take` waiting now (a stop of the trace).
    void wake() {
        {
            std::lock_guard lock(mutex_);
            woken_ = true;
        }
        changed_.notify_all();
    }

    // Frames offered while open that the trace never got.
    long dropped() const { return dropped_; }

    // The recording's side: never waits.
    void offer(const cv::Mat& picture, long firstFrame, int copies) {
        if (copies <= 0 || !open_) return;
        std::unique_lock lock(mutex_, std::try_to_lock);
        if (!lock.owns_lock() || !open_ || frames_.size() >= kCapacity) {
            dropped_ += copies;
            return;
        }
        frames_.push_back({picture, firstFrame, copies});
        lock.unlock();
        changed_.notify_one();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<LiveFrame> frames_;
    std::atomic<bool> open_{false};
    std::atomic<long> dropped_{0};
    bool woken_ = false;
};

}  // namespace tarvix
