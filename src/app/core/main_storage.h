#pragma once
#include <optional>
#include <string>

#include "app/core/catalogue_port.h"
#include "app/core/main_context.h"
#include "app/core/main_ports.h"
#include "backup/backup_worker.h"
#include "video/worker_ports.h"

namespace tarvix {

// The ports of the catalogue's keeping and the backup.
struct StoragePorts {
    CataloguePort& catalogue;
    BackupPort& backup;
    CatalogueRebuildPort& rebuild;
    RecordingStorage& storage;
    PreviewPort& preview;
};

// The catalogue's load, save and rebuild, the saving and backup folders,
// and the backup by date.
class StorageController {
  public:
    StorageController(MainContext& context, const StoragePorts& ports);

    // The backup by date (button bkup): the date keypad, then the copy of
    // the matching recordings with its progress dialog.
    void backupCommand();
    // Button bkupF: the folder browser for the backup folder (key 15).
    void chooseBackupFolderCommand();
    // A new saving folder (key 16), then the catalogue made from it; a
    // cancelled rebuild keeps the old folder and the old catalogue.
    void chooseSavingFolderCommand();
    // The catalogue made again from the recordings on disk.
    void rebuildCatalogueCommand();
    // A backup run ended (posted to the UI thread): failures are reported.
    void backupFinished();

    // The catalogue's listeners: its row count changed, a write failed.
    void catalogueCountChanged(int rows);
    void catalogueSaveFailed();

    // Window initialisation: the catalogue read (a rebuild offered when it
    // is missing and recordings are there), recordings without a row
    // adopted. False when a termination signal stopped the load: the start
    // goes no further, and the catalogue is not written at exit.
    bool loadCatalogueAtStart();
    void showRowCount();
    // The count again, when it fits its six digits.
    void repaintRowCount();
    // The whole list's lengths filled in (it is about to show).
    void fillLengths() { p_.catalogue.fillLengths(); }
    // The shutdown: a backup still copying stops after the block in hand;
    // its partial copy is removed, the files copied so far stay, and the
    // same backup run later completes the set.
    void requestStopBackup();
    void waitForBackup(int timeoutMs);
    // The settings and the catalogue written, failures told.
    void saveSettingsAndCatalogue();

  private:
    // A folder from the browser for a settings key: nothing when cancelled
    // or when the path does not fit the key (the examiner is told).
    std::optional<std::string> chooseFolderFor(const std::string& title);

    MainContext& c_;
    StoragePorts p_;
    bool loadStopped_ = false;
};

}  // namespace tarvix
