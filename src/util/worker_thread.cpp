#include "util/worker_thread.h"

#include <chrono>

namespace tarvix {

WorkerThread::WorkerThread(std::string name, DiagnosticsLog& log, int stopBoundMs)
    : name_(std::move(name)), log_(log), stopBoundMs_(stopBoundMs) {}

WorkerThread::~WorkerThread() {
    if (!thread_.joinable()) return;  // never started, joined, or abandoned already
    requestStop();
    if (!waitFinished(stopBoundMs_)) abandon();
}

void WorkerThread::abandon() {
    std::lock_guard start(startMutex_);
    if (!thread_.joinable()) return;
    log_.error("worker", name_ + " did not stop within " + std::to_string(stopBoundMs_) +
                             " ms; left to end by itself");
    // The run keeps its State (and its body's captures) alive by itself.
    thread_.detach();
}

bool WorkerThread::start(std::function<void()> body) {
    std::lock_guard start(startMutex_);
    {
        std::lock_guard lock(state_->mutex);
        if (state_->active) return false;
        state_->stopRequested = false;
        state_->active = true;
        state_->body = std::move(body);
    }
    if (thread_.joinable()) thread_.join();  // the last run has returned already
    // The thread holds the State, never this object: see the header.
    thread_ = std::thread([state = state_] {
        state->body();
        std::function<void()> ended;
        {
            std::lock_guard done(state->mutex);
            ended.swap(state->body);
            state->active = false;
        }
        state->changed.notify_all();
        // `ended` (the body and its captures) goes here, on this thread,
        // after the run counts as finished: its captures may be the last
        // owners of what a detached run used.
    });
    return true;
}

void WorkerThread::requestStop() {
    {
        // Under the lock, so a sleeper between its check and its wait cannot
        // miss the wake-up.
        std::lock_guard lock(state_->mutex);
        state_->stopRequested = true;
    }
    state_->changed.notify_all();
}

bool WorkerThread::sleepFor(int ms) {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, std::chrono::milliseconds(ms),
                             [this] { return state_->stopRequested.load(); });
    return !state_->stopRequested;
}

bool WorkerThread::waitFinished(int timeoutMs) {
    {
        std::unique_lock lock(state_->mutex);
        if (!state_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                      [this] { return !state_->active; })) {
            return false;
        }
    }
    std::lock_guard start(startMutex_);
    if (thread_.joinable()) thread_.join();
    return true;
}

}  // namespace tarvix
