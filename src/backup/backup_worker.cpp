#include "backup/backup_worker.h"

#include <system_error>
#include <thread>

#include "backup/backup_copy.h"
#include "backup/backup_drive.h"
#include "backup/backup_texts.h"

namespace tarvix {
namespace {

constexpr std::size_t kNamedFailures = 10;

}  // namespace

std::string backupFailureMessage(const BackupProgress& progress) {
    if (progress.failures.empty()) return "";
    std::string text = std::to_string(progress.failures.size()) + " of " +
                       std::to_string(progress.total) + kNotBackedUpText;
    for (std::size_t i = 0; i < progress.failures.size() && i < kNamedFailures; ++i) {
        const BackupFailure& failure = progress.failures[i];
        text += "\n" + failure.path + "\n    " + failure.reason;
    }
    if (progress.failures.size() > kNamedFailures)
        text += "\n... and " + std::to_string(progress.failures.size() - kNamedFailures) + " more";
    text += kBackupAgainTail;
    return text;
}

bool BackupWorker::start(std::vector<std::string> paths, std::string folder) {
    // Refused before the reset below, so a run still copying keeps its counts.
    if (thread_.active()) return false;
    {
        // Reset before the thread starts; afterwards it could wipe results the new run had already
        // entered.
        std::lock_guard lock(shared_->mutex);
        shared_->progress = {};
        shared_->progress.total = static_cast<int>(paths.size());
    }
    return thread_.start([shared = shared_, stop = thread_.stopFlag(), paths = std::move(paths),
                          folder = std::move(folder)] { run(*shared, stop, paths, folder); });
}

BackupWorker::~BackupWorker() {
    {
        // Cleared before the stop is requested, so a run ended by that request finds no handler to
        // call.
        std::lock_guard lock(shared_->handlerMutex);
        shared_->finished = nullptr;
    }
    thread_.requestStop();
    if (thread_.waitFinished(WorkerThread::kStopBoundMs)) return;
    thread_.abandon();  // logs which worker did not stop
    shared_->log.cutOff();
}

void BackupWorker::run(Shared& shared, const std::function<bool()>& stopRequested,
                       const std::vector<std::string>& paths, const std::string& folder) {
    shared.log.info("backup",
                    "backup of " + std::to_string(paths.size()) + " recording(s) to " + folder);
    // The drive the run started on; checked before every copy and by the
    // copy itself, so that an unplugged drive's files never land on the
    // system disk under its empty mount point.
    const std::optional<std::uint64_t> drive = fileSystemOf(folder);
    // Two batches in turn: while one is synced and named on a thread of its
    // own, the next is copied, so the drive writes while the copy reads
    // (a quarter less time than syncing each batch before the next one).
    CopyBatch batches[2] = {CopyBatch(folder, stopRequested, drive),
                            CopyBatch(folder, stopRequested, drive)};
    int filling = 0;
    std::thread syncing;
    std::vector<CopyBatch::Finished> synced;
    // A file counts as looked at once its copy is written (or refused); it
    // counts as copied only when its batch has been synced and named.
    const auto count = [&shared](const std::string& path, const CopyResult& result, bool lookedAt) {
        std::lock_guard lock(shared.mutex);
        if (result.outcome == CopyOutcome::Copied) ++shared.progress.copied;
        if (result.outcome == CopyOutcome::Failed) {
            shared.progress.failures.push_back({path, result.reason});
            shared.log.warn("backup", "not copied: " + path + ": " + result.reason);
        }
        // A stopped copy was not looked at to the end: not counted.
        if (lookedAt && result.outcome != CopyOutcome::Stopped) ++shared.progress.processed;
    };
    const auto countSynced = [&] {
        if (syncing.joinable()) syncing.join();
        for (const CopyBatch::Finished& done : synced) count(done.source, done.result, false);
        synced.clear();
    };
    // The batch being filled: synced here, or (`inTurn`) on the syncing
    // thread while the other batch fills.
    const auto finishBatch = [&](bool inTurn) {
        countSynced();
        CopyBatch& full = batches[filling];
        if (inTurn) {
            try {
                syncing = std::thread([&full, &synced] { synced = full.finish(); });
                filling = 1 - filling;
                return;
            } catch (const std::system_error&) {
                // No thread to be had: synced here instead.
            }
        }
        synced = full.finish();
        countSynced();
    };
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        if (stopRequested()) break;
        if (fileSystemOf(folder) != drive) {
            // What was written before the drive went is synced and named
            // where it went (or reported); nothing more is started.
            finishBatch(false);
            leaveTheRest(shared, paths, i);
            break;
        }
        count(path, batches[filling].add(path), true);
        if (batches[filling].full()) finishBatch(true);
    }
    if (stopRequested()) {
        // The batch being synced is whole and counts when its sync ends; the
        // one being filled was never synced: removed, and not looked at.
        countSynced();
        const std::size_t dropped = batches[filling].abandon().size();
        std::lock_guard lock(shared.mutex);
        shared.progress.processed -= static_cast<int>(dropped);
    } else {
        finishBatch(false);
    }
    {
        std::lock_guard lock(shared.mutex);
        BackupProgress& progress = shared.progress;
        progress.stopped = progress.processed < progress.total;
        progress.done = !progress.stopped;
        shared.log.write(progress.failures.empty() ? LogLevel::Info : LogLevel::Warn, "backup",
                         "backup ended: " + std::to_string(progress.copied) + " copied, " +
                             std::to_string(progress.failures.size()) + " failed, " +
                             std::to_string(progress.processed) + " of " +
                             std::to_string(progress.total) + " looked at");
    }
    std::lock_guard lock(shared.handlerMutex);
    if (shared.finished) shared.finished();
}

void BackupWorker::leaveTheRest(Shared& shared, const std::vector<std::string>& paths,
                                std::size_t from) {
    shared.log.warn("backup", std::string("backup stopped: ") + kBackupDriveGoneReason + "; " +
                                  std::to_string(paths.size() - from) + " recording(s) not copied");
    std::lock_guard lock(shared.mutex);
    // Starts at `from` itself, as the drive check comes before that file's copy.
    for (std::size_t i = from; i < paths.size(); ++i) {
        shared.progress.failures.push_back({paths[i], kBackupDriveGoneReason});
        ++shared.progress.processed;
    }
}

BackupProgress BackupWorker::progress() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->progress;
}

void BackupWorker::setFinishedHandler(std::function<void()> handler) {
    // Waits for a handler call under way, so the old handler is not running once this returns.
    std::lock_guard lock(shared_->handlerMutex);
    shared_->finished = std::move(handler);
}

}  // namespace tarvix
