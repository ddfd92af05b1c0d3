// Review: playback of the shown recording, the position bar, and what the
// three lists and the ID list button do.
#include <algorithm>
#include <filesystem>

#include "app/core/app_texts.h"
#include "app/core/main_controller.h"
#include "catalogue/catalogue_row.h"
#include "video/playback_math.h"

namespace tarvix {
namespace {

bool fileExists(const std::string& path) {
    std::error_code ec;  // a path that cannot be checked counts as missing
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

void MainController::togglePlay() {
    PlaybackControl& pc = playback_;
    ToggleInput in;
    in.inReview = state_.mode == MainMode::Review;
    in.inAllList = state_.mode == MainMode::AllList;
    in.workerRunning = ports_.playback->active();
    in.paused = pc.command().paused;
    in.playPath = state_.playPath;
    in.playPathExists = fileExists(state_.playPath);
    in.selectedPath = state_.selectedPath;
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
            setMode(MainMode::Review);
            state_.playPath = state_.selectedPath;
            pc.setRange(0, layout_.bar.width);
            startPlayback();
            return;
        case ToggleAction::Start:
            startPlayback();
            return;
    }
}

void MainController::startPlayback() {
    state_.barDrag = kBarDragNone;
    // Before the worker starts: the bar shows the start, then the worker
    // publishes its own positions.
    ports_.playback->requestStop();
    ports_.playback->waitFinished(kHandOverWaitMs);
    playback_.publishPosition(0);
    drawBar(BarForm::Normal);
    playback_.setPaused(false);
    ports_.playback->start(state_.playPath);
    // The timer keeps the bar and the time moving with the playback.
    view_.startMainTimer();
    drawFileTime(state_.playPath);
}

void MainController::stepFrames(int step) {
    togglePlay();
    playback_.hold(stepTarget(playback_.framePos(), step, playback_.frameCount()));
}

void MainController::pressOnBar(int v) {
    const PlaybackCommand command = playback_.command();
    const BarPress press = barPress(v, command.rangeStart, command.rangeEnd, playback_.frameCount(),
                                    layout_.bar.width);
    state_.barDrag = press.drag;
    state_.dragOffset = press.dragOffset;
    // Held before the worker starts, so it never runs ahead of the press.
    playback_.hold(press.seekTarget);
    if (!ports_.playback->active() && fileExists(state_.playPath)) {
        ports_.playback->start(state_.playPath);
        view_.startMainTimer();
    }
    drawBar(BarForm::Normal);
}

std::optional<MainController::ReviewPosition> MainController::reviewPosition() const {
    if (state_.mode != MainMode::Review || state_.playPath.empty()) return std::nullopt;
    const PlaybackCommand command = playback_.command();
    ReviewPosition p;
    p.path = state_.playPath;
    p.frame = playback_.framePos();
    p.frameCount = playback_.frameCount();
    p.rangeFirst = frameOfBar(command.rangeStart, p.frameCount, layout_.bar.width);
    p.rangeLast = rangeEndFrame(command.rangeEnd, p.frameCount, layout_.bar.width);
    return p;
}

void MainController::seekToFrame(int frame) {
    if (state_.mode != MainMode::Review) return;
    playback_.hold(std::clamp(frame, 0, std::max(0, playback_.frameCount() - 1)));
    if (!ports_.playback->active() && fileExists(state_.playPath)) {
        ports_.playback->start(state_.playPath);
        view_.startMainTimer();
    }
    drawBar(BarForm::Normal);
}

void MainController::listRowSelected(CatalogueListKind list, int row) {
    const std::string path = ports_.catalogue->rowPath(list, row);
    applyListAction(onRowSelected(list, state_.mode == MainMode::Recording, path));
}

void MainController::listDoubleClicked(CatalogueListKind list, int row) {
    applyListAction(onRowDoubleClicked(list, state_.mode == MainMode::Review, row >= 0,
                                       state_.selectedPath, fileExists(state_.selectedPath),
                                       fileExists(state_.playPath)));
}

void MainController::idListButton() {
    applyListAction(onIdListButton());
}

void MainController::applyListAction(const ListAction& a) {
    if (a.selectedPath) state_.selectedPath = *a.selectedPath;
    if (a.currentId) state_.currentId = *a.currentId;
    if (a.fillIdList) ports_.catalogue->fillIdList(state_.currentId);
    if (a.playPath) state_.playPath = *a.playPath;
    // Stopped workers are waited for: the last picture of the old one must
    // not land over the still shown next.
    if (a.stopPlayback) {
        ports_.playback->requestStop();
        ports_.playback->waitFinished(kHandOverWaitMs);
    }
    if (a.stopPreview) {
        ports_.preview->requestStop();
        ports_.preview->waitFinished(kHandOverWaitMs);
        state_.previewRun = false;
    }
    if (a.resetRange) {
        playback_.setRange(0, layout_.bar.width);
        playback_.publishPosition(0);
    }
    if (a.resetReview) {
        state_.barDrag = kBarDragNone;
        playback_.setPaused(false);
    }
    if (a.stopMainTimer) view_.stopMainTimer();
    if (a.drawFullBar) drawBar(BarForm::Reset);
    if (a.enterReview) setMode(MainMode::Review);
    if (a.showStill) ports_.playback->showFirstFrame(state_.playPath);
    if (a.startPlayback) startPlayback();
    if (a.redrawTimeDigits) drawTimeDisplay();
    if (a.redrawLabel) drawFileTime(state_.playPath);
    if (a.clearWithButtonFace) view_.clearToButtonFace(*a.clearWithButtonFace);
}

void MainController::catalogueCountChanged(int rows) {
    view_.drawNumberBox(ControlId::CountDisplay, rows);
}

void MainController::catalogueSaveFailed() {
    log_.write("catalogue could not be written: " + programFolder_.get() + "/" +
               kCatalogueFileName);
    // Every change tries again; the examiner is told once, not at every row.
    if (state_.catalogueFailureTold) return;
    state_.catalogueFailureTold = true;
    view_.showMessage(std::string(kListSaveFailedText) + kListSaveFailedMeaning);
}

}  // namespace tarvix
