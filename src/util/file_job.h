#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "util/diagnostics_log.h"
#include "util/worker_thread.h"

namespace tarvix {

// The program's file job journal: beside the diagnostics log (the state
// folder, never the program folder, which may be read-only).
std::string defaultFileJobJournal();

// How a file job ended.
enum class FileJobEnd { None, Complete, Failed, Cancelled };

// One file operation that may take seconds (a memo tag written into a
// recording, a save as, a reference copy) on its own worker, so the window
// keeps painting and the timer keeps the recording flow going meanwhile.
// One job at a time: a second start is refused while one runs. The body
// writes through a hidden temporary file and renames it at the end, so a
// stop at any moment leaves the original as it was and no partial file.
// Every job's end is logged (module "file"): the action trail of the
// examiner's file commands.
//
// The job's figures live in a state the run shares, so a job stuck on a
// disk past the worker's bound touches nothing this object frees.
class FileJob {
    struct Shared;

  public:
    // What the body sees of its job: progress to report, a stop to honour.
    class Run {
      public:
        void setProgress(std::uint64_t done, std::uint64_t total);
        bool stopRequested() const { return stopRequested_(); }

      private:
        friend class FileJob;
        Run(Shared& shared, std::function<bool()> stopRequested)
            : shared_(shared), stopRequested_(std::move(stopRequested)) {}
        Shared& shared_;
        std::function<bool()> stopRequested_;
    };
    // Gives "" when the operation succeeded, otherwise why it failed. A body
    // that honours a stop gives up without leaving a file behind.
    using Body = std::function<std::string(Run&)>;

    explicit FileJob(DiagnosticsLog& log = nullLog()) : shared_(std::make_shared<Shared>(log)) {}
    // Waits for a job still running at most the worker's bound.
    ~FileJob();
    FileJob(const FileJob&) = delete;
    FileJob& operator=(const FileJob&) = delete;

    // Starts `body` as `what` (the examiner's description of the job).
    // False, nothing started, while the previous job still runs.
    // `cancellable`: whether the body looks at a stop (a progress dialog
    // offers Cancel only then).
    // `workingFile`: the hidden file the body writes (workingFilePath), noted
    // in the journal (setJournal) while the job runs, so that the next start
    // finds it wherever it is if the program dies meanwhile.
    bool start(std::string what, bool cancellable, Body body, std::string workingFile = {});
    // The file that names the running job's working file; none by default.
    void setJournal(std::string path) { shared_->journal = std::move(path); }
    bool active() const { return thread_.active(); }
    void requestStop() { thread_.requestStop(); }
    bool waitFinished(int timeoutMs) { return thread_.waitFinished(timeoutMs); }

    std::string what() const;
    bool cancellable() const { return shared_->cancellable; }
    std::uint64_t bytesDone() const { return shared_->bytesDone; }
    std::uint64_t bytesTotal() const { return shared_->bytesTotal; }
    // The end of the last job (None while it runs) and its failure text.
    FileJobEnd end() const;
    std::string failure() const;

  private:
    struct Shared {
        explicit Shared(DiagnosticsLog& to) : log(to) {}
        ForwardingLog log;  // cut off from the program's when the run is left to itself
        mutable std::mutex mutex;
        std::string what;
        FileJobEnd end = FileJobEnd::None;
        std::string failure;
        std::atomic<bool> cancellable{false};
        std::atomic<std::uint64_t> bytesDone{0};
        std::atomic<std::uint64_t> bytesTotal{0};
        std::string journal;  // set before any job starts
    };

    const std::shared_ptr<Shared> shared_;
    WorkerThread thread_{"file job", shared_->log};  // last: stops before the rest goes
};

}  // namespace tarvix
