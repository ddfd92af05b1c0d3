#include "eye/eye_analysis_worker.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "eye/recording_trace.h"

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
    result_.reset();
    return out;
}

void EyeAnalysisWorker::run(const std::string& path) {
    // The analysis can wait; a recording or the playback cannot. Linux
    // gives each thread its own nice value.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), kNiceness);
    Result result;
    result.path = path;
    const auto identity = identifyRecording(path);
    if (!identity) {
        result.failure = "The recording cannot be read.";
    } else if (auto cached = cache_.load(*identity)) {
        done_ = total_ = int(cached->samples.size());
        result.trace = std::make_shared<const EyeTrace>(std::move(*cached));
        result.fromCache = true;
    } else {
        auto trace = traceRecording(path, [this](int done, int total) {
            done_ = done;
            total_ = total;
            return !thread_.stopRequested();
        });
        if (thread_.stopRequested()) return;  // stopped: no result at all
        if (!trace || trace->samples.empty()) {
            result.failure = "The recording cannot be read.";
        } else {
            done_ = total_ = int(trace->samples.size());
            // The file may have changed while it was read: then the trace is
            // shown but not kept.
            if (identifyRecording(path) == identity) cache_.store(*identity, *trace);
            result.trace = std::make_shared<const EyeTrace>(std::move(*trace));
        }
    }
    if (!result.trace) log_.write("eye analysis failed: " + path);
    std::lock_guard lock(resultMutex_);
    result_ = std::move(result);
}

}  // namespace tarvix
