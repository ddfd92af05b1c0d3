/*
 * Turns the recording named at each tick into stop and start requests to the tracker, with path_
 * and due_ carrying the state between ticks.
 */
#include "app/core/eye_live_follower.h"

namespace tarvix {

EyeLiveFollower::Step EyeLiveFollower::tick(const std::optional<std::string>& recording) {
    Step step;
    if (!recording) {
        if (path_.empty()) return step;
        tracker_.requestStop();
        step.event = Event::Ended;
        step.path = std::move(path_);
        // A moved-from string has no guaranteed value, and an empty path_ means nothing is
        // followed.
        path_.clear();
        due_ = false;
        return step;
    }
    if (*recording != path_) {
        tracker_.requestStop();
        path_ = *recording;
        due_ = true;
        step.event = Event::Started;
        step.path = path_;
    }
    if (due_) {
        if (tracker_.active()) return step;
        tracker_.takeSnapshot();  // of the last recording
        // A start that fails leaves due_ set, so the next tick tries again.
        if (tracker_.start()) due_ = false;
        return step;
    }
    if (auto snapshot = tracker_.takeSnapshot()) {
        step.event = Event::Snapshot;
        step.snapshot = std::move(snapshot);
    }
    return step;
}

void EyeLiveFollower::windowClosed() {
    tracker_.requestStop();
    path_.clear();
    due_ = false;
}

}  // namespace tarvix
