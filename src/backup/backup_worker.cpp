#include "backup/backup_worker.h"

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
                       std::to_string(progress.total) +
                       " recording(s) could NOT be copied to the backup folder:\n";
    for (std::size_t i = 0; i < progress.failures.size() && i < kNamedFailures; ++i) {
        const BackupFailure& failure = progress.failures[i];
        text += "\n" + failure.path + "\n    " + failure.reason;
    }
    if (progress.failures.size() > kNamedFailures)
        text += "\n... and " + std::to_string(progress.failures.size() - kNamedFailures) + " more";
    text +=
        "\n\nCheck the backup drive (connected? free space?) and run the same backup again: "
        "files already copied are kept, only the missing ones are copied.";
    return text;
}

bool BackupWorker::start(std::vector<std::string> paths, std::string folder) {
    if (thread_.active()) return false;
    {
        std::lock_guard lock(mutex_);
        progress_ = {};
        progress_.total = static_cast<int>(paths.size());
    }
    return thread_.start(
        [this, paths = std::move(paths), folder = std::move(folder)] { run(paths, folder); });
}

void BackupWorker::run(const std::vector<std::string>& paths, const std::string& folder) {
    log_.info("backup", "backup of " + std::to_string(paths.size()) + " recording(s) to " + folder);
    const auto stopRequested = [this] { return thread_.stopRequested(); };
    // The drive the run started on; checked before every copy and by the
    // copy itself, so that an unplugged drive's files never land on the
    // system disk under its empty mount point.
    const std::optional<std::uint64_t> drive = fileSystemOf(folder);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        if (stopRequested()) break;
        if (fileSystemOf(folder) != drive) {
            leaveTheRest(paths, i);
            break;
        }
        const CopyResult result = copyIntoFolder(path, folder, stopRequested, drive);
        std::lock_guard lock(mutex_);
        switch (result.outcome) {
            case CopyOutcome::Copied:
                ++progress_.copied;
                break;
            case CopyOutcome::AlreadyThere:
                break;
            case CopyOutcome::Failed:
                progress_.failures.push_back({path, result.reason});
                log_.warn("backup", "not copied: " + path + ": " + result.reason);
                break;
            case CopyOutcome::Stopped:
                continue;  // not looked at to the end: not counted
        }
        ++progress_.processed;
    }
    std::function<void()> finished;
    {
        std::lock_guard lock(mutex_);
        progress_.stopped = progress_.processed < progress_.total;
        progress_.done = !progress_.stopped;
        finished = finished_;
        log_.write(progress_.failures.empty() ? LogLevel::Info : LogLevel::Warn, "backup",
                   "backup ended: " + std::to_string(progress_.copied) + " copied, " +
                       std::to_string(progress_.failures.size()) + " failed, " +
                       std::to_string(progress_.processed) + " of " +
                       std::to_string(progress_.total) + " looked at");
    }
    if (finished) finished();
}

void BackupWorker::leaveTheRest(const std::vector<std::string>& paths, std::size_t from) {
    log_.warn("backup", std::string("backup stopped: ") + kBackupDriveGoneReason + "; " +
                            std::to_string(paths.size() - from) + " recording(s) not copied");
    std::lock_guard lock(mutex_);
    for (std::size_t i = from; i < paths.size(); ++i) {
        progress_.failures.push_back({paths[i], kBackupDriveGoneReason});
        ++progress_.processed;
    }
}

BackupProgress BackupWorker::progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
}

void BackupWorker::setFinishedHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    finished_ = std::move(handler);
}

}  // namespace tarvix
