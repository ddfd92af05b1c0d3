/*
 * Runs the scan on a worker thread and passes its result to the caller under a mutex.
 */
#include "video/catalogue_rebuild_worker.h"

#include "video/recording_adoption.h"

namespace tarvix {

bool CatalogueRebuildWorker::start(const std::string& recordingFolder) {
    // Checked before the resets, which would otherwise wipe the state of a scan still running.
    if (thread_.active()) return false;
    count_ = 0;
    finished_ = false;
    {
        std::lock_guard lock(resultMutex_);
        result_ = {};
    }
    return thread_.start([this, recordingFolder] {
        RebuildResult result = scanForCatalogue(
            recordingFolder, lengths_, tags_, count_, [this] { return thread_.stopRequested(); },
            log_, [this](const std::string& path) { repairIfCut(path, log_); });
        {
            std::lock_guard lock(resultMutex_);
            result_ = std::move(result);
        }
        // Set after the result is stored, so whoever sees true finds the complete result.
        finished_ = true;
    });
}

RebuildResult CatalogueRebuildWorker::result() const {
    std::lock_guard lock(resultMutex_);
    return result_;
}

}  // namespace tarvix
