#include "app/core/main_controller.h"

#include <chrono>
#include <filesystem>

#include "app/core/app_texts.h"
#include "app/core/geometry.h"
#include "app/core/recording_messages.h"
#include "catalogue/recording_names.h"
#include "config/config_store.h"

namespace tarvix {

MainController::MainController(MainView& view, ConfigStore& config, const MainPorts& ports)
    : view_(view), config_(config), ports_(ports), nowMs_([] {
          return std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
              .count();
      }) {}

void MainController::setMode(MainMode mode) {
    state_.mode = mode;
    applyModeLayout(mode);
}

bool MainController::trimOwnerMatches() const {
    // Only recordings in a "gazou" folder carry their owner in the name the
    // way the trim expects; anything else counts as belonging to ID 0.
    const std::string& path = state_.playPath;
    int owner = 0;
    if (path.size() > 10 && path.find(kRecordingFolderName) != std::string::npos) {
        owner = parseRecordingName(fileNameOf(path));
    }
    return owner == state_.currentId;
}

void MainController::applyModeLayout(MainMode mode) {
    ModeConditions c;
    c.trimOwnerMatches = trimOwnerMatches();
    c.sensorModeHas1 = config_.textContains(kKeySensorMode, "1");
    c.sensorModeHas0 = config_.textContains(kKeySensorMode, "0");
    view_.showModeLayout(modeLayout(mode, c));
}

void MainController::relayout() {
    layout_ = layoutWindow(view_.clientWidth(), view_.clientHeight(), config_.captureWidth(),
                           config_.captureHeight());
    pictureGeometry().publish(layout_.geometry());
    view_.placeControls(layout_);
}

void MainController::repaint() {
    relayout();
    applyModeLayout(state_.mode);
    switch (state_.mode) {
        case MainMode::Recording:
            if (config_.intValue(kKeySensorMode) != 0) {
                view_.drawSensorIndicator(portDisplay(config_.intValue(kKeyComPort)));
            }
            break;
        case MainMode::Ready:
        case MainMode::AllList:
            view_.drawNumberBox(ControlId::IdDisplay, state_.currentId);
            break;
        case MainMode::Review:
            // The picture keeps the frame last shown, so it is not reloaded here.
            view_.drawNumberBox(ControlId::IdDisplay, state_.currentId);
            drawBar(BarForm::Normal);
            break;
    }
    const int rows = ports_.catalogue->rowCount();
    if (rows <= 999999) view_.drawNumberBox(ControlId::CountDisplay, rows);
}

void MainController::drawTimeDisplay() {
    switch (state_.mode) {
        case MainMode::Recording: {
            // The time counts only while a recorder runs and has put frames
            // into its file: a camera that does not deliver shows "--:--"
            // at once, not a count that looks like a recording.
            const RecorderPort* r = ports_.recorder;
            const bool recording = r && r->active() && r->framesWritten() > 0;
            view_.drawTimeDisplay(recording ? recordingTimeDisplay(r->elapsedMs())
                                            : noRecorderTimeDisplay());
            break;
        }
        case MainMode::Review:
            view_.drawTimeDisplay(reviewTimeDisplay(state_.playback.framePos.load(),
                                                    state_.playback.frameCount.load(),
                                                    config_.intValue(kKeyFps)));
            break;
        case MainMode::Ready:
        case MainMode::AllList:
            view_.drawTimeDisplay({});
            break;
    }
}

void MainController::drawBar(BarForm form) {
    PlaybackControl& pc = state_.playback;
    BarValues v{pc.rangeStart.load(), pc.rangeEnd.load(), pc.framePos.load(), pc.frameCount.load()};
    const int oldEnd = v.rangeEnd;
    const auto picture = composeBar(form, v, layout_.bar.width);
    if (!picture) return;
    if (v.rangeEnd != oldEnd) pc.rangeEnd = v.rangeEnd;
    view_.drawBar(*picture);
}

void MainController::drawFileTime(const std::string& path) {
    view_.drawFileTime(fileTimeText(path));
}

void MainController::resetReviewRange() {
    state_.barDrag = 0;
    state_.playback.rangeStart = 0;
    state_.playback.rangeEnd = layout_.bar.width;
    state_.playback.framePos = 0;
}

void MainController::startRecordingWorker() {
    if (ports_.sensor) ports_.sensor->startSerial();
    if (ports_.recorder) ports_.recorder->start(state_.currentId);
}

void MainController::startCaptureFlow() {
    // Only one video worker draws at a time: a recording shown in Review
    // stops before the preview starts.
    if (ports_.playback) {
        ports_.playback->requestStop();
        ports_.playback->waitFinished(kHandOverWaitMs);
    }
    if (!state_.previewRun) {
        if (ports_.sensor) ports_.sensor->startSerial();
        if (ports_.preview) {
            ports_.preview->start();
            state_.previewRun = true;
        }
    }
    if (ports_.head) ports_.head->armHeadingReset();
    setMode(MainMode::Ready);
    if (ports_.head && config_.intValue(kKeySensorMode) == 0) ports_.head->setStraightAhead();

    const KeypadResult result = view_.runNewIdKeypad(0);
    // Set before the preview is told to stop: as it ends it looks at the
    // countdown, and leaves its last picture for the recording that follows.
    if (result.accepted) state_.startCountdown = kStartCountdownTicks;
    // Both ways the preview ends by itself; the countdown waits for it.
    if (ports_.preview) ports_.preview->requestStop();
    state_.previewRun = false;
    state_.currentId = result.id;
    ports_.catalogue->fillIdList(state_.currentId);
    if (result.accepted) {
        view_.startMainTimer();
        resetReviewRange();
        config_.setText(kKeyIdHistory,
                        rememberId(config_.text(kKeyIdHistory), eightDigitId(state_.currentId)));
    } else {
        view_.drawNumberBox(ControlId::IdDisplay, state_.currentId);
        setMode(MainMode::Review);
    }
}

void MainController::tick() {
    ++state_.tickCount;
    switch (state_.mode) {
        case MainMode::Recording: {
            if (state_.tickCount % 2 == 0) drawTimeDisplay();
            if (ports_.head) ports_.head->applyHeadingReset();
            const bool oldGone = !ports_.recorder || !ports_.recorder->active();
            if (state_.restartCountdown > 0 && oldGone && --state_.restartCountdown == 0) {
                if (ports_.recorder) {
                    discardFile(ports_.recorder->recordingPath());
                }
                startRecordingWorker();
                if (ports_.head) ports_.head->armHeadingReset();
                if (!ports_.recorder) view_.showMessage(kNoRecorderText);
            }
            break;
        }
        case MainMode::Ready: {
            if (ports_.head) ports_.head->applyHeadingReset();
            const bool previewGone = !ports_.preview || !ports_.preview->active();
            if (state_.startCountdown > 0 && previewGone && --state_.startCountdown == 0) {
                startRecordingWorker();
                if (ports_.head) ports_.head->armHeadingReset();
                setMode(MainMode::Recording);
                // After the mode change: the message box runs its own event
                // loop, and further ticks must already see Recording.
                if (!ports_.recorder) view_.showMessage(kNoRecorderText);
            }
            break;
        }
        case MainMode::Review:
            drawBar(BarForm::Normal);
            drawTimeDisplay();
            break;
        case MainMode::AllList:
            break;
    }
}

void MainController::stopRecording() {
    RecorderPort* recorder = ports_.recorder;
    bool writerReleased = false;
    if (recorder) {
        recorder->requestStop();
        // The file is complete only once the worker has released its writer.
        writerReleased = recorder->waitFinished(kHandOverWaitMs);
    }
    resetReviewRange();
    const std::string path = recorder ? recorder->recordingPath() : std::string();
    // A file without a single frame is no recording, whatever its name says.
    const bool empty = recorder && recorder->framesWritten() == 0;
    state_.playPath = empty ? std::string() : path;
    if (state_.playPath.empty()) {
        // Nothing was written: Review must not show a length for it.
        state_.playback.frameCount = 0;
    } else {
        ports_.catalogue->addRecordingRow(state_.playPath, "");
        ports_.catalogue->fillIdList(state_.currentId);
        if (writerReleased && ports_.playback) ports_.playback->showFirstFrame(state_.playPath);
    }
    setMode(MainMode::Review);
    view_.clearRecordMarks();
    drawBar(BarForm::Reset);
    if (empty) {
        dropEmptyRecording(path, recorder->problem());
    } else {
        ports_.catalogue->selectLastIdRow();
    }
}

void MainController::dropEmptyRecording(const std::string& path, RecordingProblem problem) {
    discardFile(path);
    // The live picture of a recording that wrote nothing must not stay on
    // screen looking like one.
    view_.fillPictureWhite();
    view_.showMessage(emptyRecordingMessage(problem));
}

void MainController::recordingReachedItsLimit() {
    // Posted from the worker: by now the examiner may have stopped or
    // restarted the recording, and then nothing is left to do.
    if (state_.mode == MainMode::Recording && state_.restartCountdown == 0) stopRecording();
}

void MainController::restartRecording() {
    // Only a running recording can be restarted; a click posted by a double
    // Space may arrive after the recording was stopped.
    if (state_.mode != MainMode::Recording) return;
    resetReviewRange();
    if (ports_.sensor) ports_.sensor->stopSerial();
    if (ports_.recorder) ports_.recorder->requestStop();
    state_.restartCountdown = kRestartCountdownTicks;
}

void MainController::stopPlaybackAndPreview() {
    if (ports_.playback) ports_.playback->requestStop();
    if (ports_.preview) ports_.preview->requestStop();
    state_.previewRun = false;
}

void MainController::waitForWorkers(int timeoutMs) {
    // Each wait returns as soon as its worker is gone; the bound only
    // matters for a worker stuck in a stalled camera read.
    if (ports_.playback) ports_.playback->waitFinished(timeoutMs);
    if (ports_.preview) ports_.preview->waitFinished(timeoutMs);
    if (ports_.recorder) ports_.recorder->waitFinished(timeoutMs);
}

void MainController::wholeList() {
    stopPlaybackAndPreview();
    waitForWorkers(kHandOverWaitMs);
    view_.stopMainTimer();
    view_.fillPictureWhite();
    setMode(MainMode::AllList);
    ports_.catalogue->fillLengths();
    view_.drawNumberBox(ControlId::IdDisplay, state_.currentId);
}

void MainController::quit() {
    stopPlaybackAndPreview();
    if (ports_.recorder) ports_.recorder->requestStop();
    waitForWorkers(kHandOverWaitMs);
    view_.closeWindow();
}

void MainController::closeBox() {
    if (ports_.playback) ports_.playback->requestStop();
    if (ports_.recorder) ports_.recorder->requestStop();
}

void MainController::about() {
    view_.showAbout();
}

void MainController::discardFile(const std::string& path) {
    // A path that cannot be checked counts as absent: there is nothing the
    // examiner could be told about, and shutdown must go on to the saves.
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return;
    if (!ports_.trash->moveToTrash(path)) view_.showMessage(kTrashFailedText + path);
}

}  // namespace tarvix
