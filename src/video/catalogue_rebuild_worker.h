#pragma once
#include <atomic>
#include <mutex>
#include <string>

#include "catalogue/catalogue_rebuild.h"
#include "video/worker_thread.h"

namespace tarvix {

// Runs rebuildCatalogue on a worker thread for the rebuild dialog, which
// polls `count` and `finished` and reads the result once finished.
//
// A stop ends the scan before the next recording and leaves the old
// catalogue file as it was (the new one is written only after a whole scan).
class CatalogueRebuildWorker {
  public:
    CatalogueRebuildWorker(LengthProbe& lengths, MemoTags& tags, DiagnosticsLog& log = nullLog())
        : lengths_(lengths), tags_(tags), log_(log) {}

    // False (nothing started) while a rebuild still runs.
    bool start(const std::string& recordingFolder, const std::string& catalogueFile);
    void requestStop() { thread_.requestStop(); }
    bool active() const { return thread_.active(); }
    bool waitFinished(int timeoutMs) { return thread_.waitFinished(timeoutMs); }

    // Recordings registered so far by the current run.
    int count() const { return count_; }
    // True once the current run has ended (its result is then complete).
    bool finished() const { return finished_; }
    RebuildResult result() const;

  private:
    LengthProbe& lengths_;
    MemoTags& tags_;
    DiagnosticsLog& log_;
    std::atomic<int> count_{0};
    std::atomic<bool> finished_{false};
    mutable std::mutex resultMutex_;
    RebuildResult result_;
    WorkerThread thread_;  // last: joins before the members the run uses go
};

}  // namespace tarvix
