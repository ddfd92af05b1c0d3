#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "util/diagnostics_log.h"

namespace tarvix {

// The thread of one worker, the one shape every worker kind uses: started
// once per run, asked to stop, waited for with a bound.
//
// - At most one run at a time: `start` is refused while a run is active.
// - A stop request reaches the run that is going on (a new run starts with
//   the request cleared) and wakes it at once from `sleepFor`, so a worker
//   pausing between camera reopen attempts or pacing its frames never makes
//   a stop wait for the pause to run out.
// - No wait is unbounded: `waitFinished` gives up at its bound, and the
//   destructor asks for a stop and waits at most `stopBoundMs`. A run still
//   going on then (a disk stuck in I/O answers no stop request) is logged
//   and left to end by itself, detached, so that closing the window or
//   ending the program never hangs on it.
//
// Why the detached run touches nothing freed: everything the thread itself
// uses (the flags, the lock, the body with its captures) lives in a State
// the thread shares by a shared_ptr, so the State outlives this object for
// as long as the run needs it, and the body's captures are released by the
// thread when the body returns. What the body reaches through its captures
// is the owner's affair: a body that can block past the bound where no stop
// request reaches it (a write to a disk) keeps its state in shared
// ownership too, captured by value (FrameEncoder does). A body holding its
// owner's `this` must only block where a stop request ends the wait.
class WorkerThread {
  public:
    // How long the destructor waits for a run to end after asking it to:
    // far longer than any stop takes on a loaded machine, far shorter than
    // an examiner would wait for a window that does not close.
    static constexpr int kStopBoundMs = 10'000;

    // `name` says in the log which worker did not stop.
    explicit WorkerThread(std::string name = "worker", DiagnosticsLog& log = nullLog(),
                          int stopBoundMs = kStopBoundMs);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `body` on a new thread. False (and nothing started) while the
    // previous run is still going on.
    bool start(std::function<void()> body);
    void requestStop();
    bool stopRequested() const { return state_->stopRequested; }
    // `stopRequested` for a body that must not hold this object (see above).
    std::function<bool()> stopFlag() const {
        return [state = state_] { return state->stopRequested.load(); };
    }
    // Sleeps up to `ms` milliseconds; returns at once when a stop is
    // requested. True when the run may go on (no stop was requested).
    bool sleepFor(int ms);
    // True from `start` until the body has returned.
    bool active() const { return state_->active; }
    // Waits up to `timeoutMs` for the body to return; true when it has (the
    // thread is then joined).
    bool waitFinished(int timeoutMs);
    // Leaves a run that did not end within its owner's bound to end by
    // itself: logs it and detaches the thread. The run still counts as
    // active, so no second run starts beside it.
    void abandon();

  private:
    struct State {
        std::atomic<bool> stopRequested{false};
        std::atomic<bool> active{false};
        std::mutex mutex;
        std::condition_variable changed;  // a stop request, or the end of a run
        std::function<void()> body;       // of the run going on; released when it returns
    };

    const std::string name_;
    DiagnosticsLog& log_;
    const int stopBoundMs_;
    const std::shared_ptr<State> state_ = std::make_shared<State>();
    std::mutex startMutex_;  // serialises start, join and destruction
    std::thread thread_;
};

}  // namespace tarvix
