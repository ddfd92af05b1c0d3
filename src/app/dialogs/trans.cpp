/*
 * Shows the state of a backup by polling the backup port from a 100 ms timer. The constructor
 * builds the labels and starts the timer; each tick then copies the latest counts into them until
 * the backup is done or stopped, when the button turns to OK and the result replaces the blinking
 * mark. Closing the dialog sends nothing to the port, which is held by reference and must outlive
 * the dialog.
 */
#include "app/dialogs/trans.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "backup/backup_dates.h"
#include "backup/backup_texts.h"

namespace tarvix {
namespace {

QLabel* addLabel(QGridLayout* grid, QWidget* parent, const QString& text, const char* name, int row,
                 int column, int span = 1) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    grid->addWidget(label, row, column, 1, span);
    return label;
}

}  // namespace

Trans::Trans(QWidget* parent, const std::string& prefixText, BackupPort& backup)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), backup_(backup) {
    setObjectName("Trans");
    setWindowTitle("BackUP");  // no caption bar, but the window system still knows it by name
    setFrameStyleLikeBox();
    auto* grid = new QGridLayout(this);
    addLabel(grid, this, kBackupHeading, "heading", 0, 0, 2);
    addLabel(grid, this, QString::fromStdString(backupDateText(prefixText)), "date", 1, 0, 2);
    addLabel(grid, this, "local(all):", "localCaption", 2, 0);
    processed_ = addLabel(grid, this, "0", "processed", 2, 1);
    addLabel(grid, this, "to remote:", "remoteCaption", 3, 0);
    copied_ = addLabel(grid, this, "0", "copied", 3, 1);
    mark_ = addLabel(grid, this, "", "mark", 4, 0, 2);
    button_ = new QPushButton("Cancel", this);
    button_->setObjectName("button");
    grid->addWidget(button_, 5, 0, 1, 2);
    // Cancel and OK share this slot: either way the dialog just closes with the same result code.
    connect(button_, &QPushButton::clicked, this, &QDialog::accept);

    timer_.setInterval(100);
    connect(&timer_, &QTimer::timeout, this, &Trans::refresh);
    timer_.start();
}

void Trans::setFrameStyleLikeBox() {
    // No caption bar: a plain raised frame, so the dialog still stands out.
    setStyleSheet("QDialog#Trans { border: 2px outset palette(mid); }");
}

void Trans::refresh() {
    // The timer keeps running after completion; this flag makes later ticks return at once, so the
    // final text stays.
    if (completionShown_) return;
    const BackupProgress progress = backup_.progress();
    processed_->setText(QString::number(progress.processed));
    copied_->setText(QString::number(progress.copied));
    if (const auto mark = blinkMarkAt(ticks_++)) mark_->setText(QString::fromStdString(*mark));
    // Tested after the counts and the mark are set, so the last tick shows the final counts and
    // its result text overwrites the mark.
    if (progress.done || progress.stopped) {
        completionShown_ = true;
        button_->setText("OK");
        mark_->setText(progress.failures.empty()
                           ? QString("done !")
                           : QString("failed : %1").arg(progress.failures.size()));
    }
}

}  // namespace tarvix
