/*
 * Runs the analysis of one recording on a worker thread and hands the outcome over under a mutex.
 * A start clears the old result and the counters before the thread begins. The run then traces the
 * file, makes the report and publishes only as its last step, so a caller finds either a complete
 * result or nothing.
 */
#include "eye/eye_analysis_worker.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "eye/cached_trace.h"

namespace tarvix {

bool EyeAnalysisWorker::start(const std::string& path) {
    if (thread_.active()) return false;
    {
        std::lock_guard lock(resultMutex_);
        result_.reset();
    }
    done_ = 0;
    total_ = 0;
    return thread_.start([this, path] { run(path); });
}

std::optional<EyeAnalysisWorker::Result> EyeAnalysisWorker::takeResult() {
    std::lock_guard lock(resultMutex_);
    std::optional<Result> out = std::move(result_);
    // A moved-from optional still holds a value, so without this reset a second call would hand
    // out a hollow Result.
    result_.reset();
    return out;
}

void EyeAnalysisWorker::run(const std::string& path) {
    // The analysis can wait; a recording or the playback cannot. Linux
    // gives each thread its own nice value.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), kNiceness);
    auto traced = traceThroughCache(path, cache_, [this](int done, int total) {
        done_ = done;
        total_ = total;
        return !thread_.stopRequested();
    });
    if (!traced || thread_.stopRequested()) return;  // stopped: no result at all
    Result result;
    result.path = path;
    result.trace = std::move(traced->trace);
    result.fromCache = traced->fromCache;
    result.failure = traceFailureText(traced->failure);
    if (result.trace) {
        result.report =
            analyseEyeTrace(*result.trace, CalibrationStore(cache_.folder(), log_).load(path));
        result.positions = recordingPositionStretches(path, result.trace->fps);
        if (thread_.stopRequested()) return;
        // The total reported during tracking may differ from the samples gathered, so both
        // counters end on the real number.
        done_ = total_ = int(result.trace->samples.size());
    } else {
        log_.warn("eye", "eye analysis failed: " + path);
    }
    std::lock_guard lock(resultMutex_);
    result_ = std::move(result);
}

}  // namespace tarvix
