/*
 * Builds the eye-movement window and keeps it in step with the rest of the program by polling. A
 * timer tick first asks the live follower about a recording going on; when there is none, it asks
 * the review follower, which reports through events that an analysis was switched, finished or
 * abandoned. A finished result lands in trace_ and report_, and the tables, the plot and the
 * exports are drawn from that pair. While trace_ is null, as it is during a live trace, export,
 * calibration and the range figures do nothing. path_ ties the shown data to its recording and is
 * the key under which its calibration is stored.
 */
#include "app/ui/eye_movement_window.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QMessageBox>
#include <QSaveFile>
#include <QSettings>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include "app/ui/camera_view_setting.h"
#include "app/ui/eye_figures_text.h"
#include "app/ui/qt_rect.h"
#include "eye/position_figures.h"
#include "eye/trace_csv.h"
#include "util/atomic_file.h"
#include "video/frame_encoder.h"

namespace tarvix {
namespace {

// One tick serves the live trace, the analysis events, the progress bar and the playback cursor,
// so this is also the longest the cursor normally lags behind Review.
constexpr int kPollMs = 100;
// The live plot shows the last two minutes: drawing the whole of an hour's
// trace twice a second would hold the window's thread, and the live
// picture on screen with it, for tens of milliseconds each time.
constexpr double kLiveShownSeconds = 120;
// The window's place, kept between runs in the user's configuration
// ($XDG_CONFIG_HOME/tarvix2/eye-window.conf), never in the program folder's
// settings file, whose eighteen lines the reference system reads too.
constexpr const char* kSettingsOrganisation = "tarvix2";
// Organisation and name together choose the file; placeOnce() reads the place and hideEvent()
// writes it, so both must go on using the same pair and key.
constexpr const char* kSettingsName = "eye-window";
constexpr const char* kPlaceKey = "place";

// Where the degrees come from, in a sentence or two.
QString scaleDescription(const DegreeScale& scale, const EyeTrace& trace) {
    // The mapping holds degrees per pixel, and the texts give the inverse: 0.05 degrees per pixel
    // is printed as 1 / 0.05 = 20.00 px for one degree.
    const DegreeMapping& m = scale.mapping;
    switch (scale.source) {
        // This source requires scale.calibration to be set, as it is dereferenced without a test.
        case DegreeSource::Calibration:
            return QObject::tr(
                       "Degrees from the calibration on frames %1-%2 (targets at %3 deg): "
                       "1 deg is %4 px across and %5 px up and down near straight ahead.")
                .arg(scale.calibration->firstFrame)
                .arg(scale.calibration->lastFrame)
                .arg(scale.calibration->targetDegrees, 0, 'g', 3)
                .arg(1 / m.degreesPerPixel().x, 0, 'f', 2)
                .arg(1 / m.degreesPerPixel().y, 0, 'f', 2);
        case DegreeSource::Model:
            return QObject::tr(
                       "Degrees from the eye model (not calibrated): the iris, %1 px across, "
                       "taken as %2 mm, the eye turning about a point %3 mm behind the pupil, "
                       "straight ahead where the pupil is most of the time; 1 deg is %4 px near "
                       "straight ahead. Expect up to about 10 % off; calibrate for better.")
                .arg(trace.irisDiameterPx, 0, 'f', 1)
                .arg(kIrisDiameterMm, 0, 'f', 1)
                .arg(kRotationRadiusMm, 0, 'f', 1)
                .arg(1 / m.degreesPerPixel().x, 0, 'f', 2);
        // Leaves the switch for the text in pixels below, which is thus the answer when there is
        // neither a calibration nor a model.
        case DegreeSource::None:
            break;
    }
    return QObject::tr(
        "No degrees: the iris could not be measured in this recording. Velocities are in "
        "pixels of the picture; calibrate to get degrees.");
}

}  // namespace

// The members are initialised in the order the class declares them, and that order matters:
// cacheFolder is moved into cache_, so calibrations_ must ask cache_ for the folder, and worker_
// and follower_ each take a reference to a member built before them. In the body, use ports_,
// since the parameter has been moved from.
EyeMovementWindow::EyeMovementWindow(QWidget* parent, EyeWindowPorts ports, std::string cacheFolder,
                                     DiagnosticsLog& log)
    : QWidget(parent, Qt::Window),
      ports_(std::move(ports)),
      log_(log),
      cache_(std::move(cacheFolder), log),
      calibrations_(cache_.folder(), log),
      worker_(cache_, log) {
    // Without a queue of live pictures both pointers stay null, which the other methods test for.
    // The follower refers to the tracker, so the tracker is made first; being declared first, it
    // is also destroyed last.
    if (ports_.liveFrames) {
        live_ = std::make_unique<LiveEyeTracker>(*ports_.liveFrames, FrameEncoder::kFramesPerSecond,
                                                 log);
        liveFollower_ = std::make_unique<EyeLiveFollower>(*live_);
    }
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
    scale_ = new QLabel(this);
    for (QLabel* l : {status_, whole_, range_, scale_}) {
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setWordWrap(true);
    }
    // These two take the tables of stretchTableHtml(), aligned to the top so that tables of
    // unequal height start level.
    for (QLabel* l : {whole_, range_}) {
        l->setTextFormat(Qt::RichText);
        l->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    }
    auto* note = new QLabel(
        tr("The plots and the numbers over the slow phases are in degrees (per second) when "
           "the recording has a scale, in pixels of the picture without one. Grey: eye not "
           "found (blink, lost). Red: quick phases."),
        this);
    note->setWordWrap(true);
    viewNote_ = new QLabel(this);
    viewNote_->setObjectName("cameraViewNote");
    viewNote_->setWordWrap(true);
    cameraEye_ = new QComboBox(this);
    cameraEye_->setObjectName("cameraEye");
    // Each entry carries its enum value as data; choosing and restoring go by that value, so the
    // entries can be reordered without changing what a stored setting means.
    cameraEye_->addItem(tr("Eye: not set"), int(RecordedEye::NotSet));
    cameraEye_->addItem(tr("Right eye"), int(RecordedEye::Right));
    cameraEye_->addItem(tr("Left eye"), int(RecordedEye::Left));
    mirrored_ = new QCheckBox(tr("Picture mirr&ored"), this);
    mirrored_->setObjectName("cameraMirrored");
    // The stored view is put into the controls before their signals are connected. Connected
    // earlier, restoring the eye would call chooseCameraView() and store a half-restored view,
    // with the mirror box still unticked.
    cameraView_ = loadCameraView();
    cameraEye_->setCurrentIndex(cameraEye_->findData(int(cameraView_.eye)));
    mirrored_->setChecked(cameraView_.mirrored);
    csvButton_ = new QPushButton(tr("&Export CSV..."), this);
    pngButton_ = new QPushButton(tr("Save &PNG..."), this);
    // Export and calibration need a finished trace: showResult() enables them and clearShown()
    // disables them again.
    csvButton_->setEnabled(false);
    pngButton_->setEnabled(false);
    calibrateButton_ = new QPushButton(tr("&Calibrate on the review range..."), this);
    uncalibrateButton_ = new QPushButton(tr("Remove calibra&tion"), this);
    calibrateButton_->setEnabled(false);
    uncalibrateButton_->setEnabled(false);
    rangeOnly_ = new QCheckBox(tr("Show the &review range only"), this);
    rangeOnly_->setObjectName("rangeOnly");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(rangeOnly_);
    buttons->addWidget(cameraEye_);
    buttons->addWidget(mirrored_);
    buttons->addStretch();
    buttons->addWidget(calibrateButton_);
    buttons->addWidget(uncalibrateButton_);
    buttons->addWidget(csvButton_);
    buttons->addWidget(pngButton_);
    layout->addWidget(status_);
    layout->addWidget(progress_);
    // The stretch factor gives the plot the spare height when the window grows.
    layout->addWidget(view_, 1);
    auto* figures = new QHBoxLayout;
    figures->addWidget(whole_, 1);
    figures->addWidget(range_, 1);
    layout->addLayout(figures);
    layout->addWidget(scale_);
    layout->addWidget(viewNote_);
    layout->addWidget(note);
    layout->addLayout(buttons);

    // The cursor moves at once instead of waiting for the next tick to report the new position.
    // The seek port may be empty, and then the click moves just the cursor.
    connect(view_, &EyeTraceView::frameClicked, this, [this](int frame) {
        if (ports_.seek) ports_.seek(frame);
        view_->setCursorFrame(frame);
    });
    connect(rangeOnly_, &QCheckBox::toggled, this, &EyeMovementWindow::applyShownSpan);
    connect(cameraEye_, &QComboBox::currentIndexChanged, this,
            &EyeMovementWindow::chooseCameraView);
    connect(mirrored_, &QCheckBox::toggled, this, &EyeMovementWindow::chooseCameraView);
    // No signal has fired for the restored view, so it is applied by hand here.
    applyCameraView();
    connect(csvButton_, &QPushButton::clicked, this, &EyeMovementWindow::askAndExportCsv);
    connect(pngButton_, &QPushButton::clicked, this, &EyeMovementWindow::askAndSavePng);
    connect(calibrateButton_, &QPushButton::clicked, this, &EyeMovementWindow::askAndCalibrate);
    connect(uncalibrateButton_, &QPushButton::clicked, this,
            &EyeMovementWindow::askAndRemoveCalibration);
    // The timer is only connected here; showForReview() starts it and hideEvent() stops it.
    connect(&timer_, &QTimer::timeout, this, &EyeMovementWindow::poll);
}

// Both background workers are told to stop while the members they use still exist.
EyeMovementWindow::~EyeMovementWindow() {
    stopAnalysis(3000);
}

// The timer goes first, so that no further tick can begin an analysis. Both workers are asked to
// stop before either is waited for, so they wind down side by side. The limit applies to each
// wait: 3000 ms can add up to about 6 s when there is a live tracker.
void EyeMovementWindow::stopAnalysis(int timeoutMs) {
    timer_.stop();
    worker_.requestStop();
    if (live_) live_->requestStop();
    worker_.waitFinished(timeoutMs);
    if (live_) live_->waitFinished(timeoutMs);
}

void EyeMovementWindow::showForReview() {
    show();
    // Must come after show(): the title bar and borders are not part of frameGeometry() until the
    // window system has framed the window.
    placeOnce();
    raise();
    activateWindow();
    // An immediate tick fills the window without waiting for the first timeout. Starting a timer
    // that already runs merely restarts its interval.
    poll();
    timer_.start(kPollMs);
}

void EyeMovementWindow::placeOnce() {
    // Without surroundings placed_ stays false, and hideEvent() then stores no place either.
    if (placed_ || !ports_.surroundings) return;
    placed_ = true;
    // On a first run the key is missing, the rectangle comes out invalid and no kept place is
    // passed on.
    const QRect kept = QSettings(kSettingsOrganisation, kSettingsName).value(kPlaceKey).toRect();
    const Rect place =
        placeBesideMainWindow(ports_.surroundings(), {960, 640}, {640, 420},
                              kept.isValid() ? std::optional(toRect(kept)) : std::nullopt);
    // The place is the frame's: the title bar and borders come off the
    // window's own size.
    const QSize border = frameGeometry().size() - size();
    // With a frame 2 px wider and 30 px higher than the content, a place of 960 x 640 gives a
    // content size of 958 x 610. move() takes the frame's corner, so x and y need no such
    // correction.
    resize(place.width - border.width(), place.height - border.height());
    move(place.x, place.y);
}

// Runs for a change of either control and reads both. The recording is not analysed again: the
// tables and the caption are worded anew from the report at hand. A live trace has no trace_, so
// its words change with the next snapshot.
void EyeMovementWindow::chooseCameraView() {
    cameraView_.eye = RecordedEye(cameraEye_->currentData().toInt());
    cameraView_.mirrored = mirrored_->isChecked();
    storeCameraView(cameraView_);
    applyCameraView();
    if (trace_) {
        showWholeSummary();
        if (rangeFirst_ >= 0) showRangeSummary();
    }
}

void EyeMovementWindow::applyCameraView() {
    viewNote_->setText(cameraViewNote(cameraView_));
    view_->setCameraView(cameraView_);
}

// Empties both the recorded and the live state, but leaves path_, the title and the status line to
// the caller.
void EyeMovementWindow::clearShown() {
    trace_.reset();
    report_ = {};
    positions_.reset();
    rangeFigures_ = {};
    liveFrames_ = 0;
    liveFigures_ = {};
    view_->clear();
    view_->showWholeTrace();  // after the live trace's last minutes
    whole_->clear();
    range_->clear();
    scale_->clear();
    // -1 means no range is known. It also makes the next refreshRange() see a change, even if the
    // new recording has the same range as the last.
    rangeFirst_ = rangeLast_ = -1;
    csvButton_->setEnabled(false);
    pngButton_->setEnabled(false);
    calibrateButton_->setEnabled(false);
    uncalibrateButton_->setEnabled(false);
}

// Takes the path from follower_, which must already follow the new recording when this is called.
void EyeMovementWindow::showSwitched() {
    path_ = follower_.path();
    clearShown();
    // The title tells an analysis still running, also in the task bar.
    setWindowTitle(tr("Eye movement - %1 (analysing)")
                       .arg(QFileInfo(QString::fromStdString(path_)).fileName()));
    status_->setText(tr("Analysing %1 ...").arg(QString::fromStdString(path_)));
    progress_->setValue(0);
    progress_->show();
}

// The timer stops before the followers are told, so no tick can set them going again behind a
// hidden window. The frame's rectangle is stored, the same measure placeOnce() reads back.
void EyeMovementWindow::hideEvent(QHideEvent* event) {
    timer_.stop();
    if (placed_) {
        QSettings(kSettingsOrganisation, kSettingsName).setValue(kPlaceKey, frameGeometry());
    }
    if (liveFollower_) liveFollower_->windowClosed();
    if (follower_.windowClosed()) showAbandoned(tr("Analysis stopped: the window was closed."));
    QWidget::hideEvent(event);
}

// With path_ empty, poll() no longer matches the recording in Review against this window.
void EyeMovementWindow::showAbandoned(const QString& why) {
    path_.clear();
    progress_->hide();
    setWindowTitle(tr("Eye movement"));
    status_->setText(why);
}

// The result tells poll() whether to leave Review alone. Without a live follower it is false even
// during a recording. In the tick after a recording's end it is false too, so Review is looked at
// in that same tick.
bool EyeMovementWindow::pollLive() {
    const auto recording = ports_.recordingPath ? ports_.recordingPath() : std::nullopt;
    if (!liveFollower_) return false;
    // Nothing is analysed beside a recording.
    if (recording) follower_.recordingGoesOn();
    // Called with no recording as well, since the follower has the end of one to report.
    EyeLiveFollower::Step step = liveFollower_->tick(recording);
    switch (step.event) {
        case EyeLiveFollower::Event::Started:
            showLiveStarted(step.path);
            break;
        case EyeLiveFollower::Event::Snapshot:
            showLive(*step.snapshot);
            break;
        case EyeLiveFollower::Event::Ended:
            // The analysis of the whole file replaces the live figures.
            follower_.followRecorded(step.path);
            // Has to follow followRecorded(), because showSwitched() asks follower_ for the path.
            showSwitched();
            break;
        case EyeLiveFollower::Event::None:
            break;
    }
    return recording.has_value();
}

// clearShown() drops trace_, so nothing of the earlier recording can be exported or calibrated
// under the new path.
void EyeMovementWindow::showLiveStarted(const std::string& path) {
    path_ = path;
    clearShown();
    progress_->hide();
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    setWindowTitle(tr("Eye movement - %1 (recording)").arg(name));
    status_->setText(tr("Recording %1: the live trace begins ...").arg(name));
}

// The live trace goes to the plot and its figures to liveFigures_; trace_ and report_ are left
// empty, which keeps the export, calibration and range code out of action until the file itself is
// analysed.
void EyeMovementWindow::showLive(const LiveEyeSnapshot& snapshot) {
    const int frames = int(snapshot.trace->samples.size());
    liveFrames_ = frames;
    liveFigures_ = snapshot.recent.whole;
    // In pixels: the eye model's straight ahead moves as the recording
    // grows, and the plot would shift with it.
    view_->setTrace(snapshot.trace, snapshot.recent.analysis, snapshot.recent.torsion,
                    std::nullopt);
    view_->setCaption(headlineText(readStretch(liveFigures_, cameraView_)));
    // At 30 frames per second this is 3600 frames: a trace of 5000 shows frames 1400 to 4999, and
    // one of 3600 or fewer is shown whole.
    const int shown = int(kLiveShownSeconds * snapshot.trace->fps);
    if (frames > shown) {
        view_->showFrames(frames - shown, frames - 1);
    } else {
        view_->showWholeTrace();
    }
    whole_->setText(stretchTableHtml(tr("Last %1 s, live (frames %2-%3)")
                                         .arg(LiveEyeTracker::kRecentSeconds, 0, 'g', 3)
                                         .arg(snapshot.recentFirst)
                                         .arg(frames - 1),
                                     liveFigures_, cameraView_));
    scale_->setText(
        tr("Live trace of the frames stored so far: the plot of the last %1 min in pixels of "
           "the picture, the torsion and the figures of the last %2 s alone, in degrees from "
           "the eye model when the iris is measured. The whole recording is analysed when it "
           "stops.")
            .arg(kLiveShownSeconds / 60, 0, 'g', 3)
            .arg(LiveEyeTracker::kRecentSeconds, 0, 'g', 3));
    status_->setText(tr("Recording %1: %2 frames traced live, %3 not traced (the trace was "
                        "behind)")
                         .arg(QFileInfo(QString::fromStdString(path_)).fileName())
                         .arg(snapshot.framesTraced)
                         .arg(snapshot.framesDropped));
}

// Events come before the cursor and range, so a result that arrives in this tick gets its range
// figures in the same tick.
void EyeMovementWindow::poll() {
    if (pollLive()) return;  // Review's rules wait for the recording's end
    const auto review = ports_.reviewPosition ? ports_.reviewPosition() : std::nullopt;
    EyeReviewFollower::Step step = follower_.tick(review);
    switch (step.event) {
        case EyeReviewFollower::Event::Abandoned:
            showAbandoned(tr("Analysis stopped: Review was left."));
            break;
        case EyeReviewFollower::Event::Switched:
            showSwitched();
            break;
        case EyeReviewFollower::Event::Finished:
            // The result is moved out of step, which is local to this tick and not read again.
            showResult(std::move(*step.result));
            break;
        case EyeReviewFollower::Event::Started:
        case EyeReviewFollower::Event::None:
            break;
    }
    if (follower_.analysing()) {
        const auto p = worker_.progress();
        // 150 of 600 frames gives 25. A total of 0, before the amount of work is known, gives 0
        // instead of a division by zero.
        progress_->setValue(p.total > 0 ? std::min(100, 100 * p.done / p.total) : 0);
    }
    // The cursor and range are frame numbers of the recording in Review, so they are used only
    // when the trace shown is of that same file.
    if (review && trace_ && review->path == path_) {
        view_->setCursorFrame(review->frame);
        refreshRange(review->rangeFirst, review->rangeLast);
    }
}

// Expects path_ to name the analysed recording and the view to have been cleared by
// showSwitched(). On failure it returns with trace_ still null and the buttons still disabled.
void EyeMovementWindow::showResult(EyeAnalysisWorker::Result result) {
    progress_->hide();
    setWindowTitle(
        tr("Eye movement - %1").arg(QFileInfo(QString::fromStdString(path_)).fileName()));
    if (!result.trace) {
        status_->setText(
            tr("No eye-movement trace: %1").arg(QString::fromStdString(result.failure)));
        return;
    }
    trace_ = result.trace;
    report_ = std::move(result.report);
    status_->setText(tr("%1: %2 frames at %3 per s%4")
                         .arg(QString::fromStdString(path_))
                         .arg(trace_->samples.size())
                         .arg(trace_->fps, 0, 'f', 2)
                         .arg(result.fromCache ? tr(" (from the cache)") : QString()));
    // Forgetting the range keeps showScaledReport() from drawing range figures now; refreshRange()
    // then computes them from the new report.
    rangeFirst_ = rangeLast_ = -1;
    showScaledReport();
    positions_ = std::move(result.positions);
    if (positions_) view_->setPositions(*positions_);
    csvButton_->setEnabled(true);
    pngButton_->setEnabled(true);
    calibrateButton_->setEnabled(true);
}

// Shared by a new result, a calibration and its removal. trace_ and report_ must be set and belong
// together.
void EyeMovementWindow::showScaledReport() {
    const bool scaled = report_.scale.usable().has_value();
    // The plot prints each slow phase's velocity: in degrees per second too.
    view_->setTrace(trace_, scaled ? report_.inDegrees : report_.analysis, report_.torsion,
                    report_.scale.usable());
    scale_->setText(scaleDescription(report_.scale, *trace_));
    uncalibrateButton_->setEnabled(report_.scale.source == DegreeSource::Calibration);
    showWholeSummary();
    // After a change of scale the range is still known, so its marks and its table are renewed
    // here; for a new result it is -1 and this is skipped.
    if (rangeFirst_ >= 0) {
        view_->setRange(rangeFirst_, rangeLast_);
        showRangeSummary();
    }
}

// Table and headline are made from the same figures and camera view, so the two cannot disagree on
// a direction.
void EyeMovementWindow::showWholeSummary() {
    whole_->setText(stretchTableHtml(tr("Whole recording"), report_.whole, cameraView_));
    view_->setCaption(headlineText(readStretch(report_.whole, cameraView_)));
}

// Needs trace_ and a known range. The figures are kept as well as shown, for rangeFigures().
void EyeMovementWindow::showRangeSummary() {
    rangeFigures_ = stretchFigures(*trace_, report_, rangeFirst_, rangeLast_);
    range_->setText(
        stretchTableHtml(tr("Review range (frames %1-%2)").arg(rangeFirst_).arg(rangeLast_),
                         rangeFigures_, cameraView_));
}

// Works in the order compute, store, show. The report is changed only after the store has
// succeeded, so a failure at any step leaves the figures as they were, and what is shown matches
// what is kept on disk.
bool EyeMovementWindow::calibrateOnReviewRange(double targetDegrees, QString& problem) {
    if (!trace_ || rangeFirst_ < 0 || rangeLast_ < rangeFirst_) {
        problem = tr("Choose the frames of the calibration with the review range first.");
        return false;
    }
    const auto outcome = calibrateFromRange(*trace_, rangeFirst_, rangeLast_, targetDegrees);
    if (!outcome.calibration) {
        problem = QString::fromStdString(outcome.problem);
        return false;
    }
    if (!calibrations_.store(path_, *outcome.calibration)) {
        problem = tr("The calibration could not be saved in %1.")
                      .arg(QString::fromStdString(calibrations_.fileFor(path_)));
        return false;
    }
    // Changes the report in place; the worker is not run again.
    rescaleEyeReport(report_, *trace_, outcome.calibration);
    showScaledReport();
    return true;
}

// False when there is no trace or the store could not remove the entry; the report then keeps its
// scale.
bool EyeMovementWindow::removeCalibration() {
    if (!trace_ || !calibrations_.remove(path_)) return false;
    rescaleEyeReport(report_, *trace_, std::nullopt);
    showScaledReport();
    return true;
}

void EyeMovementWindow::askAndCalibrate() {
    bool ok = false;
    // Starts at 10 degrees with one decimal. The timer goes on ticking while the dialog is open,
    // so the range used is the one in force when it is accepted, and calibrateOnReviewRange()
    // checks it then.
    const double degrees = QInputDialog::getDouble(
        this, tr("Calibrate"),
        tr("In the review range the patient looks straight ahead, then at targets the same "
           "angle to the right, left, up and down, holding each for a moment.\n\n"
           "The targets' angle from straight ahead, in degrees:"),
        10, kMinCalibrationDegrees, kMaxCalibrationDegrees, 1, &ok);
    if (!ok) return;
    QString problem;
    if (!calibrateOnReviewRange(degrees, problem)) {
        QMessageBox::warning(this, "Tarvix2", tr("No calibration: %1").arg(problem));
    }
}

void EyeMovementWindow::askAndRemoveCalibration() {
    if (!removeCalibration()) {
        QMessageBox::warning(this, "Tarvix2", tr("The calibration could not be removed."));
    }
}

// Called on each tick with a matching recording; the early return spares recomputing the figures
// while the range stands still. The members are set first because the calls below read them.
void EyeMovementWindow::refreshRange(int first, int last) {
    if (first == rangeFirst_ && last == rangeLast_) return;
    rangeFirst_ = first;
    rangeLast_ = last;
    view_->setRange(first, last);
    applyShownSpan();
    showRangeSummary();
}

void EyeMovementWindow::applyShownSpan() {
    // With the box ticked, a range of 300 to 450 fills the time axis; an unknown (-1) or reversed
    // range falls back to the whole trace.
    if (rangeOnly_->isChecked() && rangeLast_ >= rangeFirst_ && rangeFirst_ >= 0) {
        view_->showFrames(rangeFirst_, rangeLast_);
    } else {
        view_->showWholeTrace();
    }
}

// The label holds HTML, so the tags are stripped by way of a document fragment.
QString EyeMovementWindow::wholeSummaryText() const {
    return QTextDocumentFragment::fromHtml(whole_->text()).toPlainText();
}

QString EyeMovementWindow::rangeSummaryText() const {
    return QTextDocumentFragment::fromHtml(range_->text()).toPlainText();
}

bool EyeMovementWindow::exportCsv(const QString& path) {
    if (!trace_ || path.isEmpty()) return false;
    // Each frame's head position, when the recording has its head track.
    std::vector<std::string> positions;
    // Without a head track the list stays empty, and it is passed on all the same.
    if (positions_) positions = framePositions(*positions_, int(trace_->samples.size()));
    const bool written = writeFileAtomically(
        path.toStdString(),
        traceCsv(*trace_, report_.analysis, report_.scale.usable(), &report_.torsion, &positions));
    if (!written) log_.warn("eye", "eye trace CSV not written: " + path.toStdString());
    return written;
}

bool EyeMovementWindow::savePng(const QString& path) {
    if (!trace_ || path.isEmpty()) return false;
    // The plot with the figures under it, as the window shows them.
    const QRect area = view_->geometry()
                           .united(range_->geometry())
                           .united(whole_->geometry())
                           .united(scale_->geometry());
    const QImage image = grab(area).toImage();
    QSaveFile file(path);
    // QSaveFile writes to a temporary file that replaces the target at commit(). If opening or
    // encoding fails, commit() is not reached and an existing file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        log_.warn("eye", "eye trace PNG not written: " + path.toStdString());
        return false;
    }
    return true;
}

void EyeMovementWindow::askAndExportCsv() {
    // Only the last suffix is dropped: visit.2.avi suggests visit.2_eye.csv in the home folder.
    const QString suggested = QDir::home().filePath(
        QFileInfo(QString::fromStdString(path_)).completeBaseName() + "_eye.csv");
    const QString path = QFileDialog::getSaveFileName(this, tr("Export the trace as CSV"),
                                                      suggested, tr("CSV files (*.csv)"), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    // A cancelled dialog returns an empty path, which ends here without a warning.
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
    // The picture is taken now, after the dialog has closed, so it shows the plot as it stands at
    // this moment.
    if (!path.isEmpty() && !savePng(path)) {
        QMessageBox::warning(this, "Tarvix2", tr("The PNG file could not be written."));
    }
}

}  // namespace tarvix
