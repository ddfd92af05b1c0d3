#include "util/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "util/unique_fd.h"

namespace tarvix {
namespace {

bool fail(std::string* why, const std::string& what) {
    if (why) *why = what + ": " + std::strerror(errno);
    return false;
}

bool copyBytes(int in, int out, std::string* why) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail(why, "reading the file failed");
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer.data() + done, std::size_t(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                return fail(why, "writing the copy failed");
            }
            done += put;
        }
    }
}

}  // namespace

bool copyFileSafely(const std::string& from, const std::string& to, bool replace,
                    std::string* why) {
    namespace fs = std::filesystem;
    const fs::path target(to);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string temporary = (folder / ("." + target.filename().string() + ".copy")).string();

    UniqueFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return fail(why, "the file cannot be opened");
    struct stat source {};
    if (::fstat(in.get(), &source) != 0) return fail(why, "the file cannot be read");
    if (!S_ISREG(source.st_mode)) {
        errno = EINVAL;
        return fail(why, "not a regular file");
    }
    if (!replace && ::access(to.c_str(), F_OK) == 0) {
        errno = EEXIST;
        return fail(why, "the name is taken");
    }
    UniqueFd out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.get() < 0) return fail(why, "the copy cannot be made in " + folder.string());
    bool ok = copyBytes(in.get(), out.get(), why);
    struct stat written {};
    if (ok && (::fsync(out.get()) != 0 || ::fstat(out.get(), &written) != 0)) {
        ok = fail(why, "syncing the copy failed");
    }
    if (ok && written.st_size != source.st_size) {
        errno = EIO;
        ok = fail(why, "the copy is incomplete");
    }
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
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());  // the new name survives a power cut
    return true;
}

}  // namespace tarvix
