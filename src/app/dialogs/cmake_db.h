#pragma once
#include <QDialog>
#include <QTimer>
#include <string>

#include "video/catalogue_rebuild_worker.h"

class QLabel;
class QPushButton;

namespace tarvix {

// The rebuild dialog: its message, then, after the first OK, the count of
// recordings registered ("---> : 0012", "done : 0012"). A later OK closes
// it once the scan has finished (pressed earlier, the dialog closes by
// itself when it has), so the lists are never reloaded from a half-made
// catalogue, and only then is the new catalogue written. Cancel -- or
// Escape, or a signal ending the program -- stops the scan and keeps the old
// catalogue file as it was, also after a finished scan.
class CMakeDB : public QDialog {
    Q_OBJECT
  public:
    CMakeDB(QWidget* parent, const std::string& message, CatalogueRebuildWorker& worker,
            std::string recordingFolder, std::string catalogueFile);

    // True when the dialog closed with OK after a rebuild that wrote the
    // new catalogue.
    bool rebuilt() const { return rebuilt_; }

  public slots:
    void reject() override;

  private:
    void okPressed();
    // One tick of the 200 ms timer.
    void refresh();
    // One message for the tags the finished scan could not read, once.
    void reportTagFaults();
    // A finished scan confirmed: the new catalogue is written, the dialog closes.
    void finish();

    CatalogueRebuildWorker& worker_;
    const std::string recordingFolder_;
    const std::string catalogueFile_;
    bool armed_ = true;
    bool closeWhenDone_ = false;
    bool reported_ = false;
    bool rebuilt_ = false;
    QTimer timer_;
    QLabel* progress_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace tarvix
