// The backup by date, the backup and saving folders, and the catalogue
// rebuild command.
#include "app/core/app_texts.h"
#include "app/core/main_controller.h"
#include "backup/backup_dates.h"
#include "backup/backup_drive.h"
#include "backup/backup_selection.h"
#include "backup/backup_texts.h"
#include "catalogue/recording_names.h"
#include "config/config_store.h"

namespace tarvix {
namespace {

// The shortest backup folder setting taken for a folder ("C:\a" is four).
constexpr std::size_t kShortestBackupFolder = 5;

}  // namespace

void MainController::backupCommand() {
    const std::string folder = config_.text(kKeyBackupFolder);
    if (folder.size() < kShortestBackupFolder) {
        view_.showMessage(kNoBackupFolderText);
        return;
    }
    // One backup at a time: two copies to one drive share nothing but the
    // drive's speed, and the progress dialog shows one run.
    if (ports_.backup->active()) {
        view_.showMessage(kBackupStillRunningText);
        return;
    }
    const std::optional<int> prefix = view_.runBackupDateKeypad();
    if (!prefix) return;
    if (const std::string refusal = datePrefixRefusal(*prefix); !refusal.empty()) {
        view_.showMessage(refusal);
        return;
    }
    const int rows = ports_.catalogue->rowCount();
    if (rows == 0) return;
    if (onSameFileSystem(folder, recordingFolder(config_, programFolder_)) &&
        !view_.askOkCancel(backupOnSameDiskText(folder)))
        return;
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row)
        paths.push_back(ports_.catalogue->rowPath(CatalogueListKind::All, row));
    const std::string prefixText = std::to_string(*prefix);
    if (!ports_.backup->start(selectBackupFiles(paths, prefixText), folder)) {
        view_.showMessage(kBackupStillRunningText);
        return;
    }
    view_.runBackupProgress(prefixText, *ports_.backup);
}

void MainController::backupFinished() {
    const std::string failures = backupFailureMessage(ports_.backup->progress());
    if (!failures.empty()) view_.showMessage(failures);
}

std::optional<std::string> MainController::chooseFolderFor(const std::string& title) {
    std::optional<std::string> chosen = view_.chooseFolder(title);
    if (!chosen) return std::nullopt;
    if (chosen->size() > kConfigValueMaxBytes ||
        chosen->find_first_of("\r\n") != std::string::npos) {
        view_.showMessage(kFolderPathTooLongText + *chosen);
        return std::nullopt;
    }
    return chosen;
}

void MainController::chooseBackupFolderCommand() {
    const std::optional<std::string> chosen =
        chooseFolderFor(kBackupFolderTitle + config_.text(kKeyBackupFolder));
    if (chosen) config_.setText(kKeyBackupFolder, *chosen);
}

void MainController::chooseSavingFolderCommand() {
    const std::string kept = config_.text(kKeySaveFolder);
    const std::optional<std::string> chosen = chooseFolderFor(kSavingFolderTitle + kept);
    if (!chosen) return;
    config_.setText(kKeySaveFolder, *chosen);
    if (!ports_.rebuild->hasRecordings()) {
        ports_.catalogue->removeAllRows();
    } else if (ports_.rebuild->runRebuildDialog(kRebuildNewFolderText)) {
        ports_.catalogue->load();
    } else {
        // The rebuild was cancelled: the old folder and the old catalogue
        // (untouched on disk) stay together.
        config_.setText(kKeySaveFolder, kept);
    }
    ports_.preview->requestStop();
    state_.previewRun = false;
    ports_.catalogue->fillIdList(state_.currentId);
    view_.drawNumberBox(ControlId::IdDisplay, state_.currentId);
    view_.drawNumberBox(ControlId::CountDisplay, ports_.catalogue->rowCount());
    state_.playPath.clear();
}

void MainController::rebuildCatalogueCommand() {
    if (!ports_.rebuild->runRebuildDialog(kRebuildCommandText)) return;
    ports_.catalogue->load();
    // The ID list showed rows of the old catalogue.
    ports_.catalogue->fillIdList(state_.currentId);
}

}  // namespace tarvix
