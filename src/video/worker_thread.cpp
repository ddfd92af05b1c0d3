/*
 * Runs one body at a time on its own thread; `active_` changes only under the mutex, which ties
 * start, finish and bounded wait together.
 */
#include "video/worker_thread.h"

#include <chrono>

namespace tarvix {

WorkerThread::~WorkerThread() {
    requestStop();
    if (thread_.joinable()) thread_.join();
}

bool WorkerThread::start(std::function<void()> body) {
    std::lock_guard lock(mutex_);
    if (active_) return false;
    if (thread_.joinable()) thread_.join();  // the last run has returned already
    stopRequested_ = false;
    active_ = true;
    thread_ = std::thread([this, body = std::move(body)] {
        body();
        {
            std::lock_guard done(mutex_);
            active_ = false;
        }
        finished_.notify_all();
    });
    return true;
}

bool WorkerThread::waitFinished(int timeoutMs) {
    std::unique_lock lock(mutex_);
    if (!finished_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [this] { return !active_; })) {
        return false;
    }
    // Joining with the mutex held cannot deadlock: once `active_` is false the thread has only
    // `notify_all` left, which needs no lock.
    if (thread_.joinable()) thread_.join();
    return true;
}

}  // namespace tarvix
