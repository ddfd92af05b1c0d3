#include "util/worker_thread.h"

#include <chrono>

namespace tarvix {

WorkerThread::~WorkerThread() {
    requestStop();
    std::lock_guard start(startMutex_);
    if (thread_.joinable()) thread_.join();
}

bool WorkerThread::start(std::function<void()> body) {
    std::lock_guard start(startMutex_);
    {
        std::lock_guard lock(mutex_);
        if (active_) return false;
        stopRequested_ = false;
        active_ = true;
    }
    if (thread_.joinable()) thread_.join();  // the last run has returned already
    thread_ = std::thread([this, body = std::move(body)] {
        body();
        {
            std::lock_guard done(mutex_);
            active_ = false;
        }
        changed_.notify_all();
    });
    return true;
}

void WorkerThread::requestStop() {
    {
        // Under the lock, so a sleeper between its check and its wait cannot
        // miss the wake-up.
        std::lock_guard lock(mutex_);
        stopRequested_ = true;
    }
    changed_.notify_all();
}

bool WorkerThread::sleepFor(int ms) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(ms),
                      [this] { return stopRequested_.load(); });
    return !stopRequested_;
}

bool WorkerThread::waitFinished(int timeoutMs) {
    {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [this] { return !active_; })) {
            return false;
        }
    }
    std::lock_guard start(startMutex_);
    if (thread_.joinable()) thread_.join();
    return true;
}

}  // namespace tarvix
