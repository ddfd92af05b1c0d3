/*
 * Keeps a control's picture in an image that canvas() fits to the control's size when a drawer
 * asks for it, while painting only copies the exposed part and mouse events become clicks or pass
 * on.
 */
#include "app/ui/canvas_control.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace tarvix {

CanvasControl::CanvasControl(QWidget* parent) : QWidget(parent) {
    canvas_ = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    canvas_.fill(Qt::transparent);
}

QImage& CanvasControl::canvas() {
    // Keep what was drawn; a grown control gets transparent new parts.
    const QSize wanted = size().expandedTo(QSize(1, 1));
    // After shrinking, whatever lay outside the new size is lost for good.
    if (wanted == canvas_.size()) return canvas_;
    QImage grown(wanted, QImage::Format_ARGB32_Premultiplied);
    grown.fill(Qt::transparent);
    QPainter p(&grown);
    // Copies the old pixels with their alpha, replacing instead of blending.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, canvas_);
    p.end();
    canvas_ = std::move(grown);
    return canvas_;
}

void CanvasControl::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.drawImage(event->rect(), canvas_, event->rect());
}

void CanvasControl::mousePressEvent(QMouseEvent* event) {
    if (notifiesClicks_) {
        event->accept();
    } else {
        event->ignore();  // the window's own surface handles it
    }
}

void CanvasControl::mouseReleaseEvent(QMouseEvent* event) {
    if (!notifiesClicks_) {
        event->ignore();
        return;
    }
    event->accept();
    // Dragging off the control before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

}  // namespace tarvix
