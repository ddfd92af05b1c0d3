#include "app/dialogs/digit_strip.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvix {
namespace {

constexpr int kTimeTop = 46;
constexpr int kNumberTop = 47;
constexpr int kSmallCell = 11;
constexpr int kLargeCell = 33;
constexpr int kBlankIndex = 14;  // x = 154 in the small rows

// Segments a..g of a seven-segment digit, as bits 0..6.
constexpr unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                         0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Draws a seven-segment digit into `box` with stroke thickness `t`.
void drawSevenSegment(QPainter& p, const QRectF& box, int digit, qreal t) {
    const qreal l = box.left(), r = box.right(), top = box.top(), bottom = box.bottom();
    const qreal mid = (top + bottom) / 2;
    const QRectF seg[7] = {
        {l + t, top, r - l - 2 * t, t},                   // a
        {r - t, top + t, t, mid - top - t * 1.5},         // b
        {r - t, mid + t / 2, t, bottom - mid - t * 1.5},  // c
        {l + t, bottom - t, r - l - 2 * t, t},            // d
        {l, mid + t / 2, t, bottom - mid - t * 1.5},      // e
        {l, top + t, t, mid - top - t * 1.5},             // f
        {l + t, mid - t / 2, r - l - 2 * t, t},           // g
    };
    for (int s = 0; s < 7; ++s) {
        if (kSegments[digit] & (1u << s)) p.fillRect(seg[s], Qt::black);
    }
}

void drawSmallRow(QPainter& p, int top, int height) {
    for (int d = 0; d < 10; ++d) {
        drawSevenSegment(p, QRectF(11 * d + 2, top + 3, 7, height - 6), d, 1.6);
    }
    const int x = 110;
    p.fillRect(QRectF(x + 4, top + height - 5, 2.5, 2.5), Qt::black);             // '.'
    p.fillRect(QRectF(x + 11 + 4, top + height / 2.0 - 5, 2.5, 2.5), Qt::black);  // ':'
    p.fillRect(QRectF(x + 11 + 4, top + height / 2.0 + 3, 2.5, 2.5), Qt::black);
    p.fillRect(QRectF(x + 22 + 2, top + height / 2.0 - 0.8, 7, 1.6), Qt::black);  // '-'
    QPen pen(Qt::black, 1.5);
    p.setPen(pen);
    p.drawLine(QPointF(x + 33 + 9, top + 3), QPointF(x + 33 + 2, top + height - 3));  // '/'
    p.setPen(Qt::NoPen);
}

void drawSensorBadge(QPainter& p) {
    const QRect cell(621, 0, 82, kDigitStripHeight);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(0, 110, 160));
    p.drawRoundedRect(cell.adjusted(2, 2, -2, -2), 6, 6);
    p.setPen(Qt::white);
    QFont font;
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(cell.x() + 4, 30, 40, 16), Qt::AlignLeft | Qt::AlignVCenter, "COM:");
    p.drawText(QRect(cell.x() + 4, 48, 76, 16), Qt::AlignLeft | Qt::AlignVCenter, "MPU6050");
    // The port number is drawn at (46, 8) of the badge: keep that area white.
    p.fillRect(QRect(cell.x() + 46, 8, 33, 20), Qt::white);
    p.setBrush(Qt::NoBrush);
}

void drawQuestionMarks(QPainter& p) {
    const QRect cell = kPortNotFoundCell;
    p.fillRect(cell, Qt::white);
    p.setPen(QPen(Qt::red, 2));
    for (int i = 0; i < 3; ++i) {
        const qreal x = cell.x() + 1 + 11 * i;
        QPainterPath path;
        path.moveTo(x + 1.5, cell.y() + 5);
        path.cubicTo(x + 1.5, cell.y() + 1, x + 8.5, cell.y() + 1, x + 8.5, cell.y() + 5);
        path.cubicTo(x + 8.5, cell.y() + 9, x + 5, cell.y() + 9, x + 5, cell.y() + 13);
        p.drawPath(path);
        p.fillRect(QRectF(x + 4, cell.y() + 15.5, 2.5, 2.5), Qt::red);
    }
    p.setPen(Qt::NoPen);
}

// The date keypad's placeholder for a position not yet typed: a black '?'
// of the large digits' size and stroke, so "2020????" reads as a year with
// its month and day still open.
void drawPlaceholder(QPainter& p) {
    const QRectF box(kPlaceholderCell.x() + 6, 5, 21, 35);  // where a large digit lies
    const qreal t = 4;
    const qreal mid = box.top() + box.height() / 2;
    const qreal centre = box.left() + (box.width() - t) / 2;
    p.fillRect(QRectF(box.left() + t, box.top(), box.width() - 2 * t, t), Qt::black);  // top
    p.fillRect(QRectF(box.left(), box.top() + t, t, t), Qt::black);  // the hook's left end
    p.fillRect(QRectF(box.right() - t, box.top() + t, t, mid - box.top() - t * 1.5),
               Qt::black);                                                            // right side
    p.fillRect(QRectF(centre, mid - t / 2, box.right() - t - centre, t), Qt::black);  // middle
    p.fillRect(QRectF(centre, mid + t / 2, t, box.height() / 4 - t), Qt::black);      // stem
    p.fillRect(QRectF(centre, box.bottom() - t, t, t), Qt::black);                    // dot
}

QImage makeStrip() {
    QImage img(kDigitStripWidth, kDigitStripHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    for (int d = 0; d < 10; ++d) {
        drawSevenSegment(p, QRectF(kLargeCell * d + 6, 5, 21, 35), d, 4);
    }
    // Rows 46..67 hold the time glyphs; the number glyphs (47..66) are the
    // same drawings seen one row lower, so one drawing serves both.
    drawSmallRow(p, kTimeTop, 22);
    drawSensorBadge(p);
    drawQuestionMarks(p);
    drawPlaceholder(p);
    p.end();
    return img;
}

int digitIndex(char c) {
    return (c >= '0' && c <= '9') ? c - '0' : -1;
}

}  // namespace

const QImage& digitStrip() {
    static const QImage strip = makeStrip();
    return strip;
}

QRect timeGlyphCell(char c) {
    int index = digitIndex(c);
    if (index < 0) {
        switch (c) {
            case '.':
                index = 10;
                break;
            case ':':
                index = 11;
                break;
            case '-':
                index = 12;
                break;
            case '/':
                index = 13;
                break;
            default:
                index = kBlankIndex;
                break;
        }
    }
    return QRect(kSmallCell * index, kTimeTop, kSmallCell, 22);
}

QRect numberGlyphCell(char c) {
    const int index = digitIndex(c);
    return QRect(kSmallCell * (index < 0 ? kBlankIndex : index), kNumberTop, kSmallCell, 20);
}

QRect smallDigitCell(char c) {
    const int index = digitIndex(c);
    return QRect(kSmallCell * (index < 0 ? kBlankIndex : index), kTimeTop, kSmallCell, 20);
}

QRect largeDigitCell(char c) {
    const int index = digitIndex(c);
    return QRect(index < 0 ? 330 : kLargeCell * index, 0, kLargeCell, 45);
}

}  // namespace tarvix
