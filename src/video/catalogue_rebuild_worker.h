#pragma once
#include <atomic>
#include <mutex>
#include <string>

#include "catalogue/catalogue_rebuild.h"
#include "util/worker_thread.h"

namespace tarvix {

// Runs the rebuild's scan (scanForCatalogue) on a worker thread for the
// rebuild dialog, which polls `count` and `finished`. A recording a crash
// cut is repaired first (as the adoption at start does), so it plays and
// is listed with its true length. The worker never
// writes the catalogue: the dialog does (writeRebuiltCatalogue) when the
// examiner confirms a finished scan, so a stop, a Cancel or a crash at any
// moment leaves the old catalogue file as it was.
class CatalogueRebuildWorker {
  public:
    CatalogueRebuildWorker(LengthProbe& lengths, MemoTags& tags, DiagnosticsLog& log = nullLog())
        : lengths_(lengths), tags_(tags), log_(log) {}

    // False (nothing started) while a rebuild still runs.
    bool start(const std::string& recordingFolder);
    void requestStop() { thread_.requestStop(); }
    bool active() const { return thread_.active(); }
    bool waitFinished(int timeoutMs) { return thread_.waitFinished(timeoutMs); }

    // Recordings registered so far by the current run.
    int count() const { return count_; }
    // True once the current run has ended (its result is then complete).
    // Its `written` is always false: writing is the caller's step.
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
    WorkerThread thread_{"catalogue rebuild",
                         log_};  // last: joins before the members the run uses go
};

}  // namespace tarvix
