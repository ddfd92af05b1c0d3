#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "eye/eye_report.h"
#include "eye/eye_trace.h"
#include "eye/head_positions.h"
#include "eye/trace_cache.h"
#include "util/diagnostics_log.h"
#include "util/worker_thread.h"

namespace tarvix {

// The eye-movement analysis of one recording, on a worker thread: the trace
// comes from the cache when the file is unchanged, else from tracking every
// frame (then it is cached); then the whole report is made from it with the
// recording's calibration, so that the window's thread only draws. The UI
// polls `progress` and `takeResult`. The thread runs at a lower priority
// than the program's other threads.
class EyeAnalysisWorker {
  public:
    static constexpr int kNiceness = 10;
    struct Progress {
        int done = 0;
        int total = 0;  // the frame count the file claims; 0 until known
    };
    struct Result {
        std::string path;
        std::shared_ptr<const EyeTrace> trace;  // null when the analysis failed
        EyeReport report;                       // of `trace`, when there is one
        // The head positions, when the recording has its head track.
        std::optional<std::vector<PositionStretch>> positions;
        bool fromCache = false;
        std::string failure;  // why there is no trace
    };

    explicit EyeAnalysisWorker(TraceCache& cache, DiagnosticsLog& log = nullLog())
        : cache_(cache), log_(log) {}

    // Starts on `path`; false while a run is going on.
    bool start(const std::string& path);
    void requestStop() { thread_.requestStop(); }
    bool waitFinished(int timeoutMs) { return thread_.waitFinished(timeoutMs); }
    bool active() const { return thread_.active(); }
    Progress progress() const { return {done_, total_}; }
    // The result of the last finished run, once; nothing while it runs or
    // after a stop.
    std::optional<Result> takeResult();

  private:
    void run(const std::string& path);

    TraceCache& cache_;
    DiagnosticsLog& log_;
    std::atomic<int> done_{0};
    std::atomic<int> total_{0};
    std::mutex resultMutex_;
    std::optional<Result> result_;
    WorkerThread thread_{"eye analysis", log_};  // last: joins before the members the run uses go
};

}  // namespace tarvix
