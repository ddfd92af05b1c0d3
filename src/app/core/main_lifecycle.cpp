// Start-up and shutdown of the main window, in their fixed order.
#include <filesystem>

#include "app/core/app_texts.h"
#include "app/core/main_controller.h"
#include "app/core/recording_messages.h"
#include "catalogue/recording_names.h"
#include "config/config_store.h"
#include "config/program_folder.h"

namespace tarvix {

bool MainController::onCreate() {
    if (config_.load() == ConfigLoadResult::Damaged) {
        view_.showMessage(configLoadDamagedMessage());
        return false;
    }
    state_.mode = MainMode::Ready;
    ports_.head->setDirection(config_.intValue(kKeyDirection));
    if (config_.textContains(kKeySensorMode, "1")) checkBoardPortAtStartUp();
    return true;
}

void MainController::onInitDialog() {
    view_.setTitleAndIcon(kWindowTitle);
    ports_.camera->applyStartupOffset();
    programFolder_.capture();
    state_.cameraCount = ports_.camera->probeCameras();
    view_.showMaximizedAndHideOk();
    relayout();
    view_.loadButtonImages();
    std::error_code ignored;  // an existing folder, or none made, is no error here
    std::filesystem::create_directory(kRecordingFolderName, ignored);
    state_.currentId = 0;
    if (config_.secondValue(kKeyFont) > 0) {
        view_.applyListFont(
            listFontChoice(config_.intValue(kKeyFont), config_.secondValue(kKeyFont)));
    }
    view_.setupListColumns(parseColumnWidths(config_.text(kKeyColumns)));
    setMode(MainMode::Ready);

    if (ports_.catalogue->load() == -1 && ports_.rebuild->hasRecordings()) {
        ports_.rebuild->runRebuildDialog(kRebuildOfferText);
        ports_.catalogue->load();
    }
    adoptRecordingsWithoutRow();

    playback_.publishFrameCount(1000);
    state_.previewRun = false;
    state_.restartCountdown = 0;
    state_.startCountdown = 0;
    state_.playPath.clear();
    state_.trimTargetPath.clear();
    state_.selectedPath.clear();
    view_.drawNumberBox(ControlId::CountDisplay, ports_.catalogue->rowCount());
    ports_.head->buildHeadModel();
    startCaptureFlow();
}

void MainController::onDestroy() {
    // Every worker is stopped and waited for (bounded), so no file is still
    // being written when it is discarded or when the catalogue is saved.
    ports_.playback->requestStop();
    ports_.recorder->requestStop();
    ports_.preview->requestStop();
    state_.previewRun = false;
    // A backup still copying stops after the block in hand; its partial
    // copy is removed, the files copied so far stay, and the same backup
    // run later completes the set.
    ports_.backup->requestStop();
    // A copy stops and removes its unfinished file; a memo write cannot
    // stop and is waited for (it only renames a complete file at its end).
    ports_.fileJob->requestStop();
    waitForWorkers(kShutdownWaitMs);
    if (!ports_.fileJob->waitFinished(kShutdownWaitMs)) {
        log_.write("file job did not end in time: " + ports_.fileJob->what());
    }
    if (!ports_.backup->waitFinished(kShutdownWaitMs)) log_.write("backup did not stop in time");

    if (state_.mode == MainMode::Recording) {
        // A recording that was not stopped is not kept.
        discardFile(ports_.recorder->recordingPath());
    }
    std::error_code
        ignored;  // the folder was the current one at start; saving reports its own failure
    std::filesystem::current_path(programFolder_.get(), ignored);
    config_.setText(kKeyColumns, columnWidthsText(view_.allListColumnWidths()));
    saveSettingsAndCatalogue();
    stopSensors();
}

void MainController::saveSettingsAndCatalogue() {
    const bool saved = config_.save();
    if (!config_.keySixValid()) {
        view_.showMessage(configSaveDamagedMessage());
    } else if (!saved) {
        view_.showMessage(configSaveFailedMessage());
    }
    if (!ports_.catalogue->save()) {
        log_.write("catalogue could not be written at exit");
        if (!state_.catalogueFailureTold)
            view_.showMessage(std::string(kListSaveFailedText) + kListSaveFailedMeaning);
    }
}

void MainController::adoptRecordingsWithoutRow() {
    const AdoptionReport report = ports_.storage->adoptRecordingsWithoutRow();
    if (report.adopted > 0) view_.showMessage(adoptionMessage(report));
}

}  // namespace tarvix
