#include "backup/backup_copy.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "backup/backup_drive.h"
#include "backup/backup_texts.h"
#include "catalogue/head_track.h"
#include "catalogue/recording_names.h"
#include "util/unique_fd.h"

namespace tarvix {
namespace {

// Large enough to keep a drive busy, small enough that a stop is seen at once.
constexpr std::size_t kBlockBytes = 8u << 20;

std::string why(const char* step, int error) {
    return std::string(step) + ": " + std::strerror(error);
}

// Falls back to plain reads and writes where the kernel cannot copy between
// the two file systems itself.
bool copyByReading(int from, int to, off_t offset, const std::function<bool()>& stopRequested,
                   std::string& reason) {
    if (::lseek(from, offset, SEEK_SET) < 0 || ::lseek(to, offset, SEEK_SET) < 0) {
        reason = why("seek", errno);
        return false;
    }
    std::vector<char> buffer(1u << 20);
    for (std::size_t sinceCheck = 0;;) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = why("read", errno);
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                reason = why("write", errno);
                return false;
            }
            done += w;
        }
        sinceCheck += static_cast<std::size_t>(n);
        if (sinceCheck >= kBlockBytes) {
            sinceCheck = 0;
            if (stopRequested()) {
                reason = "stopped";
                return false;
            }
        }
    }
}

bool copyBytes(int from, int to, const std::function<bool()>& stopRequested, std::string& reason) {
    off_t copied = 0;
    for (;;) {
        if (stopRequested()) {
            reason = "stopped";
            return false;
        }
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, kBlockBytes, 0);
        if (n == 0) return true;
        if (n > 0) {
            copied += n;
            continue;
        }
        if (errno == EINTR) continue;
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
            errno == EBADF) {
            return copyByReading(from, to, copied, stopRequested, reason);
        }
        reason = why("write", errno);
        return false;
    }
}

// Renames without replacing: an entry that took the name meanwhile stays.
int renameNoReplace(int folder, const std::string& from, const std::string& to) {
    if (::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // The file system cannot refuse by itself; the window between the test
    // and the rename is ours alone (one backup at a time).
    struct stat info {};
    if (::fstatat(folder, to.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

std::string partialCopyName(const std::string& fileName) {
    return "." + fileName + ".part";
}

struct CopyBatch::Waiting {
    std::string source;
    std::string name;
    UniqueFd copy;
    timespec times[2];
    bool companion = false;
};

CopyBatch::CopyBatch(std::string folder, std::function<bool()> stopRequested,
                     std::optional<std::uint64_t> folderFileSystem)
    : folder_(std::move(folder)),
      stopRequested_(std::move(stopRequested)),
      folderFileSystem_(folderFileSystem) {
    folderFd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) folderError_ = errno;
}

CopyBatch::~CopyBatch() {
    abandon();
    if (folderFd_ >= 0) ::close(folderFd_);
}

CopyResult CopyBatch::add(const std::string& source) {
    const CopyResult result = addFile(source, false);
    const bool recordingThere =
        result.outcome == CopyOutcome::Waiting || result.outcome == CopyOutcome::AlreadyThere;
    const std::string track = headTrackPath(source);
    struct stat trackInfo {};
    // A recording backed up before it had a track, or whose track came
    // later, gets it now.
    if (recordingThere && !track.empty() && ::stat(track.c_str(), &trackInfo) == 0)
        addFile(track, true);
    return result;
}

CopyResult CopyBatch::addFile(const std::string& source, bool companion) {
    const std::string name = fileNameOf(source);
    struct stat existing {};
    if (::lstat(pathInFolder(folder_, name).c_str(), &existing) == 0)
        return {CopyOutcome::AlreadyThere, ""};

    UniqueFd from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (from.get() < 0) return {CopyOutcome::Failed, why("open the recording", errno)};
    struct stat sourceInfo {};
    if (::fstat(from.get(), &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode))
        return {CopyOutcome::Failed, "the recording is not a regular file"};
    if (folderFd_ < 0) return {CopyOutcome::Failed, why("create the copy", folderError_)};

    const std::string partial = partialCopyName(name);
    std::unique_ptr<Waiting> copy(
        new Waiting{source,
                    name,
                    UniqueFd(::openat(folderFd_, partial.c_str(),
                                      O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)),
                    {sourceInfo.st_atim, sourceInfo.st_mtim},
                    companion});
    if (copy->copy.get() < 0) return {CopyOutcome::Failed, why("create the copy", errno)};
    // The folder's path must still lead to the drive the run began on: an
    // unplugged drive leaves its mount point's own folder on the system disk.
    if (folderFileSystem_ && fileSystemOf(folder_) != folderFileSystem_) {
        ::unlinkat(folderFd_, partial.c_str(), 0);
        return {CopyOutcome::Failed, kBackupDriveGoneReason};
    }
    std::string reason;
    if (!copyBytes(from.get(), copy->copy.get(), stopRequested_, reason)) {
        ::unlinkat(folderFd_, partial.c_str(), 0);
        return {reason == "stopped" ? CopyOutcome::Stopped : CopyOutcome::Failed, reason};
    }
    bytes_ += static_cast<std::uint64_t>(sourceInfo.st_size);
    waiting_.push_back(std::move(copy));
    return {CopyOutcome::Waiting, ""};
}

std::vector<CopyBatch::Finished> CopyBatch::finish() {
    std::vector<Finished> finished;
    if (waiting_.empty()) return finished;
    // One sync writes every part (and what else the drive had waiting, as
    // `sync` after `cp` does); each part's own sync after it then only
    // reports a write error of that file, which a sync of the whole drive
    // does not pin to one file on every kernel.
    ::syncfs(folderFd_);
    bool named = false;
    for (const std::unique_ptr<Waiting>& copy : waiting_) {
        const std::string partial = partialCopyName(copy->name);
        std::string reason;
        if (::fsync(copy->copy.get()) != 0) reason = why("sync", errno);
        // The copy keeps the recording's times, like a copy in a file manager.
        if (reason.empty()) ::futimens(copy->copy.get(), copy->times);
        if (!copy->copy.close() && reason.empty()) reason = why("close", errno);
        if (reason.empty()) {
            const int error = renameNoReplace(folderFd_, partial, copy->name);
            if (error == 0) {
                named = true;
                if (!copy->companion) finished.push_back({copy->source, {CopyOutcome::Copied, ""}});
                continue;
            }
            if (error == EEXIST) {
                ::unlinkat(folderFd_, partial.c_str(), 0);
                if (!copy->companion)
                    finished.push_back({copy->source, {CopyOutcome::AlreadyThere, ""}});
                continue;
            }
            reason = why("rename the copy", error);
        }
        ::unlinkat(folderFd_, partial.c_str(), 0);
        // A track that could not be copied leaves the recording's copy as it
        // is: the backup of the recording itself stands.
        if (!copy->companion) finished.push_back({copy->source, {CopyOutcome::Failed, reason}});
    }
    // The new names; some file systems refuse a folder's sync, and the
    // files themselves are synced already.
    if (named) ::fsync(folderFd_);
    waiting_.clear();
    bytes_ = 0;
    return finished;
}

std::vector<std::string> CopyBatch::abandon() {
    std::vector<std::string> sources;
    for (const std::unique_ptr<Waiting>& copy : waiting_) {
        ::unlinkat(folderFd_, partialCopyName(copy->name).c_str(), 0);
        if (!copy->companion) sources.push_back(copy->source);
    }
    waiting_.clear();
    bytes_ = 0;
    return sources;
}

CopyResult copyIntoFolder(const std::string& source, const std::string& folder,
                          const std::function<bool()>& stopRequested,
                          std::optional<std::uint64_t> folderFileSystem) {
    CopyBatch batch(folder, stopRequested, folderFileSystem);
    const CopyResult added = batch.add(source);
    // The track of a recording copied before may still be waiting.
    const std::vector<CopyBatch::Finished> finished = batch.finish();
    if (added.outcome != CopyOutcome::Waiting) return added;
    return finished.front().result;
}

}  // namespace tarvix
