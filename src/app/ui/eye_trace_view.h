#pragma once
#include <QPixmap>
#include <QWidget>
#include <memory>
#include <optional>

#include "eye/camera_view.h"
#include "eye/eye_model.h"
#include "eye/head_positions.h"
#include "eye/nystagmus.h"
#include "eye/torsion_analysis.h"

namespace tarvix {

// The eye's horizontal and vertical position and its torsion over the whole
// recording, one plot above the other: in degrees when the recording has a
// scale (pixels of the picture otherwise, as the axis says), lost frames left
// as gaps on grey, quick phases in red with a mark, each slow phase's
// velocity printed where there is room, the review range on light blue and a
// cursor on the frame Review shows. A click asks for the frame under it.
class EyeTraceView : public QWidget {
    Q_OBJECT
  public:
    explicit EyeTraceView(QWidget* parent = nullptr);

    // `analysis` (and its slow phases' velocities printed) in the units of
    // the plot: in degrees with `mapping`, in pixels without.
    void setTrace(std::shared_ptr<const EyeTrace> trace, NystagmusAnalysis analysis,
                  TorsionAnalysis torsion, std::optional<DegreeMapping> mapping);
    // A line over the plots naming the movement (e.g. a pendular
    // nystagmus's frequency and amplitude); cleared with the trace.
    void setCaption(const QString& caption);
    // The head positions from the recording's head track, as a band under
    // the time axis (none: no band); cleared with the trace.
    void setPositions(std::vector<PositionStretch> positions);
    const std::vector<PositionStretch>& positions() const { return positions_; }
    QString caption() const { return caption_; }
    // Which way the picture's horizontal and roll are the patient's: a
    // mirrored picture has the patient's right on its right.
    void setCameraView(const CameraView& view);
    void clear();
    void setCursorFrame(int frame);
    void setRange(int firstFrame, int lastFrame);
    // Shows only frames [firstFrame, lastFrame] (clamped to the trace), or
    // the whole trace again with `showWholeTrace`.
    void showFrames(int firstFrame, int lastFrame);
    void showWholeTrace();

    // Plot geometry, for the click and for tests: the x of a frame's middle
    // and the frame under an x (kept within the trace; -1 without one).
    double xOfFrame(int frame) const;
    int frameAtX(int x) const;

  signals:
    void frameClicked(int frame);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    enum class Axis { Horizontal, Vertical, Torsion };
    void paintPlot(class QPainter& p, const QRect& area, Axis axis) const;
    void paintTimeAxis(QPainter& p, const QRect& bottom) const;
    void paintPositionBand(QPainter& p, const QRect& bottom) const;
    void invalidatePlot();
    int frames() const;
    // The frames on the time axis: [shownFirst, shownFirst + shownCount).
    int shownFirst() const;
    int shownCount() const;

    std::shared_ptr<const EyeTrace> trace_;
    // Each found frame's place as drawn (growing values up): horizontal
    // rightwards, vertical upwards, in degrees with a scale, else pixels.
    std::vector<double> horizontal_;
    std::vector<double> vertical_;
    bool inDegrees_ = false;
    NystagmusAnalysis analysis_;
    TorsionAnalysis torsion_;
    std::vector<bool> quick_;
    std::vector<bool> torsionQuick_;
    QString caption_;
    bool mirrored_ = false;
    std::vector<PositionStretch> positions_;
    int cursor_ = -1;
    int rangeFirst_ = 0;
    int rangeLast_ = -1;
    int shownFrom_ = -1;  // -1: the whole trace
    int shownTo_ = -1;
    QPixmap plot_;  // everything but the cursor
    bool plotStale_ = true;
};

}  // namespace tarvix
