// The backup by date, the backup and saving folders, and the catalogue's
// load, save and rebuild.
#include "app/core/main_storage.h"

#include "app/core/app_texts.h"
#include "app/core/recording_messages.h"
#include "backup/backup_dates.h"
#include "backup/backup_drive.h"
#include "backup/backup_selection.h"
#include "backup/backup_texts.h"
#include "catalogue/catalogue.h"
#include "catalogue/recording_names.h"
#include "config/config_store.h"

namespace tarvix {
namespace {

// The shortest backup folder setting taken for a folder ("C:\a" is four).
constexpr std::size_t kShortestBackupFolder = 5;

}  // namespace

StorageController::StorageController(MainContext& context, const StoragePorts& ports)
    : c_(context), p_(ports) {
    // The report of a backup reaches the examiner on the UI thread, also
    // when the progress dialog was closed before the copy ended.
    p_.backup.setFinishedHandler([this] { c_.view.postToUiThread([this] { backupFinished(); }); });
}

void StorageController::backupCommand() {
    const std::string folder = c_.config.text(kKeyBackupFolder);
    if (folder.size() < kShortestBackupFolder) {
        c_.view.showMessage(kNoBackupFolderText);
        return;
    }
    // One backup at a time: two copies to one drive share nothing but the
    // drive's speed, and the progress dialog shows one run.
    if (p_.backup.active()) {
        c_.view.showMessage(kBackupStillRunningText);
        return;
    }
    const std::optional<int> prefix = c_.view.runBackupDateKeypad();
    if (!prefix) return;
    if (const std::string refusal = datePrefixRefusal(*prefix); !refusal.empty()) {
        c_.view.showMessage(refusal);
        return;
    }
    const int rows = p_.catalogue.rowCount();
    if (rows == 0) return;
    if (onSameFileSystem(folder, recordingFolder(c_.config, c_.programFolder)) &&
        !c_.view.askOkCancel(backupOnSameDiskText(folder)))
        return;
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row)
        paths.push_back(p_.catalogue.rowPath(CatalogueListKind::All, row));
    const std::string prefixText = std::to_string(*prefix);
    if (!p_.backup.start(selectBackupFiles(paths, prefixText), folder)) {
        c_.view.showMessage(kBackupStillRunningText);
        return;
    }
    c_.view.runBackupProgress(prefixText, p_.backup);
}

void StorageController::backupFinished() {
    const std::string failures = backupFailureMessage(p_.backup.progress());
    if (!failures.empty()) c_.view.showMessage(failures);
}

std::optional<std::string> StorageController::chooseFolderFor(const std::string& title) {
    std::optional<std::string> chosen = c_.view.chooseFolder(title);
    if (!chosen) return std::nullopt;
    if (chosen->size() > kConfigValueMaxBytes ||
        chosen->find_first_of("\r\n") != std::string::npos) {
        c_.view.showMessage(kFolderPathTooLongText + *chosen);
        return std::nullopt;
    }
    return chosen;
}

void StorageController::chooseBackupFolderCommand() {
    const std::optional<std::string> chosen =
        chooseFolderFor(kBackupFolderTitle + c_.config.text(kKeyBackupFolder));
    if (chosen) c_.config.setText(kKeyBackupFolder, *chosen);
}

void StorageController::chooseSavingFolderCommand() {
    const std::string kept = c_.config.text(kKeySaveFolder);
    const std::optional<std::string> chosen = chooseFolderFor(kSavingFolderTitle + kept);
    if (!chosen) return;
    c_.config.setText(kKeySaveFolder, *chosen);
    if (!p_.rebuild.hasRecordings()) {
        p_.catalogue.removeAllRows();
    } else if (p_.rebuild.runRebuildDialog(kRebuildNewFolderText)) {
        p_.catalogue.load();
    } else {
        // The rebuild was cancelled: the old folder and the old catalogue
        // (untouched on disk) stay together.
        c_.config.setText(kKeySaveFolder, kept);
    }
    p_.preview.requestStop();
    c_.state.previewRun = false;
    p_.catalogue.fillIdList(c_.state.currentId);
    c_.view.drawNumberBox(ControlId::IdDisplay, c_.state.currentId);
    c_.view.drawNumberBox(ControlId::CountDisplay, p_.catalogue.rowCount());
    c_.state.playPath.clear();
}

void StorageController::rebuildCatalogueCommand() {
    // The rebuild writes the file itself, through the same temporary file.
    p_.catalogue.finishWrites();
    if (!p_.rebuild.runRebuildDialog(kRebuildCommandText)) return;
    p_.catalogue.load();
    // The ID list showed rows of the old catalogue.
    p_.catalogue.fillIdList(c_.state.currentId);
}

void StorageController::catalogueCountChanged(int rows) {
    c_.view.drawNumberBox(ControlId::CountDisplay, rows);
}

void StorageController::catalogueSaveFailed() {
    c_.log.error("catalogue", "catalogue could not be written: " + c_.programFolder.get() + "/" +
                                  kCatalogueFileName);
    // Every change tries again; the examiner is told once, not at every row.
    if (c_.state.catalogueFailureTold) return;
    c_.state.catalogueFailureTold = true;
    c_.view.showMessage(std::string(kListSaveFailedText) + kListSaveFailedMeaning);
}

bool StorageController::loadCatalogueAtStart() {
    const int lines = p_.catalogue.load();
    if (lines == kCatalogueLoadStopped) {
        loadStopped_ = true;
        c_.log.warn("catalogue",
                    "loading stopped by a termination signal; the catalogue file is "
                    "left as it was");
        return false;
    }
    if (lines == -1 && p_.rebuild.hasRecordings()) {
        p_.rebuild.runRebuildDialog(kRebuildOfferText);
        p_.catalogue.load();
    }
    // What a crash left half-made goes before anything is counted or listed.
    p_.storage.removeLeftoverWorkingFiles();
    // Recordings on disk that the catalogue misses get their rows.
    const AdoptionReport report = p_.storage.adoptRecordingsWithoutRow();
    if (report.adopted > 0) c_.view.showMessage(adoptionMessage(report));
    return true;
}

void StorageController::showRowCount() {
    c_.view.drawNumberBox(ControlId::CountDisplay, p_.catalogue.rowCount());
}

void StorageController::repaintRowCount() {
    const int rows = p_.catalogue.rowCount();
    if (rows <= 999999) c_.view.drawNumberBox(ControlId::CountDisplay, rows);
}

void StorageController::requestStopBackup() {
    p_.backup.requestStop();
}

void StorageController::waitForBackup(int timeoutMs) {
    if (!p_.backup.waitFinished(timeoutMs)) c_.log.warn("backup", "backup did not stop in time");
}

void StorageController::saveSettingsAndCatalogue() {
    const bool saved = c_.config.save();
    if (!c_.config.keySixValid()) {
        c_.view.showMessage(configSaveDamagedMessage());
    } else if (!saved) {
        c_.view.showMessage(configSaveFailedMessage());
    }
    if (loadStopped_) return;  // rows never read: the file keeps them
    if (!p_.catalogue.save()) {
        c_.log.error("catalogue", "catalogue could not be written at exit");
        if (!c_.state.catalogueFailureTold)
            c_.view.showMessage(std::string(kListSaveFailedText) + kListSaveFailedMeaning);
    }
}

}  // namespace tarvix
