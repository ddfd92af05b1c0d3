#include "app/dialogs/cmake_db.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/app_texts.h"
#include "catalogue/catalogue_rebuild.h"

namespace tarvix {
namespace {

// A stop is seen before the next recording: one probe at most.
constexpr int kStopWaitMs = 5000;

}  // namespace

CMakeDB::CMakeDB(QWidget* parent, const std::string& message, CatalogueRebuildWorker& worker,
                 std::string recordingFolder, std::string catalogueFile)
    : QDialog(parent),
      worker_(worker),
      recordingFolder_(std::move(recordingFolder)),
      catalogueFile_(std::move(catalogueFile)) {
    setWindowTitle("Dialog");
    setMinimumSize(290, 95);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QString::fromStdString(message), this);
    text->setObjectName("message");
    layout->addWidget(text);
    progress_ = new QLabel(this);
    progress_->setObjectName("progress");
    layout->addWidget(progress_);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("ok");
    ok_->setDefault(true);
    auto* cancel = new QPushButton(QString::fromUtf8("キャンセル"), this);
    cancel->setObjectName("cancel");
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &CMakeDB::okPressed);
    connect(cancel, &QPushButton::clicked, this, &CMakeDB::reject);
    timer_.setInterval(200);
    connect(&timer_, &QTimer::timeout, this, &CMakeDB::refresh);
}

void CMakeDB::okPressed() {
    if (armed_) {
        if (!worker_.start(recordingFolder_))
            return;  // an earlier run has not ended yet  // an earlier run still ends
        armed_ = false;
        timer_.start();
        refresh();
        return;
    }
    if (worker_.finished()) {
        finish();
        return;
    }
    closeWhenDone_ = true;
    ok_->setEnabled(false);  // pressed: the dialog closes when the scan ends
}

void CMakeDB::refresh() {
    const bool finished = worker_.finished();
    progress_->setText(QString::fromStdString(rebuildProgressText(worker_.count(), finished)));
    if (!finished) return;
    timer_.stop();
    reportTagFaults();
    if (closeWhenDone_) finish();
}

void CMakeDB::finish() {
    reportTagFaults();
    // Only now, confirmed and complete, does the new catalogue replace the old.
    rebuilt_ = writeRebuiltCatalogue(catalogueFile_, worker_.result());
    if (!rebuilt_) QMessageBox::warning(this, "Tarvix2", kListSaveFailedText);
    accept();
}

void CMakeDB::reportTagFaults() {
    if (reported_) return;
    reported_ = true;
    const std::string tags = tagFaultsMessage(worker_.result().tagFaults);
    if (!tags.empty()) QMessageBox::warning(this, "Tarvix2", QString::fromStdString(tags));
}

void CMakeDB::reject() {
    // Cancel stops the scan; nothing was written, so the old catalogue
    // stays exactly as it was.
    timer_.stop();
    if (!armed_) {
        worker_.requestStop();
        worker_.waitFinished(kStopWaitMs);
    }
    QDialog::reject();
}

}  // namespace tarvix
