#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "util/diagnostics_log.h"
#include "util/worker_thread.h"

namespace tarvix {

struct BackupFailure {
    std::string path;
    std::string reason;
};

// Where a backup run stands. `copied` counts only copies that completed; a
// failed copy is in `failures` instead, so a missing or full drive never
// looks like success.
struct BackupProgress {
    int processed = 0;  // files looked at
    int copied = 0;     // files copied in this run
    int total = 0;      // files of the run
    bool done = false;  // the whole list has been gone through
    bool stopped = false;
    std::vector<BackupFailure> failures;
};

// The failure report after a backup ("" when nothing failed): how many files
// are missing from the backup folder, which (the first few), why, and that
// the same backup can simply be repeated.
std::string backupFailureMessage(const BackupProgress& progress);

// The backup as the controller and the progress dialog drive it.
class BackupPort {
  public:
    virtual ~BackupPort() = default;
    // Starts copying `paths` into `folder`. False (nothing started) while an
    // earlier backup still runs.
    virtual bool start(std::vector<std::string> paths, std::string folder) = 0;
    virtual bool active() const = 0;
    virtual BackupProgress progress() const = 0;
    virtual void requestStop() = 0;
    virtual bool waitFinished(int timeoutMs) = 0;
    // Called on the worker's thread when a run has ended (done or stopped).
    virtual void setFinishedHandler(std::function<void()> handler) = 0;
};

// Copies recordings into the backup folder (copyIntoFolder per file), one run
// at a time. Files already in the folder are left alone, so a run repeated
// later only adds what is missing.
class BackupWorker final : public BackupPort {
  public:
    explicit BackupWorker(DiagnosticsLog& log = nullLog()) : log_(log) {}
    bool start(std::vector<std::string> paths, std::string folder) override;
    bool active() const override { return thread_.active(); }
    BackupProgress progress() const override;
    void requestStop() override { thread_.requestStop(); }
    bool waitFinished(int timeoutMs) override { return thread_.waitFinished(timeoutMs); }
    void setFinishedHandler(std::function<void()> handler) override;

  private:
    void run(const std::vector<std::string>& paths, const std::string& folder);
    // Counts paths[from...] as failed: the drive went away under the run.
    void leaveTheRest(const std::vector<std::string>& paths, std::size_t from);

    DiagnosticsLog& log_;
    mutable std::mutex mutex_;
    BackupProgress progress_;
    std::function<void()> finished_;
    WorkerThread thread_{"backup", log_};  // last: joins before the members the run uses go
};

}  // namespace tarvix
