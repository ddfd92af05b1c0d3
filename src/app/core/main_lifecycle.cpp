// Start-up and shutdown of the main window, in their fixed order.
#include <filesystem>

#include "app/core/app_texts.h"
#include "app/core/main_controller.h"
#include "app/core/recording_messages.h"
#include "catalogue/recording_names.h"
#include "config/config_store.h"
#include "config/program_folder.h"
#include "config/settings.h"

namespace tarvix {

bool MainController::onCreate() {
    if (context_.config.load() == ConfigLoadResult::Damaged) {
        context_.view.showMessage(configLoadDamagedMessage());
        return false;
    }
    context_.state.mode = MainMode::Ready;
    features_.headInput.startUp();
    return true;
}

void MainController::onInitDialog() {
    MainContext& c = context_;
    MainState& s = c.state;
    c.view.setTitleAndIcon(kWindowTitle);
    c.programFolder.capture();
    s.cameraCount = features_.headInput.startCamera();
    c.view.showMaximizedAndHideOk();
    relayout();
    c.view.loadButtonImages();
    std::error_code ignored;  // an existing folder, or none made, is no error here
    std::filesystem::create_directory(kRecordingFolderName, ignored);
    s.currentId = 0;
    const FontSetting font = listFont(c.config);
    if (font.faceNumber > 0) {
        c.view.applyListFont(listFontChoice(font.tenthsOfPoint, font.faceNumber));
    }
    c.view.setupListColumns(parseColumnWidths(c.config.text(kKeyColumns)));
    changeMode(ModeEvent::WindowOpens);

    // A termination signal during a long load ends the start there: the
    // window's loop, which the signal has already reached, closes it.
    if (!features_.storage.loadCatalogueAtStart()) return;

    c.playback.publishFrameCount(1000);
    s.previewRun = false;
    s.restartCountdown = 0;
    s.startCountdown = 0;
    s.playPath.clear();
    s.trimTargetPath.clear();
    s.selectedPath.clear();
    features_.storage.showRowCount();
    features_.headInput.buildHeadModel();
    features_.recording.startCaptureFlow();
}

void MainController::onDestroy() {
    // Every worker is stopped and waited for (bounded), so no file is still
    // being written when it is discarded or when the catalogue is saved.
    features_.recording.stopVideoWorkers(true);
    features_.storage.requestStopBackup();
    features_.edits.requestStopFileJob();
    features_.recording.waitForVideoWorkers(kShutdownWaitMs);
    features_.edits.waitForFileJob(kShutdownWaitMs);
    features_.storage.waitForBackup(kShutdownWaitMs);
    features_.recording.discardUnstoppedRecording();
    std::error_code
        ignored;  // the folder was the current one at start; saving reports its own failure
    std::filesystem::current_path(context_.programFolder.get(), ignored);
    context_.config.setText(kKeyColumns, columnWidthsText(context_.view.allListColumnWidths()));
    features_.storage.saveSettingsAndCatalogue();
    features_.headInput.stopSensors();
}

}  // namespace tarvix
