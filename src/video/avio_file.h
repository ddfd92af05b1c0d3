#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

struct AVIOContext;

namespace tarvix {

// A file that FFmpeg's muxers write through, on a descriptor of our own:
// FFmpeg's file protocol keeps its descriptor to itself (so it cannot be
// synced) and turns write errors into a quiet flag. Here the first failed
// write is recorded with its reason at once, readable from any thread, and
// `sync` puts everything written so far on the disk.
class AvioFile {
  public:
    AvioFile() = default;
    ~AvioFile();  // closes without syncing
    AvioFile(const AvioFile&) = delete;
    AvioFile& operator=(const AvioFile&) = delete;

    // Creates (or empties) `path`. False with `failure()` set when it cannot.
    bool create(const std::string& path);
    AVIOContext* context() const { return context_; }
    int fd() const { return fd_; }

    // Flushes FFmpeg's buffer and then the system's (fdatasync). False, with
    // the failure recorded, when either did not succeed.
    bool sync();
    // Frees the context and closes the descriptor (no sync).
    void close();

    bool failed() const { return failed_.load(); }
    std::string failure() const;
    // Bytes from the start of the file that were handed to the system
    // without error (the file is at least this long; after a failure the
    // bytes beyond are not to be trusted).
    std::int64_t writtenEnd() const { return writtenEnd_; }

    // Records a failure (an errno value; its text becomes `failure()`)
    // unless one is recorded already.
    void fail(int error);

  private:
    static int writePacket(void* opaque, std::uint8_t* data, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);

    int fd_ = -1;
    AVIOContext* context_ = nullptr;
    std::int64_t position_ = 0;
    std::int64_t writtenEnd_ = 0;
    std::atomic<bool> failed_{false};
    mutable std::mutex failureMutex_;
    std::string failure_;
};

// fsync of a folder, so that a file created or renamed in it survives a
// power cut. False when it could not be done.
bool syncFolder(const std::string& folder);

}  // namespace tarvix
