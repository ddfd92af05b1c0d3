#include "util/file_job.h"

namespace tarvix {

bool FileJob::start(std::string what, bool cancellable, Body body) {
    if (thread_.active()) return false;
    {
        std::lock_guard lock(mutex_);
        what_ = std::move(what);
        end_ = FileJobEnd::None;
        failure_.clear();
    }
    cancellable_ = cancellable;
    bytesDone_ = 0;
    bytesTotal_ = 0;
    return thread_.start([this, body = std::move(body)] {
        Run run(*this);
        std::string failure;
        try {
            failure = body(run);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        std::lock_guard lock(mutex_);
        if (failure.empty()) {
            end_ = FileJobEnd::Complete;
        } else {
            end_ = thread_.stopRequested() ? FileJobEnd::Cancelled : FileJobEnd::Failed;
            failure_ = failure;
        }
    });
}

std::string FileJob::what() const {
    std::lock_guard lock(mutex_);
    return what_;
}

FileJobEnd FileJob::end() const {
    std::lock_guard lock(mutex_);
    return end_;
}

std::string FileJob::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

}  // namespace tarvix
