/*
 * Draws the digit displays, the bar and the port indicator into images the caller owns. Small
 * helpers copy cells of the digit strip over the target, combine them with it by AND, or fill
 * rectangles with a colour. The paint functions lay these steps one over another, so their order
 * decides what stays visible. The bar is composed in an image of its own first and then copied
 * into its control. Nothing is remembered between calls, so what an earlier display left in an
 * image stays until something is painted over it.
 */
#include "app/ui/display_drawing.h"

#include <QPainter>
#include <QPolygon>

#include "app/dialogs/digit_strip.h"
#include "app/ui/qt_rect.h"

namespace tarvix {
namespace {

const QColor kBarTrack(180, 180, 180);
const QColor kBarRange(120, 120, 120);
const QColor kRangeHandle(250, 250, 0);
const QColor kPositionMark(250, 250, 250);

// Copies a strip cell to `at`, replacing what is there.
void copyCell(QImage& dst, QPoint at, const QRect& cell) {
    QPainter p(&dst);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(at, digitStrip(), cell);
}

// Combines a strip cell with what is there by AND: black glyph pixels win,
// the glyph's white lets the box show through.
void andCell(QImage& dst, QPoint at, const QRect& cell) {
    // Works on the raw pixels, so both images must hold 32 bits a pixel. The target is cut to the
    // image and rows outside the strip are skipped; the cell's columns must lie within the strip.
    const QImage& strip = digitStrip();
    const QRect target = QRect(at, cell.size()).intersected(dst.rect());
    for (int y = target.top(); y <= target.bottom(); ++y) {
        const int sy = cell.y() + (y - at.y());
        if (sy < 0 || sy >= strip.height()) continue;
        auto* line = reinterpret_cast<QRgb*>(dst.scanLine(y));
        const auto* src = reinterpret_cast<const QRgb*>(strip.constScanLine(sy));
        for (int x = target.left(); x <= target.right(); ++x) {
            // The source's alpha is set to full first, so the AND keeps the target's alpha. White
            // (0xFFFFFFFF) changes nothing, black (0xFF000000) clears the three colour parts.
            line[x] &= src[cell.x() + (x - at.x())] | 0xFF000000u;
        }
    }
}

// Source mode writes the colour together with its alpha instead of blending it with the old
// pixels.
void fill(QImage& dst, const QRect& r, const QColor& c) {
    QPainter p(&dst);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(r, c);
}

void paintRecordDot(QImage& pane, const QColor& colour, PanePoint c) {
    QPainter p(&pane);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(colour, 1));
    p.setBrush(colour);
    // The one-pixel outline makes the dot one pixel wider and higher than this rectangle, which is
    // why clearRecordMarks clears 2 * radius + 1.
    p.drawEllipse(QRect(c.x - kRecordDotRadius, c.y - kRecordDotRadius, 2 * kRecordDotRadius,
                        2 * kRecordDotRadius));
}

void paintTimeCells(QImage& pane, const std::string& text, int x0) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Cells stand 11 pixels apart: the third character of a text at x0 = 0 starts at x = 22.
        copyCell(pane, QPoint(x0 + 11 * static_cast<int>(i), 0), timeGlyphCell(text[i]));
    }
}

template <std::size_t N>
QPolygon polygonOf(const std::array<BarPoint, N>& points) {
    QPolygon poly;
    for (const BarPoint& pt : points) poly << QPoint(pt.x, pt.y);
    return poly;
}

}  // namespace

void paintNumberBox(QImage& box, long long n) {
    fill(box, QRect(0, 0, 84, 20), Qt::white);
    const auto cells = numberBoxCells(n);
    // The eight cells start at x = 2, 12 and so on up to 72. They go on after the white fill,
    // because an AND with older digits would leave both visible.
    for (int i = 0; i < 8; ++i) andCell(box, QPoint(2 + 10 * i, 1), numberGlyphCell(cells[i]));
    // The frame comes after the white fill, which covers the top row and the left column.
    fill(box, QRect(0, 0, 84, 1), Qt::black);
    fill(box, QRect(0, 0, 1, 20), Qt::black);
    fill(box, QRect(84, 0, 1, 20), Qt::black);
    fill(box, QRect(0, 20, 85, 1), Qt::black);
}

void paintTimeDisplay(QImage& pane, const TimeDisplay& time, int pictureWidth, int pictureTop,
                      const QColor& face) {
    const QRect textRow(0, 0, pictureWidth, 22);
    switch (time.kind) {
        case TimeDisplay::Kind::Clear:
            fill(pane, textRow, face);
            return;
        case TimeDisplay::Kind::Recording:
        case TimeDisplay::Kind::NoRecorder:
            // The row may still hold a longer review text or a file time.
            fill(pane, textRow, face);
            if (time.kind == TimeDisplay::Kind::Recording) {
                // Drawn before the text, so a time cell that overlaps the dot replaces it there.
                paintRecordDot(pane, time.dotOn ? kRecordDotOn : kRecordDotOff,
                               recordDotCentre(pictureWidth, pictureTop));
            }
            paintTimeCells(pane, time.text, 0);
            return;
        case TimeDisplay::Kind::Review:
            // The cells replace the pixels under them, so the text needs no fill first; the row to
            // the right of it stays as it was.
            paintTimeCells(pane, time.text, 0);
            return;
    }
}

void clearRecordMarks(QImage& pane, int pictureWidth, int pictureTop, const QColor& face) {
    // Centred on the picture: for a width of 640 it covers x = 310 to 329.
    fill(pane, QRect(pictureWidth / 2 - 10, 0, 20, 20), face);
    const PanePoint dot = recordDotCentre(pictureWidth, pictureTop);
    fill(pane,
         QRect(dot.x - kRecordDotRadius, dot.y - kRecordDotRadius, 2 * kRecordDotRadius + 1,
               2 * kRecordDotRadius + 1),
         face);
}

void paintFileTime(QImage& pane, const std::string& label, int pictureWidth) {
    // 25 characters of 11 pixels are 275, so a label of that length ends exactly at the picture's
    // right edge.
    paintTimeCells(pane, label, pictureWidth - 275);
}

QImage composeBarImage(const BarPicture& bar, const QColor& face) {
    QImage img(bar.imageWidth, kBarHeight, QImage::Format_ARGB32_Premultiplied);
    img.fill(face);
    // Without marks the bar is an empty strip in the face colour.
    if (!bar.marks) return img;
    QPainter p(&img);
    p.fillRect(toQRect(bar.track), kBarTrack);
    if (bar.range.width > 0) {
        p.fillRect(toQRect(bar.range), kBarRange);
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kRangeHandle);
    p.drawPolygon(polygonOf(startHandleShape(bar.startHandleX)), Qt::WindingFill);
    p.drawPolygon(polygonOf(endHandleShape(bar.endHandleX)), Qt::WindingFill);
    // Drawn last, so the position mark lies over the handles where they meet.
    p.setBrush(kPositionMark);
    p.drawPolygon(polygonOf(positionMarkShape(bar.positionX)), Qt::WindingFill);
    return img;
}

void paintBar(QImage& barControl, const QImage& composed) {
    QPainter p(&barControl);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, composed);
}

void paintSensorIndicator(QImage& indicator, const PortDisplay& port) {
    fill(indicator, QRect(0, 0, 82, 82), Qt::white);
    // The badge cell is cut to the strip, so no pixels are asked for beyond its edge. The number
    // goes over the badge afterwards.
    copyCell(indicator, QPoint(0, 0), kSensorBadgeCell.intersected(digitStrip().rect()));
    const QRect numberArea(46, 8, 33, 20);
    switch (port.kind) {
        case PortDisplay::Kind::Empty:
            fill(indicator, numberArea, Qt::white);
            break;
        case PortDisplay::Kind::NotFound:
            copyCell(indicator, numberArea.topLeft(), kPortNotFoundCell);
            break;
        case PortDisplay::Kind::Digits:
            for (std::size_t i = 0; i < port.digits.size(); ++i) {
                copyCell(indicator, QPoint(46 + 10 * static_cast<int>(i), 8),
                         numberGlyphCell(port.digits[i]));
            }
            break;
    }
    if (port.quiet) {
        QPainter p(&indicator);
        const int thickness = 6;
        p.setPen(QPen(kSensorQuietColour, thickness, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        // The pen runs along the middle of its line, so the rectangle is drawn in by half the
        // thickness: 3 pixels on each side keep the 6-pixel frame just within the 82 x 82 square.
        p.drawRect(QRect(0, 0, 82, 82)
                       .adjusted(thickness / 2, thickness / 2, -thickness / 2, -thickness / 2));
    }
}

}  // namespace tarvix
