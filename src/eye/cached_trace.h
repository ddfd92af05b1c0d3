#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "eye/eye_trace.h"
#include "eye/trace_cache.h"

namespace tarvix {

// Why a recording gave no trace.
enum class TraceFailure { None, Missing, NotAFile, Unreadable, NotAVideo, NoFrames };
// The reason in a few words ("no such file", "not a video file", ...), for
// the window and the command-line analyser alike.
std::string traceFailureText(TraceFailure failure);

struct CachedTrace {
    std::shared_ptr<const EyeTrace> trace;  // null when there is none
    bool fromCache = false;
    TraceFailure failure = TraceFailure::None;
};

// The trace of a recording, the one way the window and the command-line
// analyser get it: from `cache` when it holds the trace of the file as it is
// now, else by tracking every frame (`goOn` as for traceRecording), kept in
// the cache unless the file changed while it was read. Nothing when `goOn`
// stopped the tracking.
std::optional<CachedTrace> traceThroughCache(const std::string& path, const TraceCache& cache,
                                             const std::function<bool(int done, int total)>& goOn);

}  // namespace tarvix
