/*
 * Gives FFmpeg's muxers a write-only AVIO context whose callbacks write to a descriptor this code
 * owns. The descriptor's own offset plays no part: seeks change only position_, and pwrite puts
 * each block there. Errors from creating, writing and syncing all end in fail, which keeps the
 * first one under a mutex.
 */
#include "video/avio_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

namespace tarvix {
namespace {

constexpr int kBufferBytes = 64 * 1024;

}  // namespace

AvioFile::~AvioFile() {
    close();
}

bool AvioFile::create(const std::string& path) {
    close();
    {
        std::lock_guard lock(failureMutex_);
        failure_.clear();
        failed_ = false;
    }
    writtenEnd_ = 0;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        fail(errno);
        return false;
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    context_ = buffer ? avio_alloc_context(buffer, kBufferBytes, 1, this, nullptr,
                                           &AvioFile::writePacket, &AvioFile::seek)
                      : nullptr;
    if (!context_) {
        // The buffer is still ours because no context took it over; av_free accepts null, so both
        // failed allocations can end here.
        av_free(buffer);
        fail(ENOMEM);
        return false;
    }
    return true;
}

int AvioFile::writePacket(void* opaque, std::uint8_t* data, int size) {
    auto* self = static_cast<AvioFile*>(opaque);
    int done = 0;
    while (done < size) {
        // pwrite may take only part of the block. If 40000 of 65536 bytes go out, the next round
        // writes the other 25536 at position_ + 40000.
        const ssize_t n =
            ::pwrite(self->fd_, data + done, size_t(size - done), off_t(self->position_ + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so EIO stands in for it.
            const int error = n < 0 ? errno : EIO;
            self->fail(error);
            return AVERROR(error);
        }
        done += int(n);
        // Only ever grows: after 1000 bytes, a 16-byte rewrite at offset 0 leaves it at 1000.
        if (self->position_ + done > self->writtenEnd_) self->writtenEnd_ = self->position_ + done;
    }
    self->position_ += size;
    return size;
}

std::int64_t AvioFile::seek(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<AvioFile*>(opaque);
    const off_t end = ::lseek(self->fd_, 0, SEEK_END);
    // AVSEEK_FORCE is a flag that may be added to whence, so it is masked off first. AVSEEK_SIZE
    // asks for the file size and must leave position_ alone.
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return end < 0 ? AVERROR(errno) : std::int64_t(end);
        case SEEK_SET:
            self->position_ = offset;
            break;
        case SEEK_CUR:
            self->position_ += offset;
            break;
        case SEEK_END:
            self->position_ = std::int64_t(end) + offset;
            break;
        default:
            return AVERROR(EINVAL);
    }
    return self->position_;
}

bool AvioFile::sync() {
    if (fd_ < 0 || !context_) return false;
    // Has to come before fdatasync, which covers only bytes the system already has. avio_flush
    // returns nothing, so its outcome is read from the context's error field.
    avio_flush(context_);
    if (context_->error < 0 && !failed()) fail(EIO);
    if (failed()) return false;
    if (::fdatasync(fd_) != 0) {
        fail(errno);
        return false;
    }
    return true;
}

void AvioFile::close() {
    if (context_) {
        // Freed through the context, as libavformat may have replaced the buffer allocated in
        // create; avio_context_free does not free it. Nothing is flushed here.
        av_freep(&context_->buffer);
        avio_context_free(&context_);
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    position_ = 0;
}

void AvioFile::fail(int error) {
    std::lock_guard lock(failureMutex_);
    if (failed_) return;
    failure_ = std::strerror(error);
    failed_ = true;
}

std::string AvioFile::failure() const {
    std::lock_guard lock(failureMutex_);
    return failure_;
}

bool syncFolder(const std::string& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace tarvix
