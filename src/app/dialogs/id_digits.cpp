/*
 * Paints an ID as glyph cells copied from the shared digit strip. The widget keeps a value and its
 * own layout; setting the value only schedules a repaint, and the paint event then draws through
 * the free function, which works on whatever painter it is given.
 */
#include "app/dialogs/id_digits.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/core/keypad.h"
#include "app/dialogs/digit_strip.h"

namespace tarvix {

void drawIdDigits(QPainter& painter, int value, const IdDigitsLayout& layout) {
    if (!layout.whiteFill.isEmpty())
        painter.fillRect(QRect(QPoint(0, 0), layout.whiteFill), Qt::white);
    const std::string text = idDigitText(value, layout.showLastDigit);
    painter.save();
    // ANDing black pixels gives black and ANDing white ones leaves the background, so the white
    // fill has to come before this mode is set.
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    for (int i = 0; i < int(text.size()); ++i) {
        const QRect cell = layout.largeCells ? largeDigitCell(text[i]) : smallDigitCell(text[i]);
        const QPoint at = layout.firstCell + QPoint(i * layout.step, 0);
        painter.drawImage(at, digitStrip(), cell);
    }
    painter.restore();
}

IdDigitsView::IdDigitsView(const IdDigitsLayout& layout, QWidget* parent)
    : QWidget(parent), layout_(layout) {}

void IdDigitsView::setValue(int value) {
    value_ = value;
    update();  // redrawn also when the value did not change
}

void IdDigitsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawIdDigits(painter, value_, layout_);
}

void IdDigitsView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
    QWidget::mousePressEvent(event);
}

}  // namespace tarvix
