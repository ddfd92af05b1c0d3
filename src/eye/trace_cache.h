#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "eye/eye_trace.h"
#include "util/diagnostics_log.h"

namespace tarvix {

// What a cached trace belongs to: the recording's path, its size and its
// modification time. A cut, an ID rewrite or a repair changes size or time,
// so a changed file is analysed again; a renamed one is simply a new path.
struct RecordingIdentity {
    std::string path;
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const RecordingIdentity&) const = default;
};
std::optional<RecordingIdentity> identifyRecording(const std::string& path);

// The user's cache folder for traces: $XDG_CACHE_HOME/tarvix2/eye, else
// ~/.cache/tarvix2/eye; empty when neither variable is set. Never beside the
// recordings, so no catalogue operation has to know about the cache.
std::string defaultEyeCacheFolder();

// Traces of recordings kept between runs, one file per recording path (named
// by a hash of the path), written atomically. A cache file that is damaged,
// of another format or of another state of the recording reads as absent; a
// failed write is logged and costs only a later re-analysis.
class TraceCache {
  public:
    // 2: each found frame may carry its torsion, and the torsion's reference frame.
    // 3: the iris's diameter, the eye model's scale.
    // 4: pictures the file holds twice measured at their own times.
    static constexpr int kFormat = 4;

    explicit TraceCache(std::string folder, DiagnosticsLog& log = nullLog())
        : folder_(std::move(folder)), log_(log) {}

    std::optional<EyeTrace> load(const RecordingIdentity& recording) const;
    bool store(const RecordingIdentity& recording, const EyeTrace& trace) const;
    // The cache file of a recording path ("" without a folder).
    std::string fileFor(const std::string& recordingPath) const;
    const std::string& folder() const { return folder_; }

  private:
    std::string folder_;
    DiagnosticsLog& log_;
};

}  // namespace tarvix
