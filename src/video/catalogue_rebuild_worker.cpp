#include "video/catalogue_rebuild_worker.h"

namespace tarvix {

bool CatalogueRebuildWorker::start(const std::string& recordingFolder,
                                   const std::string& catalogueFile) {
    if (thread_.active()) return false;
    count_ = 0;
    finished_ = false;
    {
        std::lock_guard lock(resultMutex_);
        result_ = {};
    }
    return thread_.start([this, recordingFolder, catalogueFile] {
        RebuildResult result = rebuildCatalogue(
            recordingFolder, catalogueFile, lengths_, tags_, count_,
            [this] { return thread_.stopRequested(); }, log_);
        {
            std::lock_guard lock(resultMutex_);
            result_ = std::move(result);
        }
        finished_ = true;
    });
}

RebuildResult CatalogueRebuildWorker::result() const {
    std::lock_guard lock(resultMutex_);
    return result_;
}

}  // namespace tarvix
