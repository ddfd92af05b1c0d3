// The file operations that may take seconds run on the file job's worker:
// the window keeps painting and the 100 ms timer keeps the workers polled
// while a recording is copied or its memo written.
//
// While a job runs the examiner's input waits and then meets the job's
// modal progress dialog, so a second edit, a delete of the same file or Quit
// from the window cannot start beside it; a start still refused (a job left
// running by a cancel or a close that timed out) is said, not ignored. When
// the program closes during a job, a job that can stop is stopped, one that
// cannot is waited for; every job writes through a hidden temporary name and
// renames at its end, so neither leaves half a file or touches the original.
#include "app/core/edit_texts.h"
#include "app/core/main_edits.h"

namespace tarvix {

FileJobEnd EditsController::runFileJob(const std::string& what, bool cancellable,
                                       FileJob::Body body, const std::string& workingFile,
                                       std::string& failure) {
    FileJob& job = p_.fileJob;
    if (!job.start(what, cancellable, std::move(body), workingFile)) {
        c_.log.warn("file", "file job refused, the last one still runs: " + what);
        failure = kFileJobBusyText;
        return FileJobEnd::Failed;
    }
    c_.view.waitForFileJob(job);
    if (job.active()) {
        // Cancelled and still ending, or the window closing under it.
        job.requestStop();
        if (!job.waitFinished(kShutdownWaitMs)) {
            c_.log.warn("file", "file job still running after " + std::to_string(kShutdownWaitMs) +
                                    " ms: " + what);
            return FileJobEnd::None;
        }
    }
    failure = job.failure();
    return job.end();
}

void EditsController::requestStopFileJob() {
    p_.fileJob.requestStop();
}

void EditsController::waitForFileJob(int timeoutMs) {
    if (!p_.fileJob.waitFinished(timeoutMs)) {
        c_.log.error("file", "file job did not end in time: " + p_.fileJob.what());
    }
}

}  // namespace tarvix
