#include "app/core/eye_review_follower.h"

namespace tarvix {

EyeReviewFollower::Step EyeReviewFollower::tick(
    const std::optional<MainController::ReviewPosition>& review) {
    Step step;
    if (!review && !recorded_) {
        if (abandon()) step.event = Event::Abandoned;
        return step;
    }
    if (review) recorded_ = false;  // Review's recording is followed from now on
    if (review && !review->path.empty() && review->path != path_) {
        worker_.requestStop();
        path_ = review->path;
        due_ = true;
        running_ = false;
        step.event = Event::Switched;
    }
    if (due_) {
        // A stopped run leaves no result; one that ended just before the
        // stop is of another recording and is dropped below.
        if (worker_.active()) return step;
        worker_.takeResult();
        if (worker_.start(path_)) {
            due_ = false;
            running_ = true;
            if (step.event == Event::None) step.event = Event::Started;
        }
        return step;
    }
    if (auto result = worker_.takeResult()) {
        if (running_ && result->path == path_) {
            running_ = false;
            step.event = Event::Finished;
            step.result = std::move(result);
        }
    }
    return step;
}

bool EyeReviewFollower::windowClosed() {
    return abandon();
}

void EyeReviewFollower::followRecorded(const std::string& path) {
    worker_.requestStop();
    path_ = path;
    due_ = true;
    running_ = false;
    recorded_ = true;
}

bool EyeReviewFollower::recordingGoesOn() {
    const bool abandoned = abandon();
    // The window shows the live trace now: whatever Review shows next is
    // analysed afresh.
    path_.clear();
    return abandoned;
}

bool EyeReviewFollower::abandon() {
    recorded_ = false;
    if (!analysing()) return false;
    worker_.requestStop();
    path_.clear();  // analysed afresh when Review shows it again
    due_ = running_ = false;
    return true;
}

}  // namespace tarvix
