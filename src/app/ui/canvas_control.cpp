#include "app/ui/canvas_control.h"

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
    if (wanted == canvas_.size()) return canvas_;
    QImage grown(wanted, QImage::Format_ARGB32_Premultiplied);
    grown.fill(Qt::transparent);
    QPainter p(&grown);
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

}  // namespace tarvix
