#include "backup/backup_copy.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "backup/backup_texts.h"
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
        offset += n;
        if (sinceCheck >= kBlockBytes) {
            ::sync_file_range(to, offset - static_cast<off_t>(sinceCheck),
                              static_cast<off_t>(sinceCheck), SYNC_FILE_RANGE_WRITE);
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
            // Starts writing the block to the disk now, without waiting: the
            // sync before the rename then finds little left to do, instead of
            // the whole file.
            ::sync_file_range(to, copied, n, SYNC_FILE_RANGE_WRITE);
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
int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // The file system cannot refuse by itself; the window between the test
    // and the rename is ours alone (one backup at a time).
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // some file systems refuse; the file itself is synced already
    ::close(fd);
}

}  // namespace

std::string partialCopyName(const std::string& fileName) {
    return "." + fileName + ".part";
}

CopyResult copyIntoFolder(const std::string& source, const std::string& folder,
                          const std::function<bool()>& stopRequested,
                          std::optional<std::uint64_t> folderFileSystem) {
    const std::string name = fileNameOf(source);
    const std::string target = pathInFolder(folder, name);
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) == 0) return {CopyOutcome::AlreadyThere, ""};

    UniqueFd from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (from.get() < 0) return {CopyOutcome::Failed, why("open the recording", errno)};
    struct stat sourceInfo {};
    if (::fstat(from.get(), &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode))
        return {CopyOutcome::Failed, "the recording is not a regular file"};

    const std::string partial = pathInFolder(folder, partialCopyName(name));
    UniqueFd to(::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (to.get() < 0) return {CopyOutcome::Failed, why("create the copy", errno)};
    struct stat copyInfo {};
    if (folderFileSystem && (::fstat(to.get(), &copyInfo) != 0 ||
                             static_cast<std::uint64_t>(copyInfo.st_dev) != *folderFileSystem)) {
        ::unlink(partial.c_str());
        return {CopyOutcome::Failed, kBackupDriveGoneReason};
    }

    std::string reason;
    bool ok = copyBytes(from.get(), to.get(), stopRequested, reason);
    if (ok && ::fsync(to.get()) != 0) {
        reason = why("sync", errno);
        ok = false;
    }
    if (ok) {
        // The copy keeps the recording's times, like a copy in a file manager.
        const timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
        ::futimens(to.get(), times);
    }
    if (!to.close() && ok) {
        reason = why("close", errno);
        ok = false;
    }
    if (ok) {
        if (const int error = renameNoReplace(partial, target); error != 0) {
            ::unlink(partial.c_str());
            if (error == EEXIST) return {CopyOutcome::AlreadyThere, ""};
            return {CopyOutcome::Failed, why("rename the copy", error)};
        }
        syncFolder(folder);
        return {CopyOutcome::Copied, ""};
    }
    ::unlink(partial.c_str());
    return {reason == "stopped" ? CopyOutcome::Stopped : CopyOutcome::Failed, reason};
}

}  // namespace tarvix
