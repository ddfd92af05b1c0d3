/*
 * Draws the eye traces in two layers. Setters that change the plots' content mark a cached pixmap
 * stale through invalidatePlot, while the cursor and range setters merely ask for a repaint.
 * paintEvent rebuilds the pixmap when it is stale or the widget's size in device pixels has
 * changed, then lays the range and the cursor over it. xOfFrame, shownFirst and shownCount define
 * one mapping between frames and pixels, so that plots, time axis, position band, overlays and
 * clicks agree on where a frame lies.
 */
#include "app/ui/eye_trace_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace tarvix {
namespace {

constexpr int kLeftMargin = 64;
constexpr int kRightMargin = 12;
constexpr int kTopMargin = 18;
constexpr int kTimeAxisHeight = 22;
constexpr int kPlotGap = 26;
constexpr int kPositionBandHeight = 18;
// A slow phase's velocity is printed when its stretch is at least this wide.
constexpr double kLabelPixels = 24;

const QColor kLostShade(225, 225, 225);
const QColor kRangeShade(215, 232, 255);
const QColor kTraceColour(20, 60, 160);
const QColor kQuickColour(215, 30, 30);
const QColor kCursorColour(150, 0, 0);

// A trace's line, as polylines between its gaps (a polyline strokes many
// times faster than one painter path of the same points). Where several
// frames fall on one pixel column (a long recording), only the column's
// first, lowest, highest and last points are drawn: the same picture from a
// fraction of the segments.
class TracePath {
  public:
    // The first point after a gap opens a new polyline. With `fold` set, later points of the same
    // pixel column only widen low_ and high_ and are written by flushColumn. Without it, each
    // point is appended as it comes.
    void add(QPointF pt, bool fold) {
        const int column = int(std::floor(pt.x()));
        if (!drawing_) {
            lines_.emplace_back();
            lines_.back() << pt;
            drawing_ = true;
        } else if (fold && column == column_) {
            low_ = std::min(low_, pt.y());
            high_ = std::max(high_, pt.y());
            last_ = pt;
            return;
        } else {
            // The finished column has to be written before the next column's first point, or the
            // polyline would run backwards.
            flushColumn();
            lines_.back() << pt;
        }
        column_ = column;
        low_ = high_ = pt.y();
        last_ = pt;
        folded_ = fold;
    }
    // Flushes before drawing_ is reset, because flushColumn does nothing once drawing_ is false
    // and the column's extremes would be lost.
    void breakLine() {
        flushColumn();
        drawing_ = false;
    }
    void draw(QPainter& p) {
        flushColumn();
        for (const QPolygonF& line : lines_) p.drawPolyline(line);
    }

  private:
    // The column's first point is already in the line, so three more complete it. Points at y 10,
    // 4, 15, 9 in one column become 10, then 4, 15 and 9. Clearing folded_ makes a second flush
    // harmless, as when draw follows breakLine.
    void flushColumn() {
        if (!drawing_ || !folded_) return;
        lines_.back() << QPointF(last_.x(), low_) << QPointF(last_.x(), high_) << last_;
        folded_ = false;
    }

    std::vector<QPolygonF> lines_;
    bool drawing_ = false;
    bool folded_ = false;
    int column_ = 0;
    double low_ = 0;
    double high_ = 0;
    QPointF last_;
};

// Spreads the phases into one flag per frame, so that painting can test a frame without searching.
// Both ends of a phase are included: frames 3 to 5 set three flags. Parts of a phase outside the
// trace are cut off.
std::vector<bool> quickFrames(const NystagmusAnalysis& analysis, int frames) {
    std::vector<bool> quick(std::size_t(std::max(0, frames)), false);
    for (const auto& q : analysis.quickPhases) {
        for (int i = std::max(0, q.firstFrame); i <= q.lastFrame && i < frames; ++i) {
            quick[std::size_t(i)] = true;
        }
    }
    return quick;
}

}  // namespace

EyeTraceView::EyeTraceView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(480, 300);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setCursor(Qt::CrossCursor);
}

void EyeTraceView::setTrace(std::shared_ptr<const EyeTrace> trace, NystagmusAnalysis analysis,
                            TorsionAnalysis torsion, std::optional<DegreeMapping> mapping) {
    // Stored first because frames(), which sizes everything below, reads it. The caption,
    // positions, cursor, range and shown frames stay as they were.
    trace_ = std::move(trace);
    analysis_ = std::move(analysis);
    torsion_ = std::move(torsion);
    inDegrees_ = mapping.has_value();
    // Lost frames get an entry too, so that the index stays the frame number; paintPlot skips them
    // by their `found` flag.
    horizontal_.assign(std::size_t(frames()), 0);
    vertical_.assign(std::size_t(frames()), 0);
    for (int i = 0; i < frames(); ++i) {
        const cv::Point2d centre = trace_->samples[std::size_t(i)].centre;
        // The picture's y grows downwards; the mapping's vertical upwards.
        const cv::Point2d drawn =
            mapping ? mapping->rotation(centre) : cv::Point2d(centre.x, -centre.y);
        horizontal_[std::size_t(i)] = drawn.x;
        vertical_[std::size_t(i)] = drawn.y;
    }
    quick_ = quickFrames(analysis_, frames());
    torsionQuick_ = quickFrames(torsion_.phases, frames());
    invalidatePlot();
}

void EyeTraceView::setCameraView(const CameraView& view) {
    // Mirroring is applied as a sign while painting, so a change needs a redraw but no new pass
    // over the stored positions.
    if (mirrored_ == view.mirrored) return;
    mirrored_ = view.mirrored;
    invalidatePlot();
}

void EyeTraceView::setCaption(const QString& caption) {
    caption_ = caption;
    invalidatePlot();
}

// The shown frames, cursor, range and mirroring outlive this call and apply to the next trace.
// Until one is set, paintEvent shows its notice and leaves the pixmap alone.
void EyeTraceView::clear() {
    trace_.reset();
    horizontal_.clear();
    vertical_.clear();
    analysis_ = {};
    torsion_ = {};
    quick_.clear();
    caption_.clear();
    positions_.clear();
    invalidatePlot();
}

void EyeTraceView::setPositions(std::vector<PositionStretch> positions) {
    positions_ = std::move(positions);
    invalidatePlot();
}

void EyeTraceView::setCursorFrame(int frame) {
    if (frame == cursor_) return;
    // A plain update() leaves plotStale_ untouched, so the cached plots are reused and just the
    // overlay moves.
    cursor_ = frame;
    update();
}

void EyeTraceView::setRange(int firstFrame, int lastFrame) {
    if (firstFrame == rangeFirst_ && lastFrame == rangeLast_) return;
    rangeFirst_ = firstFrame;
    rangeLast_ = lastFrame;
    // Laid over the drawn plots at paint time, as the cursor is: a range
    // being dragged never redraws an hour of trace.
    update();
}

// The limits are kept as given and clamped when read, so they may be set before the trace. A
// negative first frame stands for the whole trace.
void EyeTraceView::showFrames(int firstFrame, int lastFrame) {
    if (firstFrame == shownFrom_ && lastFrame == shownTo_) return;
    shownFrom_ = firstFrame;
    shownTo_ = lastFrame;
    invalidatePlot();
}

void EyeTraceView::showWholeTrace() {
    if (shownFrom_ < 0) return;
    shownFrom_ = shownTo_ = -1;
    invalidatePlot();
}

int EyeTraceView::frames() const {
    return trace_ ? int(trace_->samples.size()) : 0;
}

int EyeTraceView::shownFirst() const {
    if (shownFrom_ < 0) return 0;
    // The inner max keeps the upper bound from falling below 0 with an empty trace, which
    // std::clamp does not allow.
    return std::clamp(shownFrom_, 0, std::max(0, frames() - 1));
}

// Never less than 1, so callers can divide by it. For showFrames(90, 150) on 100 frames the last
// frame becomes 99 and the count 10; a last frame before the first gives one frame.
int EyeTraceView::shownCount() const {
    if (shownFrom_ < 0) return std::max(1, frames());
    const int last = std::clamp(shownTo_, shownFirst(), std::max(0, frames() - 1));
    return last - shownFirst() + 1;
}

// Frames outside the shown stretch give an x outside the plot, so callers clip or test first. In a
// widget 576 wide the plot is 500 wide; with 100 frames shown each takes 5 pixels, and frame 10
// has its middle at 64 + 10.5 * 5 = 116.5.
double EyeTraceView::xOfFrame(int frame) const {
    const double plotWidth = std::max(1, width() - kLeftMargin - kRightMargin);
    return kLeftMargin + (frame - shownFirst() + 0.5) * plotWidth / shownCount();
}

// The inverse of xOfFrame: with the same 500 pixels and 100 frames, x 116 gives floor(52 * 100 /
// 500) = 10. An x in the margins gives the first or last shown frame.
int EyeTraceView::frameAtX(int x) const {
    if (frames() == 0) return -1;
    const double plotWidth = std::max(1, width() - kLeftMargin - kRightMargin);
    const int frame = shownFirst() + int(std::floor((x - kLeftMargin) * shownCount() / plotWidth));
    return std::clamp(frame, shownFirst(), shownFirst() + shownCount() - 1);
}

void EyeTraceView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || frames() == 0) return;
    // The cursor is not moved here; it changes when setCursorFrame is called.
    emit frameClicked(frameAtX(int(event->position().x())));
}

void EyeTraceView::invalidatePlot() {
    plotStale_ = true;
    // Qt merges repaint requests, so several setters called in a row cost one rebuild of the
    // plots.
    update();
}

void EyeTraceView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (frames() == 0) {
        p.setPen(Qt::darkGray);
        p.drawText(rect(), Qt::AlignCenter, tr("No trace yet"));
        return;
    }
    const int band = positions_.empty() ? 0 : kPositionBandHeight + 4;
    // Takes out a title row above each plot, the two gaps, the time axis and the band, then shares
    // the rest. At height 300 without a band that is (300 - 54 - 52 - 22) / 3 = 57.
    const int plotHeight = (height() - kTopMargin * 3 - kPlotGap * 2 - kTimeAxisHeight - band) / 3;
    const int plotWidth = width() - kLeftMargin - kRightMargin;
    const QRect top(kLeftMargin, kTopMargin, plotWidth, plotHeight);
    const QRect middle(kLeftMargin, top.bottom() + kPlotGap + kTopMargin, plotWidth, plotHeight);
    const QRect bottom(kLeftMargin, middle.bottom() + kPlotGap + kTopMargin, plotWidth, plotHeight);
    // The plots are drawn once into a picture; the review range and the
    // cursor, which move with the examiner's hand and every frame of the
    // playback, are drawn over it, so an hour-long trace is not redrawn ten
    // times a second.
    const qreal ratio = devicePixelRatioF();
    // Compared in device pixels, so moving to a screen with another scale also rebuilds it. At
    // ratio 2 a 480 by 300 widget gets a 960 by 600 pixmap, which the painter still addresses in
    // widget coordinates.
    if (plotStale_ || plot_.size() != size() * ratio) {
        plot_ = QPixmap(size() * ratio);
        plot_.setDevicePixelRatio(ratio);
        plot_.fill(Qt::white);
        QPainter q(&plot_);
        q.setRenderHint(QPainter::Antialiasing);
        // A painter on a pixmap does not take over the widget's font, so it is set by hand.
        q.setFont(font());
        paintPlot(q, top, Axis::Horizontal);
        paintPlot(q, middle, Axis::Vertical);
        paintPlot(q, bottom, Axis::Torsion);
        paintTimeAxis(q, bottom);
        paintPositionBand(q, bottom);
        plotStale_ = false;
    }
    p.drawPixmap(0, 0, plot_);
    // A last frame before the first means no range, which is how the members start out.
    if (rangeLast_ >= rangeFirst_) {
        // Multiplied into the white background it is the range's light
        // blue; the trace over it stays readable.
        const double frameWidth = double(plotWidth) / shownCount();
        const double x0 = xOfFrame(rangeFirst_) - 0.5 * frameWidth;
        const double x1 = xOfFrame(rangeLast_) + 0.5 * frameWidth;
        p.save();
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        for (const QRect& area : {top, middle, bottom}) {
            // The intersection keeps a range that reaches beyond the shown frames out of the
            // margins. Multiplying also keeps lost stretches visible: grey 225 under red 215 gives
            // about 190.
            p.fillRect(QRectF(x0, area.top(), x1 - x0, area.height()).intersected(area),
                       kRangeShade);
        }
        p.restore();
    }
    // The starting value of -1 fails this test, since shownFirst() is never negative.
    if (cursor_ >= shownFirst() && cursor_ < shownFirst() + shownCount()) {
        p.setPen(QPen(kCursorColour, 1.5));
        const double x = xOfFrame(cursor_);
        for (const QRect& area : {top, middle, bottom}) {
            p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        }
    }
}

void EyeTraceView::paintTimeAxis(QPainter& p, const QRect& bottom) const {
    const int plotWidth = bottom.width();

    // Time axis under both plots: seconds, a tick every 0.5, 1, 2, 5, ... s.
    const double from = shownFirst() / trace_->fps;
    const double seconds = shownCount() / trace_->fps;
    double step = 1;
    for (double s : {0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 30.0, 60.0, 120.0, 300.0, 600.0}) {
        step = s;
        // Takes the first step whose ticks lie at least 60 pixels apart, the width of a label's
        // box. For 60 s on 500 pixels, 5 s gives about 42 and 10 s gives 83, so 10 is used. If
        // none fits, 600 remains.
        if (plotWidth * s / seconds >= 60) break;
    }
    p.setPen(Qt::black);
    const int axisY = bottom.bottom() + 4;
    // Starts at the first multiple of the step within the shown time: from 12.3 s with a step of
    // 5, the first tick is at 15.
    for (double t = std::ceil(from / step) * step; t <= from + seconds; t += step) {
        const double x = xOfFrame(int(std::lround(t * trace_->fps)));
        p.drawLine(QPointF(x, axisY), QPointF(x, axisY + 4));
        p.drawText(QRectF(x - 30, axisY + 4, 60, 16), Qt::AlignHCenter, QString::number(t) + " s");
    }
}

void EyeTraceView::paintPositionBand(QPainter& p, const QRect& bottom) const {
    if (positions_.empty()) return;
    // Light colours, one per position, so that the stretches part at a
    // glance; "between positions" stays grey.
    static const QColor kColours[] = {
        QColor(225, 225, 225), QColor(200, 230, 200), QColor(200, 215, 245), QColor(220, 200, 240),
        QColor(250, 220, 190), QColor(250, 240, 180), QColor(245, 195, 195), QColor(195, 235, 235),
        QColor(235, 210, 225), QColor(215, 225, 190)};
    const int first = shownFirst();
    const int last = first + shownCount() - 1;
    const double frameWidth = double(bottom.width()) / shownCount();
    const double top = bottom.bottom() + kTimeAxisHeight + 2;
    for (const PositionStretch& s : positions_) {
        // endFrame is one past the stretch, hence the -1 on the next line. A stretch [100, 200)
        // seen through frames 150 to 300 is drawn from 150 to 199; one wholly outside is skipped.
        const int from = std::max(first, int(s.firstFrame));
        const int to = std::min(last, int(s.endFrame) - 1);
        if (to < from) continue;
        const QRectF area(xOfFrame(from) - 0.5 * frameWidth, top, (to - from + 1) * frameWidth,
                          kPositionBandHeight);
        // The remainder keeps the index inside the ten colours; position 10 would share the first
        // one.
        p.fillRect(area, kColours[std::size_t(s.position) % std::size(kColours)]);
        p.setPen(Qt::darkGray);
        p.drawRect(area);
        const QString name = QString::fromUtf8(headPositionName(s.position));
        p.setPen(Qt::black);
        p.drawText(area.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(name, Qt::ElideRight, int(area.width()) - 6));
    }
}

void EyeTraceView::paintPlot(QPainter& p, const QRect& area, Axis axis) const {
    // Every plot is drawn with growing values up: towards the patient's
    // right, upwards, clockwise.
    const bool horizontal = axis == Axis::Horizontal;
    const bool torsion = axis == Axis::Torsion;
    // The torsion samples are indexed by the trace's frame numbers, so they must cover every shown
    // frame.
    const auto& samples = torsion ? torsion_.roll.samples : trace_->samples;
    // The picture's right is the patient's left unless the picture is
    // mirrored; a mirrored picture rolls the other way too.
    const double towardsPatientsRight = mirrored_ ? 1 : -1;
    const double clockwise = mirrored_ ? -1 : 1;
    // The limits and the line both read through this, so a change of sign here moves them
    // together.
    const auto value = [&](int i) {
        if (torsion) return clockwise * samples[std::size_t(i)].centre.x;  // the roll's degrees
        return horizontal ? towardsPatientsRight * horizontal_[std::size_t(i)]
                          : vertical_[std::size_t(i)];
    };
    const NystagmusAnalysis& analysis = torsion ? torsion_.phases : analysis_;
    const std::vector<bool>& quickAt = torsion ? torsionQuick_ : quick_;
    const int first = shownFirst();
    const int n = first + shownCount();  // one past the last frame shown
    const double frameWidth = double(area.width()) / shownCount();
    // Starts inverted so that the first found sample replaces both. If they are still inverted
    // afterwards, no shown frame was found and the plot is centred on 0.
    double low = 1e300, high = -1e300;
    for (int i = first; i < n; ++i) {
        const auto& s = samples[std::size_t(i)];
        if (!s.found) continue;
        low = std::min(low, value(i));
        high = std::max(high, value(i));
    }
    if (low > high) low = high = 0;
    // The padding is never 0, so yOf cannot divide by zero on a flat trace. A span of 50 pixels
    // gets 4 on either side; a flat one gets the minimum.
    const double pad = std::max(torsion || inDegrees_ ? 0.5 : 2.0, (high - low) * 0.08);
    low -= pad;
    high += pad;
    auto yOf = [&](double v) { return area.bottom() - (v - low) / (high - low) * area.height(); };

    // Background: the lost stretches (the review range is laid over at
    // paint time).
    p.save();
    p.setClipRect(area);
    p.fillRect(area, Qt::white);
    // Joins neighbouring lost frames into one rectangle. Setting i to j at the end resumes after
    // the run.
    for (int i = first; i < n; ++i) {
        if (samples[std::size_t(i)].found) continue;
        int j = i;
        while (j + 1 < n && !samples[std::size_t(j + 1)].found) ++j;
        const double x0 = xOfFrame(i) - 0.5 * frameWidth;
        const double x1 = xOfFrame(j) + 0.5 * frameWidth;
        // At least one pixel wide, so that a single lost frame still shows in a long recording.
        p.fillRect(QRectF(x0, area.top(), std::max(1.0, x1 - x0), area.height()), kLostShade);
        i = j;
    }
    // The trace: slow stretches in blue, quick phases in red, gaps open.
    for (bool quickPart : {false, true}) {
        TracePath path;
        for (int i = first; i < n; ++i) {
            const auto& s = samples[std::size_t(i)];
            // The frame before a quick phase belongs to the red part too, so the segment leading
            // into it is red: a phase of frames 3 to 5 is drawn from 2 to 5.
            const bool inPart =
                quickPart ? (quickAt[std::size_t(i)] || (i + 1 < n && quickAt[std::size_t(i + 1)]))
                          : true;
            if (!s.found || !inPart) {
                path.breakLine();
                continue;
            }
            path.add(QPointF(xOfFrame(i), yOf(value(i))), frameWidth < 1);
        }
        p.setPen(QPen(quickPart ? kQuickColour : kTraceColour, quickPart ? 2 : 1));
        path.draw(p);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kQuickColour);
    // Marks of phases outside the shown frames are not filtered here; the clip rectangle removes
    // them.
    for (const auto& q : analysis.quickPhases) {
        const double x = xOfFrame(q.firstFrame);
        const QPointF mark[] = {{x - 3, qreal(area.top() + 1)},
                                {x + 3, qreal(area.top() + 1)},
                                {x, qreal(area.top() + 6)}};
        p.drawPolygon(mark, 3);
    }
    p.setBrush(Qt::NoBrush);

    // Slow-phase velocities where there is room, in the clinical sense
    // (+ towards the patient's right, + up, + clockwise as the camera sees
    // it).
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    p.setFont(small);
    p.setPen(Qt::black);
    for (const auto& s : analysis.slowPhases) {
        const double x0 = xOfFrame(s.firstFrame);
        const double x1 = xOfFrame(s.lastFrame);
        if (x1 - x0 < kLabelPixels) continue;
        // Horizontal and torsion use the same signs as their drawn lines, so a rising slow phase
        // has a positive number.
        const double v = torsion      ? clockwise * s.velocity.x
                         : horizontal ? towardsPatientsRight * s.velocity.x
                                      : -s.velocity.y;
        p.drawText(QRectF(x0, area.top() + 6, x1 - x0, 14), Qt::AlignHCenter,
                   QString::number(std::abs(v) < 0.05 ? 0.0 : v, 'f', 1));  // never "-0.0"
    }
    p.setFont(font());
    // Also lifts the clip, which the frame, title and axis values need because they reach outside
    // the plot's area.
    p.restore();
    p.setPen(Qt::gray);
    p.drawRect(area);

    // Axis: its unit, and the values at the top and bottom of the plot.
    p.setPen(Qt::black);
    const QString title =
        torsion
            ? (mirrored_ ? tr("Torsion: degrees, clockwise as a camera facing the eye would see "
                              "it (towards the patient's left ear; the mirrored picture's "
                              "counter-clockwise) drawn up")
                         : tr("Torsion: degrees, clockwise as the camera sees it (towards the "
                              "patient's left ear) drawn up"))
        : horizontal
            ? (inDegrees_ ? tr("Horizontal: degrees, towards the patient's right drawn up")
               : mirrored_
                   ? tr("Horizontal: px of the picture (no scale), towards the patient's right "
                        "(the mirrored picture's right) drawn up")
                   : tr("Horizontal: px of the picture (no scale), towards the patient's "
                        "right (the picture's left) drawn up"))
            : (inDegrees_ ? tr("Vertical: degrees, upwards drawn up")
                          : tr("Vertical: px of the picture (no scale), upwards drawn up"));
    const QRect titleRow(area.left(), area.top() - kTopMargin, area.width(), kTopMargin);
    p.drawText(titleRow, Qt::AlignLeft | Qt::AlignVCenter, title);
    if (axis == Axis::Horizontal && !caption_.isEmpty()) {
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(titleRow, Qt::AlignRight | Qt::AlignVCenter, caption_);
        p.setFont(font());
    }
    // In pixels the axis shows the picture's own x and y.
    const double sign = torsion || inDegrees_ ? 1 : -1;
    const int decimals = torsion || inDegrees_ ? 1 : 0;
    // These are the padded limits, so they lie a little beyond the trace's own extremes.
    p.drawText(QRect(0, area.top(), kLeftMargin - 4, 16), Qt::AlignRight,
               QString::number(sign * high, 'f', decimals));
    p.drawText(QRect(0, area.bottom() - 16, kLeftMargin - 4, 16), Qt::AlignRight,
               QString::number(sign * low, 'f', decimals));
}

}  // namespace tarvix
