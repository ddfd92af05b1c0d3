#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tarvix {

// The thread of one worker: started once per run, stopped by a flag the body
// polls, waited for with a bound. At most one run at a time; a stop request
// reaches the run that is going on (a new run starts with the flag cleared).
class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread();  // requests a stop and joins
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `body` on a new thread. False (and nothing started) while the
    // previous run is still going on.
    bool start(std::function<void()> body);
    void requestStop() { stopRequested_ = true; }
    bool stopRequested() const { return stopRequested_; }
    // True from `start` until the body has returned.
    bool active() const { return active_; }
    // Waits up to `timeoutMs` for the body to return; true when it has (the
    // thread is then joined).
    bool waitFinished(int timeoutMs);

private:
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> active_{false};
    std::mutex mutex_;
    std::condition_variable finished_;
    std::thread thread_;
};

}  // namespace tarvix
