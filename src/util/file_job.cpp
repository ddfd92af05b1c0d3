#include "util/file_job.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "util/atomic_file.h"

namespace tarvix {

std::string defaultFileJobJournal() {
    return (std::filesystem::path(defaultLogPath()).parent_path() / "file-job-working-file")
        .string();
}

void FileJob::Run::setProgress(std::uint64_t done, std::uint64_t total) {
    shared_.bytesTotal = total;
    shared_.bytesDone = done;
}

bool FileJob::start(std::string what, bool cancellable, Body body, std::string workingFile) {
    if (thread_.active()) return false;
    const bool noted = !shared_->journal.empty() && !workingFile.empty();
    if (noted && !writeFileAtomically(shared_->journal, workingFile + "\n")) {
        // The job still runs: only a crash during it would leave its file unfound.
        shared_->log.warn("file", "the working file could not be noted in " + shared_->journal);
    }
    {
        std::lock_guard lock(shared_->mutex);
        shared_->what = std::move(what);
        shared_->end = FileJobEnd::None;
        shared_->failure.clear();
    }
    shared_->cancellable = cancellable;
    shared_->bytesDone = 0;
    shared_->bytesTotal = 0;
    // The run holds the state, never this object.
    return thread_.start(
        [shared = shared_, stop = thread_.stopFlag(), body = std::move(body), noted] {
            const auto began = std::chrono::steady_clock::now();
            Run run(*shared, stop);
            std::string failure;
            try {
                failure = body(run);
            } catch (const std::exception& error) {
                failure = error.what();
            }
            // The body has renamed or removed its working file, whatever its end.
            if (noted) ::unlink(shared->journal.c_str());
            const long ms = long(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - began)
                                     .count());
            std::lock_guard lock(shared->mutex);
            if (failure.empty()) {
                shared->end = FileJobEnd::Complete;
                shared->log.info("file", shared->what + ": done in " + std::to_string(ms) + " ms");
            } else {
                shared->end = stop() ? FileJobEnd::Cancelled : FileJobEnd::Failed;
                shared->failure = failure;
                if (shared->end == FileJobEnd::Cancelled) {
                    shared->log.info("file", shared->what + ": cancelled, nothing changed");
                } else {
                    shared->log.warn("file", shared->what + ": failed: " + failure);
                }
            }
        });
}

FileJob::~FileJob() {
    thread_.requestStop();
    if (thread_.waitFinished(WorkerThread::kStopBoundMs)) return;
    // Left to end by itself (the worker logs that); its last line must not
    // reach a log that may be gone by then.
    thread_.abandon();
    shared_->log.cutOff();
}

std::string FileJob::what() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->what;
}

FileJobEnd FileJob::end() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->end;
}

std::string FileJob::failure() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->failure;
}

}  // namespace tarvix
