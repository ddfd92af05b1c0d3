/*
 * Gets a recording's eye trace from the cache or else by tracking the video, and sorts failures
 * into reasons. The file's identity is taken first, as both the lookup and the later store use it
 * as the key. A failure carries a null trace and a reason, while a stopped run gives no result at
 * all.
 */
#include "eye/cached_trace.h"

#include <unistd.h>
#include <filesystem>

#include "eye/recording_trace.h"

namespace tarvix {
namespace {

TraceFailure whyNotARecording(const std::string& path) {
    std::error_code ec;
    // Follows symbolic links, so a link whose target is gone counts as Missing.
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) return TraceFailure::Missing;
    if (!std::filesystem::is_regular_file(status)) return TraceFailure::NotAFile;
    return TraceFailure::Unreadable;
}

}  // namespace

std::string traceFailureText(TraceFailure failure) {
    switch (failure) {
        case TraceFailure::Missing:
            return "no such file";
        case TraceFailure::NotAFile:
            return "not a file";
        case TraceFailure::Unreadable:
            return "the file cannot be read (no permission)";
        case TraceFailure::NotAVideo:
            return "not a video file";
        case TraceFailure::NoFrames:
            return "no frame of the video can be decoded";
        case TraceFailure::None:
            break;
    }
    return "";
}

std::optional<CachedTrace> traceThroughCache(const std::string& path, const TraceCache& cache,
                                             const std::function<bool(int done, int total)>& goOn) {
    CachedTrace out;
    const auto identity = identifyRecording(path);
    if (!identity || ::access(path.c_str(), R_OK) != 0) {
        out.failure = whyNotARecording(path);
        return out;
    }
    if (auto cached = cache.load(*identity)) {
        out.trace = std::make_shared<const EyeTrace>(std::move(*cached));
        out.fromCache = true;
        return out;
    }
    // Set by the callback so that a stop can be told from a failed read once traceRecording
    // returns; an empty goOn never stops.
    bool stopped = false;
    auto trace = traceRecording(path, [&](int done, int total) {
        stopped = goOn && !goOn(done, total);
        return !stopped;
    });
    // Tested before the trace itself, so a stopped run is not reported as NotAVideo.
    if (stopped) return std::nullopt;
    if (!trace) {
        out.failure = TraceFailure::NotAVideo;
    } else if (trace->samples.empty()) {
        out.failure = TraceFailure::NoFrames;
    } else {
        // The file may have changed while it was read: then the trace is
        // given but not kept.
        if (identifyRecording(path) == identity) cache.store(*identity, *trace);
        // Moved from only here, after the store has used it.
        out.trace = std::make_shared<const EyeTrace>(std::move(*trace));
    }
    return out;
}

}  // namespace tarvix
