// Review: playback of the shown recording, the position bar, and what the
// three lists and the ID list button do.
#include "app/core/main_review.h"

#include <algorithm>
#include <filesystem>

#include "app/core/app_texts.h"
#include "catalogue/catalogue_row.h"
#include "config/config_store.h"
#include "config/settings.h"
#include "video/playback_math.h"

namespace tarvix {
namespace {

// A folder or other non-regular file counts as missing too. The empty path is answered without
// asking the file system.
bool fileExists(const std::string& path) {
    std::error_code ec;  // a path that cannot be checked counts as missing
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// Collects the state into one ToggleInput and leaves the decision to the free function of the same
// name; the switch only carries it out.
void ReviewController::togglePlay() {
    MainState& s = c_.state;
    PlaybackControl& pc = c_.playback;
    ToggleInput in;
    in.inReview = s.mode == MainMode::Review;
    in.inAllList = s.mode == MainMode::AllList;
    in.workerRunning = playback_.active();
    in.paused = pc.command().paused;
    in.playPath = s.playPath;
    in.playPathExists = fileExists(s.playPath);
    in.selectedPath = s.selectedPath;
    // The namespace must be written out: inside the class a plain togglePlay finds this member,
    // which takes no argument.
    switch (tarvix::togglePlay(in)) {
        case ToggleAction::None:
            return;
        case ToggleAction::Pause:
            pc.hold(pauseTarget(pc.framePos(), pc.frameCount()));
            return;
        case ToggleAction::Resume:
            pc.setPaused(false);
            return;
        case ToggleAction::OpenSelected:
            c_.changeMode(ModeEvent::ReviewOpens);
            s.playPath = s.selectedPath;
            // Another recording is opened, so the range set for the previous one must not carry
            // over. Start below replays the same playPath and keeps the range.
            pc.setRange(0, c_.layout.bar.width);
            startPlayback();
            return;
        case ToggleAction::Start:
            startPlayback();
            return;
    }
}

// Plays whatever playPath names, so callers set it first. If the old worker outlasts the bounded
// wait, the start is refused and startPlaybackWorker reports it.
void ReviewController::startPlayback() {
    c_.state.barDrag = kBarDragNone;
    // Before the worker starts: the bar shows the start, then the worker
    // publishes its own positions.
    stopPlayback();
    c_.playback.publishPosition(0);
    drawBar(BarForm::Normal);
    // A hold left by a bar press or a step would otherwise carry over and keep the new playback
    // standing still.
    c_.playback.setPaused(false);
    startPlaybackWorker();
    drawFileTime(c_.state.playPath);
}

// Tells the user about a refusal itself, so the callers here need not look at the result. The main
// timer is started only after a successful start.
bool ReviewController::startPlaybackWorker() {
    if (!playback_.start(c_.state.playPath)) {
        c_.log.warn("playback",
                    "playback not started, the last one still runs: " + c_.state.playPath);
        c_.view.showMessage(kPlaybackNotStartedText);
        return false;
    }
    // The timer keeps the bar and the time moving with the playback.
    c_.view.startMainTimer();
    return true;
}

void ReviewController::stopPlayback() {
    playback_.requestStop();
    playback_.waitFinished(kHandOverWaitMs);
}

// The toggle comes first because it starts a worker, or opens the selected row in AllList, when
// none is running. Whether it started, paused or resumed, the hold after it fixes the playback at
// the target frame.
void ReviewController::stepFrames(int step) {
    togglePlay();
    PlaybackControl& pc = c_.playback;
    pc.hold(stepTarget(pc.framePos(), step, pc.frameCount()));
}

// Integer division: with 1255 frames a tenth is 125, so 3 tenths step 375 frames and -2 step back
// 250. Below 10 frames the step is 0.
void ReviewController::stepTenths(int tenths) {
    // The tenth of the recording as the playback knows it before the step
    // starts anything.
    stepFrames(tenths * (c_.playback.frameCount() / 10));
}

void ReviewController::pressOnBar(int v) {
    PlaybackControl& pc = c_.playback;
    const PlaybackCommand command = pc.command();
    const BarPress press =
        barPress(v, command.rangeStart, command.rangeEnd, pc.frameCount(), c_.layout.bar.width);
    // The kind of drag and its offset are kept in the shared state because dragOnBar needs them
    // for the moves that follow. The press itself changes the seek target, not the range.
    c_.state.barDrag = press.drag;
    c_.state.dragOffset = press.dragOffset;
    // Held before the worker starts, so it never runs ahead of the press.
    pc.hold(press.seekTarget);
    if (!playback_.active() && fileExists(c_.state.playPath)) startPlaybackWorker();
    drawBar(BarForm::Normal);
}

void ReviewController::dragOnBar(int v) {
    MainState& s = c_.state;
    PlaybackControl& pc = c_.playback;
    const PlaybackCommand command = pc.command();
    const BarDragStep step = barDragTo(s.barDrag, v, s.dragOffset, command.rangeStart,
                                       command.rangeEnd, pc.frameCount(), c_.layout.bar.width);
    s.barDrag = step.drag;
    if (v < 0) return;  // the pointer left the bar band: the drag ends, nothing moves
    // Target and range go in through one change; separate calls would leave a moment when the new
    // range stood beside the old target. The paused flag is left as it was.
    pc.change([&](PlaybackCommand& next) {
        next.seekTarget = step.seekTarget;
        next.rangeStart = step.rangeStart;
        next.rangeEnd = step.rangeEnd;
    });
    drawBar(BarForm::Normal);
}

// The range is held in bar units, 0 to the bar's width, and converted to frames here. playPath is
// empty after, for example, a recording that stopped without a single frame.
std::optional<ReviewPosition> ReviewController::reviewPosition() const {
    if (c_.state.mode != MainMode::Review || c_.state.playPath.empty()) return std::nullopt;
    const PlaybackCommand command = c_.playback.command();
    const int width = c_.layout.bar.width;
    ReviewPosition p;
    p.path = c_.state.playPath;
    p.frame = c_.playback.framePos();
    p.frameCount = c_.playback.frameCount();
    p.rangeFirst = frameOfBar(command.rangeStart, p.frameCount, width);
    p.rangeLast = rangeEndFrame(command.rangeEnd, p.frameCount, width);
    return p;
}

void ReviewController::seekToFrame(int frame) {
    if (c_.state.mode != MainMode::Review) return;
    // With 100 frames, 250 becomes 99 and -5 becomes 0. The inner max keeps the upper bound at 0
    // for an empty recording, since std::clamp needs a lower bound no greater than the upper.
    c_.playback.hold(std::clamp(frame, 0, std::max(0, c_.playback.frameCount() - 1)));
    if (!playback_.active() && fileExists(c_.state.playPath)) startPlaybackWorker();
    drawBar(BarForm::Normal);
}

void ReviewController::listRowSelected(CatalogueListKind list, int row) {
    const std::string path = catalogue_.rowPath(list, row);
    applyListAction(onRowSelected(list, c_.state.mode == MainMode::Recording, path));
}

// The row only tells whether one was hit; the recording comes from selectedPath, so the selection
// must have been handled before the double-click.
void ReviewController::listDoubleClicked(CatalogueListKind list, int row) {
    const MainState& s = c_.state;
    applyListAction(onRowDoubleClicked(list, s.mode == MainMode::Review, row >= 0, s.selectedPath,
                                       fileExists(s.selectedPath), fileExists(s.playPath)));
}

void ReviewController::idListButton() {
    applyListAction(onIdListButton());
}

// The order of the steps matters: paths and ID are stored before the steps that read them, workers
// stop before positions are reset, and Review is entered before the time is drawn, which would be
// blank in another mode. Unset values leave the state unchanged.
void ReviewController::applyListAction(const ListAction& a) {
    MainState& s = c_.state;
    if (a.selectedPath) s.selectedPath = *a.selectedPath;
    if (a.currentId) s.currentId = *a.currentId;
    if (a.fillIdList) catalogue_.fillIdList(s.currentId);
    if (a.playPath) s.playPath = *a.playPath;
    // Stopped workers are waited for: the last picture of the old one must
    // not land over the still shown next.
    if (a.stopPlayback) stopPlayback();
    if (a.stopPreview) {
        preview_.requestStop();
        preview_.waitFinished(kHandOverWaitMs);
        // startCaptureFlow starts a preview only while this is false.
        s.previewRun = false;
    }
    if (a.resetRange) {
        c_.playback.setRange(0, c_.layout.bar.width);
        c_.playback.publishPosition(0);
    }
    if (a.resetReview) {
        s.barDrag = kBarDragNone;
        c_.playback.setPaused(false);
    }
    // Must come before startPlayback, which starts this timer again for the new playback.
    if (a.stopMainTimer) c_.view.stopMainTimer();
    if (a.drawFullBar) drawBar(BarForm::Reset);
    if (a.enterReview) c_.changeMode(ModeEvent::ReviewOpens);
    if (a.showStill) playback_.showFirstFrame(s.playPath);
    if (a.startPlayback) startPlayback();
    if (a.redrawTimeDigits) drawTimeDisplay();
    if (a.redrawLabel) drawFileTime(s.playPath);
    if (a.clearWithButtonFace) c_.view.clearToButtonFace(*a.clearWithButtonFace);
}

void ReviewController::tick() {
    drawBar(BarForm::Normal);
    drawTimeDisplay();
}

void ReviewController::drawBar(BarForm form) {
    PlaybackControl& pc = c_.playback;
    const PlaybackCommand command = pc.command();
    BarValues v{command.rangeStart, command.rangeEnd, pc.framePos(), pc.frameCount()};
    const auto picture = composeBar(form, v, c_.layout.bar.width);
    if (!picture) return;
    // composeBar may adjust the values it is given. A changed range end is written back so that
    // playback and later presses use the range the bar shows.
    if (v.rangeEnd != command.rangeEnd) pc.setRange(v.rangeStart, v.rangeEnd);
    c_.view.drawBar(*picture);
}

void ReviewController::drawTimeDisplay() {
    if (c_.state.mode != MainMode::Review) {
        c_.view.drawTimeDisplay({});
        return;
    }
    c_.view.drawTimeDisplay(reviewTimeDisplay(c_.playback.framePos(), c_.playback.frameCount(),
                                              framesPerSecond(c_.config)));
}

void ReviewController::drawFileTime(const std::string& path) {
    c_.view.drawFileTime(fileTimeText(path));
}

// Sets values only; the bar on screen stays as it is until a drawBar, which showAfresh calls next.
void ReviewController::resetRange() {
    c_.state.barDrag = 0;
    c_.playback.setRange(0, c_.layout.bar.width);
    c_.playback.publishPosition(0);
}

// Shows a still and starts no playback. It neither stops a running worker nor changes the mode.
void ReviewController::showAfresh(const std::string& path) {
    c_.state.playPath = path;
    resetRange();
    drawBar(BarForm::Reset);
    playback_.showFirstFrame(path);
    drawFileTime(path);
}

}  // namespace tarvix
