#pragma once
#include <QDialog>
#include <QTimer>
#include <string>

#include "backup/backup_worker.h"

class QLabel;
class QPushButton;

namespace tarvix {

// The backup's progress dialog: the date prefix, the files looked at and
// the files copied, a mark blinking once a second while the copy runs, then
// "done !" -- or, when a copy failed, how many failed, so a missing or full
// drive never reads as success. Its button ("Cancel" while copying, "OK"
// after) and Escape close it; the copy goes on in the background.
class Trans : public QDialog {
    Q_OBJECT
  public:
    Trans(QWidget* parent, const std::string& prefixText, BackupPort& backup);

  private:
    // One tick of the 100 ms timer.
    void refresh();
    void setFrameStyleLikeBox();

    BackupPort& backup_;
    QTimer timer_;
    long ticks_ = 0;
    bool completionShown_ = false;
    QLabel* processed_ = nullptr;
    QLabel* copied_ = nullptr;
    QLabel* mark_ = nullptr;
    QPushButton* button_ = nullptr;
};

}  // namespace tarvix
