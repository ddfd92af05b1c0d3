#pragma once
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include "util/file_job.h"

class QLabel;
class QPushButton;

namespace tarvix {

// The progress of a file job (a memo written into a recording, a save as,
// a reference copy), in the copy dialog's form: the job, how far it is and
// how long it has run, renewed every 100 ms; Cancel where the job can stop.
// It closes itself when the job has ended. Cancel asks the job to stop and
// waits (bounded) for it; the job then leaves no file behind.
class FileJobDlg : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kCancelWaitMs = 5000;

    FileJobDlg(QWidget* parent, FileJob& job);
    QString statusText() const;

  public slots:
    void reject() override;

  private:
    void tick();

    FileJob& job_;
    QTimer timer_;
    QElapsedTimer clock_;
    QLabel* status_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Returns when `job` has ended, keeping the window painting meanwhile: for
// its first `quietMs` the examiner's input waits (nothing to click away, no
// dialog flashing up for a short job), then FileJobDlg shows it. Also
// returns, with the job still running, when the program is closing.
void waitForFileJob(QWidget* parent, FileJob& job, int quietMs = 1000);

}  // namespace tarvix
