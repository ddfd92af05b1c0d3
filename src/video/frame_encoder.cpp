/*
 * Takes frames from a recording and stores them through a WMV writer on a worker thread. `append`
 * queues a frame under the shared lock, `run` takes frames out in order and writes them, and one
 * condition variable announces room, new frames, failure and closing to both sides. The calls go
 * `open`, then `append` for the frames, then `close`. They read and change `open_`, `size_` and
 * `shared_` without a lock, so they must not overlap.
 */
#include "video/frame_encoder.h"

#include <chrono>
#include <thread>

namespace tarvix {

FrameEncoder::FrameEncoder(DiagnosticsLog& log, std::function<bool()> stopRequested,
                           int closeBoundMs)
    : log_(log),
      stopRequested_(std::move(stopRequested)),
      closeBoundMs_(closeBoundMs),
      shared_(std::make_shared<Shared>(log)),
      thread_("encoder", log, closeBoundMs) {}

FrameEncoder::~FrameEncoder() {
    close();
}

bool FrameEncoder::open(const std::string& path, cv::Size size) {
    close();
    // A fresh state each time: a write left running by an earlier close
    // keeps its own.
    shared_ = std::make_shared<Shared>(log_);
    path_ = path;
    size_ = size;
    appended_ = 0;
    longestWaitMs_ = 0;
    if (path.empty() || size.width <= 0 || size.height <= 0) return false;
    if (!shared_->writer.open(path, size)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!shared_->writer.open(path, size)) return false;
    }
    // The body holds the state, never this object.
    open_ = thread_.start([shared = shared_] { run(*shared); });
    if (!open_) {
        log_.error("encoder", "writer not started, the last one still runs: " + path);
        // The writer is already open here, and without a worker `run` will not close it.
        shared_->writer.close();
    }
    return open_;
}

bool FrameEncoder::append(cv::Mat frame) {
    if (!open_ || frame.size() != size_ || frame.type() != CV_8UC3) return false;
    Shared& s = *shared_;
    const auto since = std::chrono::steady_clock::now();
    {
        std::unique_lock lock(s.mutex);
        // In slices when a stop may come: the owner's stop request does not
        // wake this wait by itself.
        const auto room = [&s] { return s.queue.size() < kQueuedFrames || s.failed; };
        // A stop is looked at only while the queue stays full: with room, a frame is still queued
        // after a stop request. A failure also ends the wait, so it is checked again below before
        // queueing.
        while (!room()) {
            if (!stopRequested_) {
                s.changed.wait(lock, room);
            } else if (!s.changed.wait_for(lock, std::chrono::milliseconds(50), room) &&
                       stopRequested_()) {
                return false;
            }
        }
        if (s.failed) return false;
        s.queue.push_back(std::move(frame));
    }
    s.changed.notify_all();
    const long waited = long(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - since)
                                 .count());
    if (waited > longestWaitMs_) longestWaitMs_ = waited;
    // Counts queued frames, which may still be waiting for the worker or be thrown away by a later
    // failure.
    ++appended_;
    return true;
}

std::string FrameEncoder::failure() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->failure;
}

void FrameEncoder::run(Shared& s) {
    for (;;) {
        cv::Mat frame;
        {
            std::unique_lock lock(s.mutex);
            // `closing` alone does not end the loop: with four frames queued at `close`, the
            // worker writes all four and breaks on the fifth pass.
            s.changed.wait(lock, [&s] { return s.closing || !s.queue.empty(); });
            if (s.queue.empty()) break;  // closing, and everything written
            frame = std::move(s.queue.front());
            s.queue.pop_front();
        }
        s.changed.notify_all();
        // Written without the lock, so `append` can go on filling the queue during a slow write.
        // Six frames may then wait while a seventh is being written.
        const bool written = s.writer.write(frame);
        s.stored = s.writer.framesStored();
        // A false result alone drops nothing else; only a failed writer ends the recording. The
        // worker then sleeps until `close`.
        if (!written && s.writer.failed()) {
            {
                std::lock_guard lock(s.mutex);
                s.failure = s.writer.failure();
                s.failed = true;
                s.queue.clear();  // the disk takes no more: nothing waits for it
            }
            s.changed.notify_all();
        }
    }
    const WmvEnding ending = s.writer.close();
    s.stored = s.writer.framesStored();
    // Closing the file can fail too. A reason noted earlier is kept.
    if (s.writer.failed() && !s.failed) {
        std::lock_guard lock(s.mutex);
        s.failure = s.writer.failure();
        s.failed = true;
    }
    s.complete = ending != WmvEnding::NeedsRepair;
}

bool FrameEncoder::close() {
    if (!open_) return false;
    // Cleared first, so a second `close`, such as the destructor's, returns at once.
    open_ = false;
    Shared& s = *shared_;
    {
        std::lock_guard lock(s.mutex);
        s.closing = true;
    }
    s.changed.notify_all();
    if (!thread_.waitFinished(closeBoundMs_)) {
        log_.error("encoder", "the disk did not take the last frames of " + path_ + " within " +
                                  std::to_string(closeBoundMs_) +
                                  " ms; the file is left to be completed or repaired");
        s.log.cutOff();  // the write may end after the program's log is gone
        {
            std::lock_guard lock(s.mutex);
            if (!s.failed) s.failure = "the disk did not answer";
        }
        s.failed = true;
        thread_.abandon();
        return false;
    }
    return s.complete;
}

}  // namespace tarvix
