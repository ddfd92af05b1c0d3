#include "app/ui/picture_widget.h"

#include <QPainter>

#include "app/ui/qt_rect.h"
#include "util/geometry.h"
#include "video/playback_math.h"

namespace tarvix {
namespace {

QColor rgbColour(std::uint32_t rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Lines at the thirds of the picture: the cells of the manual head positions.
void drawManualGrid(QPainter& p, const QRect& r) {
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(x, y + h / 3, x + w, y + h / 3);
    p.drawLine(x, y + 2 * h / 3, x + w, y + 2 * h / 3);
    p.drawLine(x + w / 3, y, x + w / 3, y + h);
    p.drawLine(x + 2 * w / 3, y, x + 2 * w / 3, y + h);
}

void drawPlayMark(QPainter& p, const Rect& picture) {
    const QColor grey(kPlayMarkGrey, kPlayMarkGrey, kPlayMarkGrey);
    for (const Rect& strip : playMarkStrips(picture)) p.fillRect(toQRect(strip), grey);
}

}  // namespace

PictureWidget::PictureWidget(FrameSlot& slot, const PictureGeometry& geometry, QWidget* parent)
    : QWidget(parent), slot_(slot), geometry_(geometry) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The slot calls from a worker's thread: only post a request to ours.
    // Workers are stopped and joined before the window is destroyed, and the
    // destructor unhooks the slot, so the pointer is never used after that.
    slot_.setNotify(
        [this] { QMetaObject::invokeMethod(this, "takeFromSlot", Qt::QueuedConnection); });
}

PictureWidget::~PictureWidget() {
    slot_.setNotify(nullptr);
}

void PictureWidget::takeFromSlot() {
    if (auto picture = slot_.take()) setContent(std::move(*picture));
}

void PictureWidget::showContent(PictureContent content) {
    // A picture still waiting in the slot was put by a worker that has been
    // stopped before this command: taken later, it would cover the fill.
    slot_.take();
    setContent(std::move(content));
}

void PictureWidget::setContent(PictureContent content) {
    content_ = std::move(content);
    update();
}

void PictureWidget::paintEvent(QPaintEvent*) {
    if (!content_) return;
    const Rect picture = geometry_.picture();
    const QRect r = toQRect(picture);
    QPainter p(this);
    const PictureContent& c = *content_;
    if (c.clearLeftStrip) p.fillRect(QRect(r.x() - 32, r.y(), 32, r.height()), face_);
    if (c.kind == PictureContent::Kind::Fill) {
        p.fillRect(r, rgbColour(c.fillRgb));
    } else if (!c.frame.empty() && c.frame.type() == CV_8UC3) {
        const QImage frame(c.frame.data, c.frame.cols, c.frame.rows,
                           static_cast<qsizetype>(c.frame.step), QImage::Format_BGR888);
        p.setRenderHint(QPainter::SmoothPixmapTransform, c.smoothScaling);
        p.drawImage(r, frame);
    }
    if (c.manualGrid) drawManualGrid(p, r);
    if (c.playMark) drawPlayMark(p, picture);
}

}  // namespace tarvix
