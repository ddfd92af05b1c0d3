#include "app/ui/eye_movement_window.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QMessageBox>
#include <QSaveFile>
#include <QVBoxLayout>

#include "eye/trace_csv.h"
#include "util/atomic_file.h"

namespace tarvix {
namespace {

constexpr int kPollMs = 100;

// What kind of movement the stretch shows, in a few words: also the plot's
// caption.
QString kindText(const NystagmusSummary& s) {
    switch (s.kind) {
        case NystagmusKind::Pendular:
            return QObject::tr("pendular nystagmus, %1 per s, amplitude %2 px")
                .arg(s.pendularFrequency, 0, 'f', 2)
                .arg(s.pendularAmplitude, 0, 'f', 1);
        case NystagmusKind::Jerk: {
            QString text = QObject::tr("jerk nystagmus beating %1")
                               .arg(QString::fromStdString(beatDirectionName(s.direction)));
            if (s.shape != SlowPhaseShape::Unknown) {
                text += QObject::tr(", slow phase %1")
                            .arg(QString::fromStdString(slowPhaseShapeName(s.shape)));
            }
            return text;
        }
        case NystagmusKind::None:
            break;
    }
    return QObject::tr("no nystagmus");
}

QString summaryText(const QString& heading, const NystagmusSummary& s) {
    if (s.toFrame <= s.fromFrame) return heading + QObject::tr(": no frames");
    QString text = heading + QObject::tr(": %1 s, %2 beats (%3 per s), beating %4")
                                 .arg(s.seconds, 0, 'f', 1)
                                 .arg(s.beats)
                                 .arg(s.beatsPerSecond, 0, 'f', 2)
                                 .arg(QString::fromStdString(beatDirectionName(s.direction)));
    if (s.kind == NystagmusKind::Pendular) {
        text += QObject::tr("; pendular, %1 per s, amplitude %2 px (peak, along its axis)")
                    .arg(s.pendularFrequency, 0, 'f', 2)
                    .arg(s.pendularAmplitude, 0, 'f', 1);
    }
    if (s.slowPhasesMeasured > 0) {
        text += QObject::tr(
                    "; slow phase %1 px/s horizontal (+ right), %2 px/s vertical (+ up), "
                    "mean of %3")
                    .arg(s.slowPhaseHorizontal, 0, 'f', 1)
                    .arg(s.slowPhaseVertical, 0, 'f', 1)
                    .arg(s.slowPhasesMeasured);
        if (s.shape != SlowPhaseShape::Unknown) {
            text += QObject::tr("; %1 (speed at its end %2 times that at its start)")
                        .arg(QString::fromStdString(slowPhaseShapeName(s.shape)))
                        .arg(s.slowPhaseSpeedRatio, 0, 'f', 2);
        }
        if (s.slowPhasesMeasured >= 3) {
            text += QObject::tr(
                        "; slow-phase speed %1 px/s at the start of the stretch, %2 at "
                        "its end")
                        .arg(s.slowPhaseSpeedFirst, 0, 'f', 1)
                        .arg(s.slowPhaseSpeedLast, 0, 'f', 1);
        }
    } else {
        text += QObject::tr("; no slow phase measured");
    }
    return text + QObject::tr("; eye lost in %1 % of the frames").arg(100 * s.lostShare, 0, 'f', 0);
}

}  // namespace

EyeMovementWindow::EyeMovementWindow(QWidget* parent, EyeWindowPorts ports, std::string cacheFolder,
                                     DiagnosticsLog& log)
    : QWidget(parent, Qt::Window),
      ports_(std::move(ports)),
      log_(log),
      cache_(std::move(cacheFolder), log),
      worker_(cache_, log) {
    setObjectName("eyeMovementWindow");
    setWindowTitle(tr("Eye movement"));
    resize(960, 600);
    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel(this);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->hide();
    view_ = new EyeTraceView(this);
    whole_ = new QLabel(this);
    range_ = new QLabel(this);
    for (QLabel* l : {status_, whole_, range_}) {
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setWordWrap(true);
    }
    auto* note = new QLabel(
        tr("Positions and velocities are in pixels of the recorded picture, not degrees: the "
           "camera is not calibrated. Grey: eye not found (blink, lost). Red: quick phases."),
        this);
    note->setWordWrap(true);
    csvButton_ = new QPushButton(tr("&Export CSV..."), this);
    pngButton_ = new QPushButton(tr("Save &PNG..."), this);
    csvButton_->setEnabled(false);
    pngButton_->setEnabled(false);
    rangeOnly_ = new QCheckBox(tr("Show the &review range only"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(rangeOnly_);
    buttons->addStretch();
    buttons->addWidget(csvButton_);
    buttons->addWidget(pngButton_);
    layout->addWidget(status_);
    layout->addWidget(progress_);
    layout->addWidget(view_, 1);
    layout->addWidget(whole_);
    layout->addWidget(range_);
    layout->addWidget(note);
    layout->addLayout(buttons);

    connect(view_, &EyeTraceView::frameClicked, this, [this](int frame) {
        if (ports_.seek) ports_.seek(frame);
        view_->setCursorFrame(frame);
    });
    connect(rangeOnly_, &QCheckBox::toggled, this, &EyeMovementWindow::applyShownSpan);
    connect(csvButton_, &QPushButton::clicked, this, &EyeMovementWindow::askAndExportCsv);
    connect(pngButton_, &QPushButton::clicked, this, &EyeMovementWindow::askAndSavePng);
    connect(&timer_, &QTimer::timeout, this, &EyeMovementWindow::poll);
}

EyeMovementWindow::~EyeMovementWindow() {
    stopAnalysis(3000);
}

void EyeMovementWindow::stopAnalysis(int timeoutMs) {
    timer_.stop();
    worker_.requestStop();
    worker_.waitFinished(timeoutMs);
}

void EyeMovementWindow::showForReview() {
    show();
    raise();
    activateWindow();
    poll();
    timer_.start(kPollMs);
}

void EyeMovementWindow::follow(const std::string& path) {
    if (path == path_) return;
    worker_.requestStop();
    if (!worker_.waitFinished(2000)) return;  // try again at the next poll
    worker_.takeResult();
    path_ = path;
    trace_.reset();
    analysis_ = {};
    view_->clear();
    whole_->clear();
    range_->clear();
    rangeFirst_ = rangeLast_ = -1;
    csvButton_->setEnabled(false);
    pngButton_->setEnabled(false);
    // The title tells an analysis still running, also in the task bar.
    setWindowTitle(tr("Eye movement - %1 (analysing)")
                       .arg(QFileInfo(QString::fromStdString(path)).fileName()));
    status_->setText(tr("Analysing %1 ...").arg(QString::fromStdString(path)));
    progress_->setValue(0);
    progress_->show();
    worker_.start(path);
}

void EyeMovementWindow::hideEvent(QHideEvent* event) {
    timer_.stop();
    abandonAnalysis(tr("Analysis stopped: the window was closed."));
    QWidget::hideEvent(event);
}

void EyeMovementWindow::abandonAnalysis(const QString& why) {
    if (!worker_.active() || trace_) return;
    worker_.requestStop();
    path_.clear();  // not waited for here: `follow` waits before the next start
    progress_->hide();
    setWindowTitle(tr("Eye movement"));
    status_->setText(why);
}

void EyeMovementWindow::poll() {
    const auto review = ports_.reviewPosition ? ports_.reviewPosition() : std::nullopt;
    // Outside Review a recording may start: it must not share the machine
    // with an analysis.
    if (!review) abandonAnalysis(tr("Analysis stopped: Review was left."));
    if (review && !review->path.empty()) follow(review->path);
    if (worker_.active()) {
        const auto p = worker_.progress();
        progress_->setValue(p.total > 0 ? std::min(100, 100 * p.done / p.total) : 0);
    }
    if (auto result = worker_.takeResult()) showResult(std::move(*result));
    if (review && trace_ && review->path == path_) {
        view_->setCursorFrame(review->frame);
        refreshRange(review->rangeFirst, review->rangeLast);
    }
}

void EyeMovementWindow::showResult(EyeAnalysisWorker::Result result) {
    progress_->hide();
    if (result.path != path_) return;
    setWindowTitle(
        tr("Eye movement - %1").arg(QFileInfo(QString::fromStdString(path_)).fileName()));
    if (!result.trace) {
        status_->setText(
            tr("No eye-movement trace: %1").arg(QString::fromStdString(result.failure)));
        return;
    }
    trace_ = result.trace;
    analysis_ = analyseNystagmus(*trace_);
    view_->setTrace(trace_, analysis_);
    status_->setText(tr("%1: %2 frames at %3 per s%4")
                         .arg(QString::fromStdString(path_))
                         .arg(trace_->samples.size())
                         .arg(trace_->fps, 0, 'f', 2)
                         .arg(result.fromCache ? tr(" (from the cache)") : QString()));
    const auto s = summariseNystagmus(*trace_, analysis_, 0, int(trace_->samples.size()));
    whole_->setText(summaryText(tr("Whole recording"), s));
    view_->setCaption(kindText(s));
    rangeFirst_ = rangeLast_ = -1;
    csvButton_->setEnabled(true);
    pngButton_->setEnabled(true);
}

void EyeMovementWindow::refreshRange(int first, int last) {
    if (first == rangeFirst_ && last == rangeLast_) return;
    rangeFirst_ = first;
    rangeLast_ = last;
    view_->setRange(first, last);
    applyShownSpan();
    const auto s = summariseNystagmus(*trace_, analysis_, first, last + 1);
    range_->setText(summaryText(tr("Review range (frames %1-%2)").arg(first).arg(last), s));
}

void EyeMovementWindow::applyShownSpan() {
    if (rangeOnly_->isChecked() && rangeLast_ >= rangeFirst_ && rangeFirst_ >= 0) {
        view_->showFrames(rangeFirst_, rangeLast_);
    } else {
        view_->showWholeTrace();
    }
}

QString EyeMovementWindow::wholeSummaryText() const {
    return whole_->text();
}

QString EyeMovementWindow::rangeSummaryText() const {
    return range_->text();
}

bool EyeMovementWindow::exportCsv(const QString& path) {
    if (!trace_ || path.isEmpty()) return false;
    const bool written = writeFileAtomically(path.toStdString(), traceCsv(*trace_, analysis_));
    if (!written) log_.warn("eye", "eye trace CSV not written: " + path.toStdString());
    return written;
}

bool EyeMovementWindow::savePng(const QString& path) {
    if (!trace_ || path.isEmpty()) return false;
    // The plot with the figures under it, as the window shows them.
    const QRect area = view_->geometry().united(range_->geometry()).united(whole_->geometry());
    const QImage image = grab(area).toImage();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        log_.warn("eye", "eye trace PNG not written: " + path.toStdString());
        return false;
    }
    return true;
}

void EyeMovementWindow::askAndExportCsv() {
    const QString suggested = QDir::home().filePath(
        QFileInfo(QString::fromStdString(path_)).completeBaseName() + "_eye.csv");
    const QString path = QFileDialog::getSaveFileName(this, tr("Export the trace as CSV"),
                                                      suggested, tr("CSV files (*.csv)"), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (!path.isEmpty() && !exportCsv(path)) {
        QMessageBox::warning(this, "Tarvix2", tr("The CSV file could not be written."));
    }
}

void EyeMovementWindow::askAndSavePng() {
    const QString suggested = QDir::home().filePath(
        QFileInfo(QString::fromStdString(path_)).completeBaseName() + "_eye.png");
    const QString path = QFileDialog::getSaveFileName(this, tr("Save the plot as PNG"), suggested,
                                                      tr("PNG images (*.png)"), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (!path.isEmpty() && !savePng(path)) {
        QMessageBox::warning(this, "Tarvix2", tr("The PNG file could not be written."));
    }
}

}  // namespace tarvix
