#include "video/head_track_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "catalogue/head_track.h"
#include "video/avio_file.h"

namespace tarvix {
namespace {

constexpr int kCloseBoundMs = 10'000;

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

}  // namespace

HeadTrackWriter::HeadTrackWriter(DiagnosticsLog& log)
    : shared_(std::make_shared<Shared>(log)), thread_("head track", shared_->log, kCloseBoundMs) {}

HeadTrackWriter::~HeadTrackWriter() {
    close();
}

bool HeadTrackWriter::open(const std::string& recordingPath, double framesPerSecond) {
    const std::string path = headTrackPath(recordingPath);
    if (open_ || path.empty()) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        shared_->log.warn("record", "head track not written (" + std::string(std::strerror(errno)) +
                                        "): " + path);
        return false;
    }
    shared_->fd = fd;
    shared_->path = path;
    shared_->pending = std::string(kHeadTrackHeader) + "\n";
    framesPerSecond_ = framesPerSecond;
    rows_ = 0;
    open_ = true;
    std::shared_ptr<Shared> shared = shared_;
    thread_.start([shared] { run(*shared); });
    return true;
}

void HeadTrackWriter::append(const HeadSample& sample, int posture) {
    if (!open_) return;
    HeadTrackRow row;
    row.frame = rows_;
    row.timeS = framesPerSecond_ > 0 ? double(rows_) / framesPerSecond_ : 0;
    row.source = headSourceWord(sample.source);
    row.posture = posture == 2 ? "seated" : "supine";
    row.w = sample.head.w;
    row.x = sample.head.x;
    row.y = sample.head.y;
    row.z = sample.head.z;
    ++rows_;
    const std::string line = headTrackLine(row);
    std::lock_guard lock(shared_->mutex);
    if (shared_->failed) return;
    shared_->pending += line;
    ++shared_->pendingRows;
    shared_->changed.notify_one();
}

void HeadTrackWriter::run(Shared& shared) {
    // The folder entry first: a power cut must not lose the file itself.
    syncFolder(std::filesystem::path(shared.path).parent_path().string());
    std::unique_lock lock(shared.mutex);
    long unsynced = kSyncEvery;  // the header is synced at once
    for (;;) {
        shared.changed.wait(lock, [&] { return shared.closing || !shared.pending.empty(); });
        std::string bytes;
        bytes.swap(shared.pending);
        unsynced += shared.pendingRows;
        shared.pendingRows = 0;
        // The owner appends and closes on one thread: once closing is seen,
        // every row is in `bytes`.
        const bool closing = shared.closing;
        lock.unlock();
        // Each row goes to the system as it comes (a killed program loses
        // none the video keeps); the disk gets them thirty to a sync, as the
        // video's frames.
        const bool sync = closing || unsynced >= kSyncEvery;
        const bool ok = writeAll(shared.fd, bytes) && (!sync || ::fdatasync(shared.fd) == 0);
        if (sync) unsynced = 0;
        const int error = errno;
        lock.lock();
        if (!ok) {
            shared.failed = true;
            shared.log.warn("record", "head track not written further (" +
                                          std::string(std::strerror(error)) + "): " + shared.path);
        }
        if (!ok || closing) break;
    }
    if (::close(shared.fd) != 0) shared.failed = true;
    shared.fd = -1;
}

bool HeadTrackWriter::close() {
    if (!open_) return false;
    open_ = false;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->closing = true;
    }
    shared_->changed.notify_one();
    if (!thread_.waitFinished(kCloseBoundMs)) {
        shared_->log.warn("record", "head track still being written after " +
                                        std::to_string(kCloseBoundMs) + " ms: " + shared_->path);
        thread_.abandon();
        return false;
    }
    std::lock_guard lock(shared_->mutex);
    return !shared_->failed;
}

}  // namespace tarvix
