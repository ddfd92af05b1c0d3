#include "app/dialogs/ctrim.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

namespace tarvix {

CTrim::CTrim(QWidget* parent, CopyRequest request, RecordingRewriter& rewriter)
    : QDialog(parent), request_(std::move(request)), rewriter_(rewriter) {
    setWindowTitle("thread");
    setObjectName("CTrim");
    keepBox_ = new QCheckBox(QString::fromUtf8(request_.trim ? "元のファイルを残す時はチェック"
                                                             : " Keep the original video"),
                             this);
    keepBox_->setObjectName("keepOriginal");
    keepBox_->setVisible(request_.trim);
    status_ = new QLabel(this);  // empty until the copy runs
    status_->setObjectName("status");
    status_->setMinimumWidth(220);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("ok");
    ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8("キャンセル"), this);
    cancel->setObjectName("cancel");
    connect(ok, &QPushButton::clicked, this, &CTrim::accept);
    connect(cancel, &QPushButton::clicked, this, &CTrim::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(keepBox_);
    layout->addWidget(status_);
    layout->addLayout(buttons);
    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &CTrim::tick);
}

CTrim::~CTrim() {
    // Closed some other way while copying: the worker is stopped and waited
    // for (bounded), and removes its unfinished file.
    if (!running_) return;
    rewriter_.requestStop();
    rewriter_.waitFinished(kCancelWaitMs);
}

QString CTrim::statusText() const {
    return status_->text();
}

void CTrim::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    shown_ = true;
    if (!request_.trim) startCopy();  // an ID rewrite needs no OK
}

void CTrim::startCopy() {
    outcome_.keepSource = keepBox_->isChecked();
    // Running before the first tick can look, so a copy just started never
    // passes for one that has ended.
    running_ = rewriter_.start(request_.job);
    if (!running_) {
        outcome_.end = RewriteEnd::Failed;
        outcome_.failure = "a copy is already running";
        QDialog::accept();
        return;
    }
    timer_.start();
}

void CTrim::tick() {
    const int total =
        request_.progressTotal > 0 ? request_.progressTotal : rewriter_.sourceFrames();
    status_->setText(QString::fromStdString(rewriteProgressText(rewriter_.framesDone(), total)));
    if (rewriter_.active()) return;
    rewriter_.waitFinished(0);  // joins the ended worker
    timer_.stop();
    running_ = false;
    outcome_.end = rewriter_.end();
    outcome_.failure = rewriter_.failure();
    QDialog::accept();
}

void CTrim::accept() {
    if (running_) return;  // OK while copying does nothing
    startCopy();
}

void CTrim::reject() {
    if (running_) {
        rewriter_.requestStop();
        rewriter_.waitFinished(kCancelWaitMs);
        timer_.stop();
        running_ = false;
    }
    // Finished before or in the moment of the cancel: the examiner asked for
    // no new file, and this one is ours (the copy never takes a used name).
    if (!rewriter_.active() && rewriter_.end() == RewriteEnd::Complete) {
        std::error_code ignored;
        std::filesystem::remove(request_.job.destination, ignored);
    }
    outcome_.end = RewriteEnd::Cancelled;
    QDialog::reject();
}

}  // namespace tarvix
