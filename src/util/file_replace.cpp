#include "util/file_replace.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace tarvix {
namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

ReplaceResult result(ReplaceOutcome outcome, int error = 0) {
    return ReplaceResult{outcome, error};
}

int exchange(const std::string& a, const std::string& b) {
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
}

// Without the exchange: the check just before the rename leaves only the
// moment between the two open.
ReplaceResult checkThenRename(const std::string& replacement, const std::string& path,
                              const struct stat& expected) {
    struct stat now {};
    if (::lstat(path.c_str(), &now) != 0) {
        return errno == ENOENT ? result(ReplaceOutcome::PathGone, ENOENT)
                               : result(ReplaceOutcome::Failed, errno);
    }
    if (!sameFile(now, expected)) return result(ReplaceOutcome::PathChanged);
    if (::rename(replacement.c_str(), path.c_str()) != 0) {
        return result(ReplaceOutcome::Failed, errno);
    }
    return result(ReplaceOutcome::Replaced);
}

}  // namespace

ReplaceResult replaceIfStillSame(const std::string& replacement, const std::string& path,
                                 int original) {
    struct stat expected {};
    if (::fstat(original, &expected) != 0) return result(ReplaceOutcome::Failed, errno);
    if (exchange(replacement, path) != 0) {
        const int error = errno;
        if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
            return checkThenRename(replacement, path, expected);
        }
        // ENOENT: one of the two is gone; the replacement is ours and was
        // there a moment ago, so it is the path.
        struct stat now {};
        if (error == ENOENT && ::lstat(path.c_str(), &now) != 0 && errno == ENOENT) {
            return result(ReplaceOutcome::PathGone, ENOENT);
        }
        return result(ReplaceOutcome::Failed, error);
    }
    struct stat back {};
    if (::lstat(replacement.c_str(), &back) == 0 && sameFile(back, expected)) {
        // The file the replacement was made from: no longer needed. Should
        // the removal fail, it is only a hidden leftover, which the next
        // start removes.
        ::unlink(replacement.c_str());
        return result(ReplaceOutcome::Replaced);
    }
    // Another file had taken the name: it goes back, untouched.
    if (exchange(replacement, path) != 0) {
        return result(ReplaceOutcome::ForeignFileAtReplacement, errno);
    }
    return result(ReplaceOutcome::PathChanged);
}

}  // namespace tarvix
