#include "app/core/main_controller.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "app/core/app_texts.h"
#include "app/core/recording_messages.h"
#include "catalogue/recording_names.h"
#include "config/config_store.h"

namespace tarvix {

MainController::MainController(MainView& view, ConfigStore& config, const MainPorts& ports,
                               const MainShared& shared)
    : view_(view),
      config_(config),
      ports_(requireAllPorts(ports)),
      playback_(shared.playback),
      geometry_(shared.geometry),
      programFolder_(shared.programFolder),
      log_(shared.log),
      nowMs_([] {
          return std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now().time_since_epoch())
              .count();
      }) {
    registerCommands();
    // The report of a backup reaches the examiner on the UI thread, also
    // when the progress dialog was closed before the copy ended.
    ports_.backup->setFinishedHandler(
        [this] { view_.postToUiThread([this] { backupFinished(); }); });
}

const MainPorts& MainController::requireAllPorts(const MainPorts& ports) {
    // Absent services are null objects, never null pointers: the controller
    // calls every port without asking.
    const void* all[] = {ports.catalogue, ports.trash,   ports.recorder, ports.preview,
                         ports.playback,  ports.sensor,  ports.phone,    ports.head,
                         ports.camera,    ports.rebuild, ports.storage,  ports.backup,
                         ports.memoTags,  ports.fileJob};
    for (const void* port : all) {
        if (!port) throw std::invalid_argument("MainController: a port is missing");
    }
    return ports;
}

void MainController::setMode(MainMode mode) {
    state_.mode = mode;
    // Leaving Recording ends the watch; entering it (a new source) starts
    // the watch afresh.
    restartHeadInputWatch();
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
    geometry_.publish(layout_.geometry());
    view_.placeControls(layout_);
}

void MainController::repaint() {
    relayout();
    applyModeLayout(state_.mode);
    switch (state_.mode) {
        case MainMode::Recording:
            if (config_.intValue(kKeySensorMode) != 0) drawPortIndicator();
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
            const RecorderPort& r = *ports_.recorder;
            const bool recording = r.active() && r.framesWritten() > 0;
            view_.drawTimeDisplay(recording ? recordingTimeDisplay(r.elapsedMs())
                                            : noRecorderTimeDisplay());
            break;
        }
        case MainMode::Review:
            view_.drawTimeDisplay(reviewTimeDisplay(playback_.framePos(), playback_.frameCount(),
                                                    config_.intValue(kKeyFps)));
            break;
        case MainMode::Ready:
        case MainMode::AllList:
            view_.drawTimeDisplay({});
            break;
    }
}

void MainController::drawBar(BarForm form) {
    const PlaybackCommand command = playback_.command();
    BarValues v{command.rangeStart, command.rangeEnd, playback_.framePos(), playback_.frameCount()};
    const auto picture = composeBar(form, v, layout_.bar.width);
    if (!picture) return;
    if (v.rangeEnd != command.rangeEnd) playback_.setRange(v.rangeStart, v.rangeEnd);
    view_.drawBar(*picture);
}

void MainController::drawFileTime(const std::string& path) {
    view_.drawFileTime(fileTimeText(path));
}

void MainController::resetReviewRange() {
    state_.barDrag = 0;
    playback_.setRange(0, layout_.bar.width);
    playback_.publishPosition(0);
}

void MainController::startRecordingWorker() {
    state_.writeFailureReported = false;
    ports_.sensor->startSerial();
    ports_.recorder->start(state_.currentId);
    restartHeadInputWatch();
}

void MainController::startCaptureFlow() {
    // Only one video worker draws at a time: a recording shown in Review
    // stops before the preview starts.
    ports_.playback->requestStop();
    ports_.playback->waitFinished(kHandOverWaitMs);
    if (!state_.previewRun) {
        ports_.sensor->startSerial();
        ports_.preview->start();
        state_.previewRun = true;
    }
    ports_.head->armHeadingReset();
    setMode(MainMode::Ready);
    if (config_.intValue(kKeySensorMode) == 0) ports_.head->setStraightAhead();

    const KeypadResult result = view_.runNewIdKeypad(0, [this] { return refusalToStart(); });
    // Both ways the preview ends by itself; the countdown waits for it. A
    // preview that hands over to a recording leaves its last picture.
    if (result.accepted) {
        state_.startCountdown = kStartCountdownTicks;
        ports_.preview->handOverToRecording();
    } else {
        ports_.preview->requestStop();
    }
    state_.previewRun = false;
    state_.currentId = result.id;
    ports_.catalogue->fillIdList(state_.currentId);
    if (result.accepted) {
        view_.clearRecordingWarning();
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
            if (!state_.writeFailureReported && ports_.recorder->writeFailed()) {
                recordingWriteFailed();
                break;
            }
            if (state_.tickCount % 2 == 0) drawTimeDisplay();
            ports_.head->applyHeadingReset();
            watchHeadInput();
            const bool oldGone = !ports_.recorder->active();
            if (state_.restartCountdown > 0 && oldGone && --state_.restartCountdown == 0) {
                discardFile(ports_.recorder->recordingPath());
                startRecordingWorker();
                ports_.head->armHeadingReset();
            }
            break;
        }
        case MainMode::Ready: {
            ports_.head->applyHeadingReset();
            const bool previewGone = !ports_.preview->active();
            if (state_.startCountdown > 0 && previewGone && --state_.startCountdown == 0) {
                startRecordingWorker();
                ports_.head->armHeadingReset();
                setMode(MainMode::Recording);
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
    RecorderPort& recorder = *ports_.recorder;
    recorder.requestStop();
    // The file is complete only once the worker has released its writer.
    const bool writerReleased = recorder.waitFinished(kHandOverWaitMs);
    resetReviewRange();
    const std::string path = recorder.recordingPath();
    // A file without a single frame is no recording, whatever its name says.
    const bool empty = recorder.framesWritten() == 0;
    state_.playPath = empty ? std::string() : path;
    if (state_.playPath.empty()) {
        // Nothing was written: Review must not show a length for it.
        playback_.publishFrameCount(0);
    } else {
        ports_.catalogue->addRecordingRow(state_.playPath, "");
        ports_.catalogue->fillIdList(state_.currentId);
        if (writerReleased) ports_.playback->showFirstFrame(state_.playPath);
    }
    setMode(MainMode::Review);
    view_.clearRecordMarks();
    drawBar(BarForm::Reset);
    if (empty) {
        dropEmptyRecording(path, recorder.problem());
    } else {
        ports_.catalogue->selectLastIdRow();
    }
}

std::string MainController::refusalToStart() {
    const RecordingStorage::Room room = ports_.storage->roomForRecording();
    if (room == RecordingStorage::Room::Enough) return {};
    const std::string folder = recordingFolder(config_, programFolder_);
    const bool missing = room == RecordingStorage::Room::NoFolder;
    log_.write(std::string("recording refused: ") +
               (missing ? "no saving folder " : "too little free space in ") + folder);
    return (missing ? kNoFolderText : kNoRoomText) + folder;
}

void MainController::recordingWriteFailed() {
    state_.writeFailureReported = true;
    const std::string text = kWriteFailedText + ports_.recorder->writeFailure() + kWriteFailedTail;
    // Over the picture at once, before the stop waits for the file to be
    // completed; it stays until the next recording starts.
    view_.showRecordingWarning(text);
    stopRecording();
    // A failure before the first stored frame has been reported by the stop
    // as "Nothing was recorded"; a second box would say the opposite.
    if (!state_.playPath.empty()) view_.showMessage(text);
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
    ports_.sensor->stopSerial();
    ports_.recorder->requestStop();
    state_.restartCountdown = kRestartCountdownTicks;
}

void MainController::stopPlaybackAndPreview() {
    ports_.playback->requestStop();
    ports_.preview->requestStop();
    state_.previewRun = false;
}

void MainController::waitForWorkers(int timeoutMs) {
    // Each wait returns as soon as its worker is gone; the bound only
    // matters for a worker stuck in a stalled camera read.
    ports_.playback->waitFinished(timeoutMs);
    ports_.preview->waitFinished(timeoutMs);
    ports_.recorder->waitFinished(timeoutMs);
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
    ports_.recorder->requestStop();
    waitForWorkers(kHandOverWaitMs);
    view_.closeWindow();
}

void MainController::endBySignal() {
    // A recording waiting for its restart was already given up by the
    // examiner; the shutdown discards it as before.
    if (state_.mode == MainMode::Recording && state_.restartCountdown == 0) stopRecording();
    quit();
}

void MainController::closeBox() {
    ports_.playback->requestStop();
    ports_.recorder->requestStop();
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
