// The capture flow: from the preview with the ID keypad through the
// recording to its stop, and the video workers' ends.
#include "app/core/main_recording.h"

#include <filesystem>

#include "app/core/app_texts.h"
#include "app/core/display_texts.h"
#include "app/core/recording_messages.h"
#include "app/core/recording_trash.h"
#include "catalogue/recording_names.h"
#include "config/config_store.h"
#include "config/settings.h"
#include "video/camera_source.h"

namespace tarvix {

bool RecordingFlow::startRecordingWorker() {
    c_.state.writeFailureReported = false;
    p_.sensor.startSerial();
    if (!p_.recorder.start(c_.state.currentId)) {
        recordingNotStarted();
        return false;
    }
    headInput_.restartWatch();
    return true;
}

void RecordingFlow::recordingNotStarted() {
    c_.log.warn("record", "recording not started: the last recording's worker still runs");
    p_.sensor.stopSerial();
    c_.view.stopMainTimer();
    // The preview's last picture must not stay on screen looking live.
    c_.view.fillPictureWhite();
    c_.changeMode(ModeEvent::RecordingNotStarted);
    c_.view.showMessage(kRecordingNotStartedText);
}

void RecordingFlow::startCaptureFlow() {
    MainState& s = c_.state;
    // Only one video worker draws at a time: a recording shown in Review
    // stops before the preview starts.
    review_.stopPlayback();
    if (!s.previewRun) {
        p_.sensor.startSerial();
        if (p_.preview.start()) {
            s.previewRun = true;
        } else {
            c_.log.warn("camera", "preview not started: the last camera reader still runs");
            c_.view.showMessage(kPreviewNotStartedText);
        }
    }
    p_.head.armHeadingReset();
    c_.changeMode(ModeEvent::CaptureFlowStarts);
    if (sensorMode(c_.config).is(SensorMode::Manual)) p_.head.setStraightAhead();

    const KeypadResult result = c_.view.runNewIdKeypad(0, [this] { return refusalToStart(); });
    // Both ways the preview ends by itself; the countdown waits for it. A
    // preview that hands over to a recording leaves its last picture.
    if (result.accepted) {
        s.startCountdown = kStartCountdownTicks;
        p_.preview.handOverToRecording();
    } else {
        p_.preview.requestStop();
    }
    s.previewRun = false;
    s.currentId = result.id;
    p_.catalogue.fillIdList(s.currentId);
    if (result.accepted) {
        c_.view.clearRecordingWarning();
        c_.view.startMainTimer();
        review_.resetRange();
        c_.config.setText(kKeyIdHistory,
                          rememberId(c_.config.text(kKeyIdHistory), eightDigitId(s.currentId)));
    } else {
        c_.view.drawNumberBox(ControlId::IdDisplay, s.currentId);
        c_.changeMode(ModeEvent::KeypadCancelled);
    }
}

void RecordingFlow::drawRecordingTime() {
    // The time counts only while a recorder runs and has put frames into its
    // file: a camera that does not deliver shows "--:--" at once, not a
    // count that looks like a recording.
    const bool recording = p_.recorder.active() && p_.recorder.framesWritten() > 0;
    c_.view.drawTimeDisplay(recording ? recordingTimeDisplay(p_.recorder.elapsedMs())
                                      : noRecorderTimeDisplay());
}

void RecordingFlow::tickRecording() {
    MainState& s = c_.state;
    if (!s.writeFailureReported && p_.recorder.writeFailed()) {
        recordingWriteFailed();
        return;
    }
    if (s.tickCount % 2 == 0) drawRecordingTime();
    p_.head.applyHeadingReset();
    headInput_.watch();
    const bool oldGone = !p_.recorder.active();
    if (s.restartCountdown > 0 && oldGone && --s.restartCountdown == 0) {
        discardFile(p_.recorder.recordingPath());
        if (startRecordingWorker()) p_.head.armHeadingReset();
    }
}

void RecordingFlow::tickReady() {
    MainState& s = c_.state;
    p_.head.applyHeadingReset();
    const bool previewGone = !p_.preview.active();
    if (s.startCountdown > 0 && previewGone && --s.startCountdown == 0) {
        if (!startRecordingWorker()) return;
        p_.head.armHeadingReset();
        c_.changeMode(ModeEvent::RecordingStarts);
    }
}

void RecordingFlow::stopRecording() {
    MainState& s = c_.state;
    RecorderPort& recorder = p_.recorder;
    recorder.requestStop();
    // The file is complete only once the worker has released its writer.
    const bool writerReleased = recorder.waitFinished(kHandOverWaitMs);
    review_.resetRange();
    const std::string path = recorder.recordingPath();
    // A file without a single frame is no recording, whatever its name says.
    const bool empty = recorder.framesWritten() == 0;
    s.playPath = empty ? std::string() : path;
    if (s.playPath.empty()) {
        // Nothing was written: Review must not show a length for it.
        c_.playback.publishFrameCount(0);
    } else {
        p_.catalogue.addRecordingRow(s.playPath, "");
        p_.catalogue.fillIdList(s.currentId);
        if (writerReleased) p_.playback.showFirstFrame(s.playPath);
    }
    c_.changeMode(ModeEvent::RecordingStops);
    c_.view.clearRecordMarks();
    review_.drawBar(BarForm::Reset);
    if (empty) {
        dropEmptyRecording(path, recorder.problem());
    } else {
        p_.catalogue.selectLastIdRow();
    }
}

std::string RecordingFlow::refusalToStart() {
    const RecordingStorage::Room room = p_.storage.roomForRecording();
    if (room == RecordingStorage::Room::Enough) return {};
    const std::string folder = recordingFolder(c_.config, c_.programFolder);
    const bool missing = room == RecordingStorage::Room::NoFolder;
    c_.log.warn("record", std::string("recording refused: ") +
                              (missing ? "no saving folder " : "too little free space in ") +
                              folder);
    return (missing ? kNoFolderText : kNoRoomText) + folder;
}

void RecordingFlow::recordingWriteFailed() {
    c_.state.writeFailureReported = true;
    const std::string text = kWriteFailedText + p_.recorder.writeFailure() + kWriteFailedTail;
    // Over the picture at once, before the stop waits for the file to be
    // completed; it stays until the next recording starts.
    c_.view.showRecordingWarning(text);
    stopRecording();
    // A failure before the first stored frame has been reported by the stop
    // as "Nothing was recorded"; a second box would say the opposite.
    if (!c_.state.playPath.empty()) c_.view.showMessage(text);
}

void RecordingFlow::dropEmptyRecording(const std::string& path, RecordingProblem problem) {
    discardFile(path);
    // The live picture of a recording that wrote nothing must not stay on
    // screen looking like one.
    c_.view.fillPictureWhite();
    c_.view.showMessage(emptyRecordingMessage(problem));
}

void RecordingFlow::recordingReachedItsLimit() {
    // Posted from the worker: by now the examiner may have stopped or
    // restarted the recording, and then nothing is left to do.
    if (c_.state.mode == MainMode::Recording && c_.state.restartCountdown == 0) stopRecording();
}

void RecordingFlow::restartRecording() {
    // Only a running recording can be restarted; a click posted by a double
    // Space may arrive after the recording was stopped.
    if (c_.state.mode != MainMode::Recording) return;
    review_.resetRange();
    p_.sensor.stopSerial();
    p_.recorder.requestStop();
    c_.state.restartCountdown = kRestartCountdownTicks;
}

void RecordingFlow::cameraChosen(int command) {
    const std::optional<bool> takesEffectNow =
        chooseCamera(c_.config, command, c_.state.mode == MainMode::Review);
    // Only a running recording switches at once: it restarts on the new
    // camera. In Ready and the whole list no recorder runs, and a restart
    // left armed there would later throw away the next recording; a running
    // preview keeps its camera until it starts again.
    if (takesEffectNow.value_or(false) && c_.state.mode == MainMode::Recording) {
        review_.resetRange();
        p_.recorder.requestStop();
        c_.state.restartCountdown = kRestartCountdownTicks;
    }
}

void RecordingFlow::stopVideoWorkers(bool recorderToo) {
    p_.playback.requestStop();
    p_.preview.requestStop();
    c_.state.previewRun = false;
    if (recorderToo) p_.recorder.requestStop();
}

void RecordingFlow::waitForVideoWorkers(int timeoutMs) {
    // Each wait returns as soon as its worker is gone; the bound only
    // matters for a worker stuck in a stalled camera read.
    p_.playback.waitFinished(timeoutMs);
    p_.preview.waitFinished(timeoutMs);
    p_.recorder.waitFinished(timeoutMs);
}

void RecordingFlow::quit() {
    stopVideoWorkers(true);
    waitForVideoWorkers(kHandOverWaitMs);
    c_.view.closeWindow();
}

void RecordingFlow::endBySignal() {
    // A recording waiting for its restart was already given up by the
    // examiner; the shutdown discards it as before.
    if (c_.state.mode == MainMode::Recording && c_.state.restartCountdown == 0) stopRecording();
    quit();
}

void RecordingFlow::closeBox() {
    p_.playback.requestStop();
    p_.recorder.requestStop();
}

void RecordingFlow::discardUnstoppedRecording() {
    if (c_.state.mode == MainMode::Recording) discardFile(p_.recorder.recordingPath());
}

void RecordingFlow::discardFile(const std::string& path) {
    // A path that cannot be checked counts as absent: there is nothing the
    // examiner could be told about, and shutdown must go on to the saves.
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return;
    if (!trashRecording(p_.trash, path, c_.log)) c_.view.showMessage(kTrashFailedText + path);
}

}  // namespace tarvix
