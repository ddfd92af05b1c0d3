#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "util/worker_thread.h"

namespace tarvix {

// How a file job ended.
enum class FileJobEnd { None, Complete, Failed, Cancelled };

// One file operation that may take seconds (a memo tag written into a
// recording, a save as, a reference copy) on its own worker, so the window
// keeps painting and the timer keeps the recording flow going meanwhile.
// One job at a time: a second start is refused while one runs. The body
// writes through a hidden temporary file and renames it at the end, so a
// stop at any moment leaves the original as it was and no partial file.
class FileJob {
  public:
    // What the body sees of its job: progress to report, a stop to honour.
    class Run {
      public:
        explicit Run(FileJob& job) : job_(job) {}
        void setProgress(std::uint64_t done, std::uint64_t total) {
            job_.bytesTotal_ = total;
            job_.bytesDone_ = done;
        }
        bool stopRequested() const { return job_.thread_.stopRequested(); }

      private:
        FileJob& job_;
    };
    // Gives "" when the operation succeeded, otherwise why it failed. A body
    // that honours a stop gives up without leaving a file behind.
    using Body = std::function<std::string(Run&)>;

    FileJob() = default;
    FileJob(const FileJob&) = delete;
    FileJob& operator=(const FileJob&) = delete;

    // Starts `body` as `what` (the examiner's description of the job).
    // False, nothing started, while the previous job still runs.
    // `cancellable`: whether the body looks at a stop (a progress dialog
    // offers Cancel only then).
    bool start(std::string what, bool cancellable, Body body);
    bool active() const { return thread_.active(); }
    void requestStop() { thread_.requestStop(); }
    bool waitFinished(int timeoutMs) { return thread_.waitFinished(timeoutMs); }

    std::string what() const;
    bool cancellable() const { return cancellable_; }
    std::uint64_t bytesDone() const { return bytesDone_; }
    std::uint64_t bytesTotal() const { return bytesTotal_; }
    // The end of the last job (None while it runs) and its failure text.
    FileJobEnd end() const;
    std::string failure() const;

  private:
    mutable std::mutex mutex_;
    std::string what_;
    FileJobEnd end_ = FileJobEnd::None;
    std::string failure_;
    std::atomic<bool> cancellable_{false};
    std::atomic<std::uint64_t> bytesDone_{0};
    std::atomic<std::uint64_t> bytesTotal_{0};
    WorkerThread thread_;  // last: joins before the members the run uses go
};

}  // namespace tarvix
