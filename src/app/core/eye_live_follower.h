#pragma once
#include <optional>
#include <string>

#include "eye/live_eye_tracker.h"

namespace tarvix {

// What the eye-movement window follows of a recording going on, without Qt
// and without ever waiting on its thread: the live trace starts with a
// recording, its snapshots are handed over, and it stops when the
// recording ends, which the window answers with the analysis of the file.
//
// The rules, one tick at a time:
// 1. A recording seen (another than the one followed): the live trace is
//    due (Started); it starts at the first tick that finds the last run
//    ended, never by waiting for it.
// 2. A snapshot published since the last tick is handed over (Snapshot).
// 3. The recording followed has ended: the live trace is asked to stop
//    (Ended, with the file's path).
// 4. The window closed: the live trace stops; a recording still going on
//    is followed afresh when the window is shown again.
class EyeLiveFollower {
  public:
    enum class Event { None, Started, Snapshot, Ended };
    struct Step {
        Event event = Event::None;
        std::optional<LiveEyeSnapshot> snapshot;  // with Snapshot
        std::string path;                         // with Started and Ended
    };

    explicit EyeLiveFollower(LiveEyeTracker& tracker) : tracker_(tracker) {}

    // `recording`: the file of the recording going on, nothing when none.
    Step tick(const std::optional<std::string>& recording);
    void windowClosed();

    // The recording followed, empty for none.
    const std::string& path() const { return path_; }
    // The live trace of `path` runs (the last run has ended and this one
    // started).
    bool tracing() const { return !path_.empty() && !due_; }

  private:
    LiveEyeTracker& tracker_;
    std::string path_;
    bool due_ = false;  // path_ waits for the last run to end before the trace starts
};

}  // namespace tarvix
