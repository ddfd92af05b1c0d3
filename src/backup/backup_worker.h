#pragma once
#include <atomic>
#include <functional>
#include <memory>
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

// Copies recordings into the backup folder (in `CopyBatch`es), one run
// at a time. Files already in the folder are left alone, so a run repeated
// later only adds what is missing.
//
// A copy to a drive that stops answering can block past the worker's bound.
// The run therefore holds only a state it shares with this object (never
// `this`), and the destructor cuts that state off from the program's log and
// the finished handler before it leaves such a run to end by itself.
class BackupWorker final : public BackupPort {
  public:
    explicit BackupWorker(DiagnosticsLog& log = nullLog())
        : shared_(std::make_shared<Shared>(log)), thread_("backup", log) {}
    ~BackupWorker() override;
    BackupWorker(const BackupWorker&) = delete;
    BackupWorker& operator=(const BackupWorker&) = delete;

    bool start(std::vector<std::string> paths, std::string folder) override;
    bool active() const override { return thread_.active(); }
    BackupProgress progress() const override;
    void requestStop() override { thread_.requestStop(); }
    bool waitFinished(int timeoutMs) override { return thread_.waitFinished(timeoutMs); }
    void setFinishedHandler(std::function<void()> handler) override;

  private:
    struct Shared {
        explicit Shared(DiagnosticsLog& to) : log(to) {}
        ForwardingLog log;  // cut off from the program's when the run is left to itself
        mutable std::mutex mutex;
        BackupProgress progress;
        // Called while `handlerMutex` is held, so that once the destructor
        // has cleared it no call is under way or can begin.
        std::mutex handlerMutex;
        std::function<void()> finished;
    };
    static void run(Shared& shared, const std::function<bool()>& stopRequested,
                    const std::vector<std::string>& paths, const std::string& folder);
    // Counts paths[from...] as failed: the drive went away under the run.
    static void leaveTheRest(Shared& shared, const std::vector<std::string>& paths,
                             std::size_t from);

    const std::shared_ptr<Shared> shared_;
    WorkerThread thread_;
};

}  // namespace tarvix
