#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tarvix {

// The thread of one worker, the one shape every worker kind uses: started
// once per run, asked to stop, waited for with a bound.
//
// - At most one run at a time: `start` is refused while a run is active.
// - A stop request reaches the run that is going on (a new run starts with
//   the request cleared) and wakes it at once from `sleepFor`, so a worker
//   pausing between camera reopen attempts or pacing its frames never makes
//   a stop wait for the pause to run out.
// - `waitFinished` never blocks longer than its bound; the destructor asks
//   for a stop and joins (the workers' own reads are bounded by time-outs).
class WorkerThread {
  public:
    WorkerThread() = default;
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `body` on a new thread. False (and nothing started) while the
    // previous run is still going on.
    bool start(std::function<void()> body);
    void requestStop();
    bool stopRequested() const { return stopRequested_; }
    // Sleeps up to `ms` milliseconds; returns at once when a stop is
    // requested. True when the run may go on (no stop was requested).
    bool sleepFor(int ms);
    // True from `start` until the body has returned.
    bool active() const { return active_; }
    // Waits up to `timeoutMs` for the body to return; true when it has (the
    // thread is then joined).
    bool waitFinished(int timeoutMs);

  private:
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> active_{false};
    std::mutex mutex_;
    std::condition_variable changed_;  // a stop request, or the end of a run
    std::mutex startMutex_;            // serialises start, join and destruction
    std::thread thread_;
};

}  // namespace tarvix
