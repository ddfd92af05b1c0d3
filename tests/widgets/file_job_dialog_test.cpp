// The wait for a file job: a short job ends with no dialog while timers (and
// so painting) go on; a longer one shows its progress and closes itself;
// Cancel stops a job that can stop and is refused by one that cannot.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <functional>

#include "app/dialogs/file_job_dlg.h"

using namespace tarvix;

namespace {

// An upper limit in milliseconds for a polled check, which ends as soon as its condition holds.
constexpr int kBoundMs = 30000;

// Runs `step` every 10 ms on the UI thread while the wait runs, until it
// gives true.
void whileWaiting(QObject* owner, std::function<bool()> step) {
    // The steps capture locals of the test by reference, so a step has to give true before its
    // test returns; until then the timer keeps firing. deleteLater is used because the timer
    // cannot be destroyed inside its own signal.
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step] {
        if (step()) timer->deleteLater();
    });
    timer->start(10);
}

// waitForFileJob takes no dialog and hands none back, so a test finds it among the top-level
// windows. Gives null while none is visible.
FileJobDlg* shownDialog() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<FileJobDlg*>(w); d && d->isVisible()) return d;
    }
    return nullptr;
}

// A job held until `release`, reporting 3 of 10 MiB meanwhile; with `stops`
// it gives up when asked.
FileJob::Body heldJob(std::atomic<bool>& release, bool stops) {
    // `release` is captured by reference and must outlive the run. It is atomic because the job
    // reads it while the UI thread sets it.
    return [&release, stops](FileJob::Run& run) -> std::string {
        // Shifting by 20 turns MiB into bytes: 3145728 of 10485760, which the dialog prints as
        // "3.0 / 10.0 MB".
        run.setProgress(3u << 20, 10u << 20);
        while (!release) {
            if (stops && run.stopRequested()) return "stopped";
            QThread::msleep(1);
        }
        return "";
    };
}

}  // namespace

class FileJobDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void aShortJobEndsWithoutADialogWhileTimersRun() {
        FileJob job;
        std::atomic<bool> release{false};
        QVERIFY(job.start("memo", false, heldJob(release, false)));
        int ticks = 0;
        bool dialogSeen = false;
        whileWaiting(this, [&] {
            dialogSeen = dialogSeen || shownDialog();
            // Twenty ticks of 10 ms hold the job for about 200 ms. If the wait blocked the UI
            // thread, no tick would come and the job would never be released.
            if (++ticks == 20) release = true;  // the UI thread went on meanwhile
            return release.load();
        });
        // The last argument is how long to wait before a dialog appears, in milliseconds. 600000
        // is far beyond this job, while the other tests pass 0.
        waitForFileJob(nullptr, job, 600000);
        QVERIFY(!job.active());
        QCOMPARE(job.end(), FileJobEnd::Complete);
        QCOMPARE(ticks, 20);
        QVERIFY(!dialogSeen);
    }

    void aLongerJobShowsItsProgressAndClosesItself() {
        FileJob job;
        std::atomic<bool> release{false};
        QVERIFY(job.start("Copying to x.wmv", true, heldJob(release, true)));
        QString status;
        QString what;
        whileWaiting(this, [&] {
            FileJobDlg* dialog = shownDialog();
            // The dialog may be visible before the first progress reaches it, so the step tries
            // again until the text holds an amount.
            if (!dialog || !dialog->statusText().contains("MB")) return false;
            status = dialog->statusText();
            what = dialog->findChild<QLabel*>("what")->text();
            // Released after both texts are copied, because the dialog closes itself once the job
            // ends.
            release = true;
            return true;
        });
        waitForFileJob(nullptr, job, 0);
        QVERIFY(!job.active());
        QCOMPARE(job.end(), FileJobEnd::Complete);
        QVERIFY2(status.startsWith("3.0 / 10.0 MB"), qPrintable(status));
        QCOMPARE(what, QString("Copying to x.wmv"));
        QTRY_VERIFY_WITH_TIMEOUT(!shownDialog(), kBoundMs);
    }

    void cancelStopsAJobThatCanStop() {
        FileJob job;
        std::atomic<bool> release{false};
        QVERIFY(job.start("copy", true, heldJob(release, true)));
        whileWaiting(this, [&] {
            FileJobDlg* dialog = shownDialog();
            if (!dialog) return false;
            auto* cancel = dialog->findChild<QPushButton*>("cancel");
            // The click waits until the button is shown, as it may appear later than the dialog.
            if (!cancel->isVisible()) return false;
            QTest::mouseClick(cancel, Qt::LeftButton);
            return true;
        });
        // `release` is still false here, so the job can end only through the stop request that the
        // click makes.
        waitForFileJob(nullptr, job, 0);
        QVERIFY(!job.active());
        QCOMPARE(job.end(), FileJobEnd::Cancelled);
        release = true;
    }

    void aJobThatCannotStopIgnoresEscapeAndRunsToItsEnd() {
        FileJob job;
        std::atomic<bool> release{false};
        QVERIFY(job.start("memo", false, heldJob(release, false)));
        // Both flags start at the value that fails the test, so a step that never reached the
        // dialog cannot pass unnoticed.
        bool cancelShown = true;
        bool openAfterEscape = false;
        whileWaiting(this, [&] {
            FileJobDlg* dialog = shownDialog();
            if (!dialog) return false;
            cancelShown = dialog->findChild<QPushButton*>("cancel")->isVisible();
            QTest::keyClick(dialog, Qt::Key_Escape);
            // Escape and a direct reject() are both tried, so the refusal must lie in the dialog
            // and not just in its key handling.
            dialog->reject();
            // Recorded before the release, since afterwards the dialog may close for the ordinary
            // reason.
            openAfterEscape = dialog->isVisible() && job.active();
            release = true;
            return true;
        });
        waitForFileJob(nullptr, job, 0);
        QVERIFY(!job.active());
        QCOMPARE(job.end(), FileJobEnd::Complete);
        QVERIFY(!cancelShown);
        QVERIFY(openAfterEscape);
    }
};

QTEST_MAIN(FileJobDialogTest)
#include "file_job_dialog_test.moc"
