#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "eye/eye_report.h"
#include "eye/eye_trace.h"
#include "util/diagnostics_log.h"
#include "util/worker_thread.h"
#include "video/live_frame_queue.h"

namespace tarvix {

// What the live eye trace has made of a recording so far.
struct LiveEyeSnapshot {
    // Sample i is frame i of the file; frames not traced (before the trace
    // began, or dropped while it was behind) are lost samples.
    std::shared_ptr<const EyeTrace> trace;
    // The report of the last seconds alone (frames `recentFirst` to the
    // trace's end), its phases and its torsion's roll numbered as in
    // `trace` (the roll lost before them); with the eye model's scale.
    EyeReport recent;
    int recentFirst = 0;
    long framesTraced = 0;   // of the frames offered, those measured
    long framesDropped = 0;  // offered while the trace was behind: not measured
};

// The pupil of a recording while it is made, on a worker of its own: it
// takes the pictures the recording stored from a LiveFrameQueue (which the
// recording never waits for), tracks the pupil and the iris's roll in
// them in order, and about twice a
// second publishes the trace so far with the figures of its last
// `kRecentSeconds`. The thread runs at a lower priority than the recording,
// so that on a busy machine the trace falls behind (and frames are dropped)
// rather than the recording.
class LiveEyeTracker {
  public:
    static constexpr int kNiceness = 10;
    static constexpr double kRecentSeconds = 10;
    static constexpr int kPublishEveryFrames = 15;

    explicit LiveEyeTracker(LiveFrameQueue& frames, double fps = 30,
                            DiagnosticsLog& log = nullLog())
        : frames_(frames), fps_(fps), log_(log) {}

    // A fresh trace: the queue is opened for the recording's pictures.
    // False while the last run is still ending.
    bool start();
    void requestStop() {
        thread_.requestStop();
        frames_.wake();
    }
    bool waitFinished(int timeoutMs) { return thread_.waitFinished(timeoutMs); }
    bool active() const { return thread_.active(); }
    // The newest snapshot not taken yet, once.
    std::optional<LiveEyeSnapshot> takeSnapshot();

  private:
    void run();

    LiveFrameQueue& frames_;
    const double fps_;
    DiagnosticsLog& log_;
    std::mutex snapshotMutex_;
    std::optional<LiveEyeSnapshot> snapshot_;
    WorkerThread thread_{"live eye trace", log_};  // last: joins before the members the run uses go
};

}  // namespace tarvix
