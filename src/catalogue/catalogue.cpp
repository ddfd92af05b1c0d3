#include "catalogue/catalogue.h"

#include <malloc.h>

#include <filesystem>

#include "catalogue/catalogue_file.h"
#include "catalogue/column_sort.h"
#include "catalogue/recording_names.h"
#include "util/text.h"

namespace tarvix {

Catalogue::Catalogue(std::string filePath) : filePath_(std::move(filePath)) {}

Catalogue::~Catalogue() {
    // A write left to end by itself past the writer's bound tells nobody.
    std::lock_guard lock(writes_->mutex);
    writes_->failed = nullptr;
}

void Catalogue::setCountListener(std::function<void(int)> listener) {
    countListener_ = std::move(listener);
}

void Catalogue::setSaveFailureListener(std::function<void()> listener) {
    std::lock_guard lock(writes_->mutex);
    writes_->failed = std::move(listener);
}

int Catalogue::loadCatalogue() {
    waitForWrites();
    std::optional<CatalogueFileContent> content = readCatalogueFile(filePath_, loadStop_);
    if (content && content->stopped) {
        // Rows never seen must not be written over: the file stays as it is.
        {
            std::lock_guard lock(writes_->mutex);
            writes_->fileHoldsTheLists = false;
        }
        unreadFileExists_ = true;
        keptLines_.clear();
        allList_.replaceAll({});
        referenceList_.fillFrom(allList_);
        countChanged();
        return kCatalogueLoadStopped;
    }
    {
        std::lock_guard lock(writes_->mutex);
        writes_->fileHoldsTheLists = content.has_value();
    }
    if (!content) {
        std::error_code ec;
        unreadFileExists_ = std::filesystem::exists(filePath_, ec);
        keptLines_.clear();
        allList_.replaceAll({});
        referenceList_.fillFrom(allList_);
        countChanged();
        return -1;
    }
    unreadFileExists_ = false;
    keptLines_ = std::move(content->keptLines);
    allList_.replaceAll(std::move(content->rows));
    referenceList_.fillFrom(allList_);
    countChanged();
    return content->lineCount;
}

bool Catalogue::saveCatalogue() {
    waitForWrites();
    if (unreadFileExists_ || filePath_.empty()) return false;
    const bool written = writeCatalogueFile(filePath_, keptLines_, allList_.rowsInFileOrder());
    std::lock_guard lock(writes_->mutex);
    writes_->fileHoldsTheLists = written;
    return written;
}

bool Catalogue::addRecordingRow(const std::string& path, std::string_view memo) {
    if (path.find_first_of("\r\n") != std::string::npos) return false;
    CatalogueRow row;
    std::string label;
    if (parseRecordingName(fileNameOf(path), nullptr, &label) >= 0 && label.size() >= 9) {
        row.id.assign(label, 0, 8);
        row.takenAt.assign(label, 9);
    }
    row.length = kUnmeasuredLength;
    row.memo = toStorableField(memo);
    row.path = path;
    allList_.insertTop(std::move(row));
    persistNewTopRow();
    countChanged();
    return true;
}

void Catalogue::fillIdList(int id) {
    idList_.fill(id, allList_);
}

void Catalogue::removeRecordingRows(std::string_view pathGiven) {
    // The caller's text may be a row's own path, which the first removal
    // frees: keep a copy for the lists after it.
    const std::string path(pathGiven);
    const int row = allList_.findPath(path);
    if (row >= 0) allList_.remove(row);
    idList_.removePath(path);
    if (isReferenceName(path)) referenceList_.removePath(path);
    if (row >= 0) {
        persist();
        countChanged();
    }
}

void Catalogue::removeAllRows() {
    allList_.replaceAll({});
    referenceList_.fillFrom(allList_);
    idList_.fill(0, allList_);
    persist();
    countChanged();
}

void Catalogue::fillLengths(LengthProbe& probe) {
    bool changed = false;
    for (int row = 0; row < allList_.rowCount(); ++row) {
        if (allList_.cell(row, kLengthColumn) != kUnmeasuredLength) continue;
        const VideoLength length = probe.probe(std::string(allList_.cell(row, kPathColumn)));
        allList_.setCell(row, kLengthColumn, lengthTextOf(length.frameCount, length.fps));
        changed = true;
    }
    if (changed) persist();
}

void Catalogue::sortAllList(int column) {
    std::optional<SortJob> job = startSort(column);
    if (!job) return;
    sortRows(*job);
    finishSort(std::move(*job));  // nothing can have changed on this thread
}

std::optional<Catalogue::SortJob> Catalogue::startSort(int column) {
    if (column < 0 || column >= kCatalogueColumnCount) return std::nullopt;
    sortColumn_ = column;
    const bool descending = !sortedDescending_[column];
    sortedDescending_[column] = descending;
    return sortJob(column, descending);
}

Catalogue::SortJob Catalogue::sortJob(int column, bool descending) const {
    // A copy of the rows is their entries only (the file's bytes are shared
    // and never change): the window pays milliseconds.
    SortJob job;
    job.column = column;
    job.descending = descending;
    job.listVersion = allList_.version();
    job.rows = allList_.rowsInFileOrder();
    return job;
}

void Catalogue::sortRows(SortJob& job) {
    job.rows.reorder(sortedFileOrder(job.rows, job.column, job.descending));
    job.forFile = job.rows;
}

bool Catalogue::finishSort(SortJob job) {
    if (!allList_.replaceOrder(std::move(job.rows), job.listVersion)) return false;
    if (!unreadFileExists_ && !filePath_.empty()) writeInBackground(std::move(job.forFile));
    return true;
}

bool Catalogue::setAllListCell(int row, int column, std::string_view text) {
    if (row < 0 || row >= allList_.rowCount() || column < 0 || column >= kCatalogueColumnCount ||
        !isStorableField(text)) {
        return false;
    }
    allList_.setCell(row, column, std::string(text));
    persist();
    return true;
}

void Catalogue::persist() {
    if (unreadFileExists_ || filePath_.empty()) {
        reportFailure();
        return;
    }
    // The snapshot is the rows' entries: milliseconds at a million rows.
    writeInBackground(allList_.rowsInFileOrder());
}

void Catalogue::persistNewTopRow() {
    // A new recording's row is the file's last line. Appending it spares
    // rewriting a clinic's lifetime of rows at every stop (a hundred
    // megabytes at a million rows, and as much free room on the disk).
    bool append = false;
    {
        std::lock_guard lock(writes_->mutex);
        // With a write in hand the file lacks a change, and the write's
        // rename would drop the appended line; only this thread starts the
        // writer, so an idle one stays idle during the append.
        append = !writes_->busy && writes_->fileHoldsTheLists;
    }
    if (append && !unreadFileExists_ && !filePath_.empty() &&
        appendCatalogueLine(filePath_, catalogueLine(allList_.at(0)))) {
        return;
    }
    persist();
}

void Catalogue::writeInBackground(RowStore rows) {
    bool start = false;
    {
        std::lock_guard lock(writes_->mutex);
        writes_->waiting = PendingWrite{filePath_, keptLines_, std::move(rows)};
        writes_->fileHoldsTheLists = false;
        start = !writes_->busy;
        writes_->busy = true;
    }
    if (!start) return;  // the writer takes it after the write in hand
    waitForWrites();     // the last run has found nothing more and is ending
    if (!writer_.start([writes = writes_] { writeWaiting(*writes); })) writeWaiting(*writes_);
}

void Catalogue::writeWaiting(Writes& writes) {
    for (;;) {
        std::optional<PendingWrite> write;
        {
            std::lock_guard lock(writes.mutex);
            write.swap(writes.waiting);
            if (!write) {
                writes.busy = false;
                return;
            }
        }
        const bool written = writeCatalogueFile(write->path, write->keptLines, write->rows);
        write.reset();
        {
            std::lock_guard lock(writes.mutex);
            // A newer snapshot waiting holds a change the file lacks.
            if (!writes.waiting) writes.fileHoldsTheLists = written;
            if (!written && writes.failed) writes.failed();
        }
        // The snapshots of a million rows (and a sort's work beside them)
        // are tens of megabytes, freed into the allocator's pools, which keep
        // them: hand their pages back, here, away from the window.
        malloc_trim(0);
    }
}

void Catalogue::waitForWrites() {
    // Unbounded: a second writer must never start beside it (both use the
    // same temporary file), and a write ends with the disk's answer.
    while (!writer_.waitFinished(1000)) {
    }
}

void Catalogue::reportFailure() {
    std::lock_guard lock(writes_->mutex);
    if (writes_->failed) writes_->failed();
}

void Catalogue::countChanged() {
    if (countListener_) countListener_(allList_.rowCount());
}

}  // namespace tarvix
