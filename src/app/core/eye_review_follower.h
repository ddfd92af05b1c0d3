#pragma once
#include <optional>
#include <string>

#include "app/core/main_controller.h"
#include "eye/eye_analysis_worker.h"

namespace tarvix {

// What the eye-movement window follows of Review, without Qt and without
// ever waiting on its thread: which recording to analyse, when an analysis
// gives way, and when the next one starts.
//
// The rules, one tick at a time:
// 1. Outside Review a recording may start, which must not share the
//    machine with an analysis: an analysis still running is stopped
//    (Abandoned; a finished one stays shown).
// 2. Review showing another recording: the running analysis is asked to
//    stop and the new one is due (Switched). It starts at the first tick
//    that finds the worker ended, never by waiting for it.
// 3. A finished analysis of the recording followed is handed over once
//    (Finished); one of a recording no longer followed is dropped.
// 4. The window closed: as 1, and the recording is analysed afresh when
//    asked for again.
// 5. A recording the window followed live has ended: its file is analysed
//    even outside Review (rule 1 does not stop it), until Review shows
//    another recording, the window is closed or the next recording starts.
class EyeReviewFollower {
  public:
    enum class Event { None, Switched, Started, Abandoned, Finished };
    struct Step {
        Event event = Event::None;
        std::optional<EyeAnalysisWorker::Result> result;  // with Finished
    };

    explicit EyeReviewFollower(EyeAnalysisWorker& worker) : worker_(worker) {}

    // `review` is Review's position, nothing outside Review.
    Step tick(const std::optional<MainController::ReviewPosition>& review);
    // The window was closed (rule 4); true when an analysis was abandoned.
    bool windowClosed();
    // Rule 5: the file of the recording just ended is due.
    void followRecorded(const std::string& path);
    // A recording is going on, shown live by the window: nothing is
    // analysed beside it (rules 1 and 5) and nothing of Review's stays
    // followed; true when an analysis was abandoned.
    bool recordingGoesOn();

    // The recording followed (being analysed or shown), empty for none.
    const std::string& path() const { return path_; }
    bool analysing() const { return due_ || running_; }

  private:
    bool abandon();

    EyeAnalysisWorker& worker_;
    std::string path_;
    bool due_ = false;       // path_ waits for the worker to end before it starts
    bool running_ = false;   // path_ is being analysed
    bool recorded_ = false;  // path_ is the recording just ended (rule 5)
};

}  // namespace tarvix
