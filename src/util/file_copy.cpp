/*
 * Copies bytes between files in blocks, and builds whole-file copies under a hidden name that is
 * renamed to the target only once complete. copyFileSafely checks the source, the target name and
 * the free space, then hands both descriptors to appendFileRange, which uses the kernel's copy and
 * falls back to copyThroughBuffer. Both loops advance one shared count of bytes done, so the
 * fallback resumes exactly where the kernel copy stopped. Failures go through fail, which reads
 * errno, so errno has to be set before it is called.
 */
#include "util/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "util/unique_fd.h"

namespace tarvix {
namespace {

// Blocks small enough that a stop or a progress line is never far away.
constexpr std::uint64_t kBlockBytes = 8u << 20;

bool fail(std::string* why, const std::string& what) {
    if (why) *why = what + ": " + std::strerror(errno);
    return false;
}

// True means stop. fail gives false, hence the negation; without a watch or a stopRequested
// function the copy simply runs on.
bool stopped(const CopyWatch* watch, std::string* why) {
    if (!watch || !watch->stopRequested || !watch->stopRequested()) return false;
    errno = ECANCELED;
    return !fail(why, "the copy was stopped");
}

// Through a buffer, from `in`'s position `offset`: where the kernel cannot
// copy between the two files itself.
bool copyThroughBuffer(int in, std::uint64_t offset, std::uint64_t length, int out,
                       std::uint64_t& done, std::string* why) {
    // `done` is the caller's running total, not a count for this block: with done at 8 MiB and a
    // length of 4 MiB, reading starts at offset + 8 MiB and ends at 12 MiB.
    std::vector<char> buffer(1 << 20);
    const std::uint64_t end = done + length;
    while (done < end) {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(buffer.size(), end - done));
        const ssize_t got = ::pread(in, buffer.data(), want, off_t(offset + done));
        if (got == 0) {
            errno = EIO;
            return fail(why, "the file ended early");
        }
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail(why, "reading the file failed");
        }
        // write may take fewer bytes than offered, so the rest of the buffer is offered again
        // before the next read.
        for (ssize_t put = 0; put < got;) {
            const ssize_t n = ::write(out, buffer.data() + put, std::size_t(got - put));
            if (n < 0) {
                if (errno == EINTR) continue;
                return fail(why, "writing the copy failed");
            }
            put += n;
        }
        done += std::uint64_t(got);
    }
    return true;
}

}  // namespace

// For example, "/rec/a.wmv" with ".copy" gives "/rec/.a.wmv.copy", and a bare "a.wmv" gives
// "./.a.wmv.copy". Sharing the target's folder keeps the later rename within one filesystem.
std::string workingFilePath(const std::string& target, const char* suffix) {
    namespace fs = std::filesystem;
    const fs::path path(target);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    return (folder / ("." + path.filename().string() + suffix)).string();
}

// f_bavail leaves out blocks reserved for root. A folder that cannot be queried counts as having
// no room.
bool hasFreeSpace(const std::string& folder, std::uint64_t bytes) {
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0) return false;
    return std::uint64_t(fs.f_bavail) * fs.f_frsize >= bytes;
}

// A length of 0 succeeds at once, without a look at the watch or a progress call.
bool appendFileRange(int in, std::uint64_t offset, std::uint64_t length, int out, std::string* why,
                     const CopyWatch* watch) {
    std::uint64_t done = 0;
    bool inKernel = true;
    while (done < length) {
        if (stopped(watch, why)) return false;
        // 20 MiB go as blocks of 8, 8 and 4 MiB; after a short kernel copy the next block is
        // worked out afresh from `done`.
        const std::uint64_t block = std::min(kBlockBytes, length - done);
        if (inKernel) {
            loff_t from = loff_t(offset + done);
            // The source offset is passed explicitly, while the null one makes the kernel write at
            // `out`'s own position and advance it, which is where the buffered writes carry on.
            const ssize_t n = ::copy_file_range(in, &from, out, nullptr, std::size_t(block), 0);
            if (n > 0) {
                done += std::uint64_t(n);
            } else if (n == 0) {
                errno = EIO;
                return fail(why, "the file ended early");
            } else if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP ||
                       errno == EINVAL) {
                inKernel = false;  // another filesystem or an old kernel
                continue;
            } else if (errno != EINTR) {
                return fail(why, "writing the copy failed");
            }
        } else if (!copyThroughBuffer(in, offset, block, out, done, why)) {
            return false;
        }
        if (watch && watch->progressed) watch->progressed(done, length);
    }
    return true;
}

bool copyFileSafely(const std::string& from, const std::string& to, bool replace, std::string* why,
                    const CopyWatch* watch) {
    namespace fs = std::filesystem;
    const fs::path target(to);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string temporary = workingFilePath(to, ".copy");

    UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return fail(why, "the file cannot be opened");
    struct stat source {};
    if (::fstat(in.get(), &source) != 0) return fail(why, "the file cannot be read");
    // Only a regular file has an st_size that can serve as the length to copy and to check
    // against.
    if (!S_ISREG(source.st_mode)) {
        errno = EINVAL;
        return fail(why, "not a regular file");
    }
    // An early refusal that saves copying for nothing; the rename below decides for good.
    if (!replace && ::access(to.c_str(), F_OK) == 0) {
        errno = EEXIST;
        return fail(why, "the name is taken");
    }
    if (!hasFreeSpace(folder.string(), std::uint64_t(source.st_size))) {
        errno = ENOSPC;
        return fail(why, "not enough free space in " + folder.string());
    }
    UniqueFd out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.get() < 0) return fail(why, "the copy cannot be made in " + folder.string());
    // The length is fixed at the size seen on opening: bytes appended to the source later are not
    // copied, and a source that shrinks fails as ended early.
    bool ok = appendFileRange(in.get(), 0, std::uint64_t(source.st_size), out.get(), why, watch);
    struct stat written {};
    if (ok && (::fsync(out.get()) != 0 || ::fstat(out.get(), &written) != 0)) {
        ok = fail(why, "syncing the copy failed");
    }
    if (ok && written.st_size != source.st_size) {
        errno = EIO;
        ok = fail(why, "the copy is incomplete");
    }
    // The close comes first in the condition so that it runs after a failure too, and `ok` keeps
    // the earlier reason in `why` from being overwritten.
    if (!out.close() && ok) ok = fail(why, "closing the copy failed");
    if (ok) {
        // Without `replace`, a file that appeared meanwhile is not overwritten.
        const int moved = replace ? ::rename(temporary.c_str(), to.c_str())
                                  : ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, to.c_str(),
                                                RENAME_NOREPLACE);
        if (moved != 0) ok = fail(why, "the copy could not be given its name");
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The copy already has its name here, so a folder that cannot be opened or synced does not
    // turn success into failure.
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());  // the new name survives a power cut
    return true;
}

}  // namespace tarvix
