#include "util/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace tarvix {

namespace {

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Flushes and closes `fd` (the temporary file `tmp`) and, when all went
// well, puts it in the place of `path`; otherwise the temporary file goes.
bool finish(int fd, const std::string& tmp, const std::string& path, bool ok) {
    // fsync before rename: otherwise a power cut can leave the new name
    // pointing at an empty file on some file systems.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    return finish(fd, tmp, path, writeAll(fd, bytes));
}

bool writeFileAtomicallyInPieces(const std::string& path,
                                 const std::function<bool(std::string& piece)>& next) {
    const std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    std::string piece;
    while (ok) {
        piece.clear();
        if (!next(piece)) break;
        ok = writeAll(fd, piece);
    }
    return finish(fd, tmp, path, ok);
}

}  // namespace tarvix
