#include "app/dialogs/file_job_dlg.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/shown_text.h"

namespace tarvix {
namespace {

QString megabytes(std::uint64_t bytes) {
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

}  // namespace

FileJobDlg::FileJobDlg(QWidget* parent, FileJob& job) : QDialog(parent), job_(job) {
    setWindowTitle("thread");  // the copy dialog's title: the same kind of wait
    setObjectName("FileJobDlg");
    auto* what = new QLabel(shownText(job_.what()), this);
    what->setObjectName("what");
    status_ = new QLabel(this);
    status_->setObjectName("status");
    status_->setMinimumWidth(260);
    cancel_ = new QPushButton(QString::fromUtf8("キャンセル"), this);
    cancel_->setObjectName("cancel");
    cancel_->setVisible(job_.cancellable());
    connect(cancel_, &QPushButton::clicked, this, &FileJobDlg::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(what);
    layout->addWidget(status_);
    layout->addLayout(buttons);
    clock_.start();
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &FileJobDlg::tick);
    timer_.start();  // the first tick also closes a job that ended before exec
    status_->setText("0.0 s");
}

QString FileJobDlg::statusText() const {
    return status_->text();
}

void FileJobDlg::tick() {
    if (!job_.active()) {
        QDialog::accept();
        return;
    }
    // The running time in tenths tells the examiner the program is at work
    // even when the job cannot say how far it is.
    const QString time = QString::number(double(clock_.elapsed()) / 1000.0, 'f', 1) + " s";
    const std::uint64_t total = job_.bytesTotal();
    status_->setText(
        total == 0
            ? time
            : QString("%1 / %2 MB   %3").arg(megabytes(job_.bytesDone()), megabytes(total), time));
}

void FileJobDlg::reject() {
    // Escape or the close box of a job that cannot stop: it runs to its end.
    if (job_.active() && !job_.cancellable()) return;
    timer_.stop();
    job_.requestStop();
    job_.waitFinished(kCancelWaitMs);
    QDialog::reject();
}

void waitForFileJob(QWidget* parent, FileJob& job, int quietMs) {
    if (job.active()) {
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!job.active() || clock.elapsed() >= quietMs) loop.quit();
        });
        poll.start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!job.active()) return;
    FileJobDlg dialog(parent, job);
    dialog.exec();
}

}  // namespace tarvix
