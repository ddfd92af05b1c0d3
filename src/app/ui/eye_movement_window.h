#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "app/core/eye_live_follower.h"
#include "app/core/eye_review_follower.h"
#include "app/core/main_controller.h"
#include "app/core/window_placement.h"
#include "app/ui/eye_trace_view.h"
#include "eye/eye_analysis_worker.h"
#include "eye/eye_calibration.h"
#include "eye/eye_report.h"
#include "eye/trace_cache.h"

namespace tarvix {

// What the eye-movement window needs of Review.
struct EyeWindowPorts {
    // The recording shown, its frame on screen and the review range.
    std::function<std::optional<MainController::ReviewPosition>()> reviewPosition;
    // Holds the playback on a frame.
    std::function<void(int frame)> seek;
    // What the window is placed among when first shown (beside the main
    // window, never over its controls); none: where the window system puts it.
    std::function<PlacementSurroundings()> surroundings;
    // The file of the recording going on, nothing when none; and the
    // pictures it stores, for the live trace (none: no live trace).
    std::function<std::optional<std::string>()> recordingPath;
    LiveFrameQueue* liveFrames = nullptr;
};

// The eye-movement window beside the main window (not modal): the trace of
// the recording in Review with its nystagmus figures, for the whole
// recording and for the review range, and export of the trace (CSV) and the
// picture (PNG). It follows Review: another recording shown is analysed in
// turn, the cursor follows the playback and a click on the trace seeks it.
// While a recording goes on it shows the live trace instead, growing as the
// frames are stored, with the figures of its last seconds; when the
// recording ends, the analysis of its file replaces them.
class EyeMovementWindow : public QWidget {
    Q_OBJECT
  public:
    EyeMovementWindow(QWidget* parent, EyeWindowPorts ports, std::string cacheFolder,
                      DiagnosticsLog& log);
    ~EyeMovementWindow() override;

    // Shows the window for the recording in Review (analysing it when it is
    // not the one shown already).
    void showForReview();
    // Stops the analysis and waits for it (bounded): at shutdown.
    void stopAnalysis(int timeoutMs);

    // Writes the trace as CSV / the window's plot and figures as PNG; false
    // (nothing replaced) when there is no trace or the write fails.
    bool exportCsv(const QString& path);
    bool savePng(const QString& path);

    // For tests and the end-to-end script.
    bool hasTrace() const { return trace_ != nullptr; }
    const NystagmusAnalysis& analysis() const { return report_.analysis; }
    EyeTraceView& traceView() { return *view_; }
    // The figures as plain text, and as read.
    QString wholeSummaryText() const;
    QString rangeSummaryText() const;
    const StretchFigures& wholeFigures() const { return report_.whole; }
    const StretchFigures& rangeFigures() const { return rangeFigures_; }
    QString statusText() const { return status_->text(); }
    QString scaleText() const { return scale_->text(); }
    const DegreeScale& degreeScale() const { return report_.scale; }
    // The live trace shown (frames), 0 when none is.
    int liveTraceFrames() const { return liveFrames_; }
    const StretchFigures& liveFigures() const { return liveFigures_; }

    // Calibrates the recording shown on the review range (the patient
    // looking at targets `targetDegrees` right, left, up and down), keeps
    // the calibration beside the trace cache and shows every figure with
    // it. On failure nothing changes and `problem` says why.
    bool calibrateOnReviewRange(double targetDegrees, QString& problem);
    // Removes the recording's calibration: the eye model's scale again.
    bool removeCalibration();

  protected:
    // A hidden window stops following Review and its analysis, and keeps
    // its place for the next time.
    void hideEvent(QHideEvent* event) override;

  private:
    // The first time in a run: where the examiner left it, or beside the
    // main window.
    void placeOnce();
    void poll();
    // An analysis still running was stopped: the recording is analysed
    // afresh when it is asked for again.
    void showAbandoned(const QString& why);
    // Another recording is followed: nothing of the last one stays shown.
    void showSwitched();
    void showResult(EyeAnalysisWorker::Result result);
    // The live trace: follows the recording going on; true while one is.
    bool pollLive();
    void showLiveStarted(const std::string& path);
    void showLive(const LiveEyeSnapshot& snapshot);
    void clearShown();
    void refreshRange(int first, int last);
    // The time axis: the review range alone when chosen, else everything.
    void applyShownSpan();
    void askAndExportCsv();
    void askAndSavePng();
    void askAndCalibrate();
    void askAndRemoveCalibration();
    // Shows the report's figures with its scale.
    void showScaledReport();
    void showWholeSummary();
    void showRangeSummary();
    // The examiner chose the eye or the mirror: kept, and every direction
    // shown named again by it.
    void chooseCameraView();
    void applyCameraView();

    EyeWindowPorts ports_;
    DiagnosticsLog& log_;
    TraceCache cache_;
    CalibrationStore calibrations_;
    EyeAnalysisWorker worker_;
    EyeReviewFollower follower_{worker_};
    std::unique_ptr<LiveEyeTracker> live_;  // with the recording's pictures
    std::unique_ptr<EyeLiveFollower> liveFollower_;
    int liveFrames_ = 0;
    StretchFigures liveFigures_;
    std::string path_;  // the recording shown or being analysed
    std::shared_ptr<const EyeTrace> trace_;
    EyeReport report_;  // of trace_, made by the worker
    // Its head positions, when the recording has a head track (from the worker).
    std::optional<std::vector<PositionStretch>> positions_;
    StretchFigures rangeFigures_;
    bool placed_ = false;
    int rangeFirst_ = -1;
    int rangeLast_ = -1;

    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    EyeTraceView* view_ = nullptr;
    QLabel* whole_ = nullptr;
    QLabel* range_ = nullptr;
    QLabel* scale_ = nullptr;
    QCheckBox* rangeOnly_ = nullptr;
    CameraView cameraView_;
    QLabel* viewNote_ = nullptr;
    QComboBox* cameraEye_ = nullptr;
    QCheckBox* mirrored_ = nullptr;
    QPushButton* csvButton_ = nullptr;
    QPushButton* pngButton_ = nullptr;
    QPushButton* calibrateButton_ = nullptr;
    QPushButton* uncalibrateButton_ = nullptr;
    QTimer timer_;
};

}  // namespace tarvix
