/*
 * Paints a button picture into a new transparent pixmap on each call and keeps nothing between
 * calls. buttonImage takes the size for the image, opens a painter and hands both to draw, which
 * picks a round button, a tile or the EXIT face by the enum value. A tile gets its pictogram as a
 * function and calls it back with the rectangle reserved for it, so a pictogram places itself
 * relative to that rectangle and not to the pixmap. As with every QPixmap, the application object
 * must exist first.
 */
#include "app/ui/button_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <functional>

namespace tarvix {
namespace {

// The size is in pixels, not points, so a label keeps its proportion to the fixed-size image
// whatever the screen's resolution. The second family is the fallback where the first is missing
// or lacks a character.
QFont labelFont(int pixelSize, bool bold = true) {
    QFont f;
    f.setFamilies({"DejaVu Sans", "IPAPGothic"});
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// The lower height also shrinks the pictogram's share: a SetId tile has a face 61 high and an icon
// area of about 33.5, against 81 and 44.5 for the square tiles.
QSize imageSize(ButtonImage image) {
    return (image == ButtonImage::SetId || image == ButtonImage::Exit) ? QSize(85, 65)
                                                                       : QSize(85, 85);
}

// A round push button: the recording controls, red or dark, with the key
// that does the same below the word.
void roundButton(QPainter& p, const QSize& size, const QColor& colour, const QString& word,
                 const QString& key) {
    // The 6 pixels leave 3 on each side, so the 2 pixel outline, half of which lies outside the
    // circle, is not clipped. For 85 x 85 the circle is 79 across and starts at (3, 3).
    const int d = std::min(size.width(), size.height()) - 6;
    const QRectF circle((size.width() - d) / 2.0, (size.height() - d) / 2.0, d, d);
    // The gradient's centre lies up and left of the circle's, which makes the button look raised
    // and lit from that corner. Beyond the gradient's radius the last, darker colour goes on to
    // the rim.
    QRadialGradient shade(circle.center() - QPointF(d / 6.0, d / 6.0), d / 1.6);
    shade.setColorAt(0, colour.lighter(150));
    shade.setColorAt(1, colour.darker(130));
    p.setPen(QPen(colour.darker(180), 2));
    p.setBrush(shade);
    p.drawEllipse(circle);
    p.setPen(Qt::white);
    const QPointF c = circle.center();
    // "REC" and "stop" get the 19 pixel font; "restart", with 7 letters, needs 14 to stay inside
    // the circle.
    p.setFont(labelFont(word.size() > 4 ? 14 : 19));
    // The word sits on the bottom of its box and the key hangs from the top of the next, so the
    // gap between them stays the same for both font sizes.
    p.drawText(QRectF(circle.left(), c.y() - 22, d, 24), Qt::AlignHCenter | Qt::AlignBottom, word);
    p.setFont(labelFont(13));
    p.drawText(QRectF(circle.left(), c.y() + 6, d, 18), Qt::AlignHCenter | Qt::AlignTop, key);
}

// A flat tile: a small pictogram above its word.
void tile(QPainter& p, const QSize& size, const QColor& colour, const QString& word,
          const std::function<void(QPainter&, const QRectF&)>& pictogram) {
    const QRectF face(2, 2, size.width() - 4, size.height() - 4);
    p.setPen(QPen(colour.darker(160), 1.5));
    p.setBrush(colour);
    p.drawRoundedRect(face, 8, 8);
    // For a square tile this is 53 wide and about 44.5 high, starting at (16, 8); the word gets
    // what is left below, down to 2 pixels above the face's bottom edge.
    const QRectF iconArea(face.left() + 14, face.top() + 6, face.width() - 28,
                          face.height() * 0.55);
    // A pictogram may change pen, brush, font and render hints freely; none of it lasts beyond the
    // restore.
    p.save();
    pictogram(p, iconArea);
    p.restore();
    p.setPen(Qt::black);
    // By length: "backup folder" (13) gets 10 pixels, "change ID" (9) gets 11 and "ID list" (7)
    // gets 13.
    p.setFont(labelFont(word.size() > 10 ? 10 : word.size() > 7 ? 11 : 13));
    p.drawText(QRectF(face.left(), iconArea.bottom() + 2, face.width(),
                      face.bottom() - iconArea.bottom() - 4),
               Qt::AlignCenter, word);
}

// A white sheet with three short bars at the upper left and the tag at the lower right, which
// tells the two list buttons apart.
void listLines(QPainter& p, const QRectF& r, const QString& tag) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setBrush(QColor(60, 60, 60));
    for (int i = 0; i < 3; ++i) {
        p.drawRect(QRectF(r.left() + 4, r.top() + 5 + i * 6, r.width() * 0.45, 2.5));
    }
    p.setPen(QColor(0, 70, 160));
    p.setFont(labelFont(15));
    p.drawText(r.adjusted(0, 0, -3, 0), Qt::AlignRight | Qt::AlignBottom, tag);
}

// All features scale with the radius, so one figure serves both the single head and the smaller
// pair. The face is 15 percent taller than wide, which a caller must allow for in the height.
void headFigure(QPainter& p, const QPointF& centre, double radius) {
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(255, 224, 189));
    p.drawEllipse(centre, radius, radius * 1.15);
    p.setBrush(Qt::black);
    p.drawEllipse(centre + QPointF(-radius * 0.4, -radius * 0.2), radius * 0.12, radius * 0.12);
    p.drawEllipse(centre + QPointF(radius * 0.4, -radius * 0.2), radius * 0.12, radius * 0.12);
    p.drawLine(centre + QPointF(0, -radius * 0.05), centre + QPointF(0, radius * 0.3));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: 200 to
    // 340 degrees passes through the bottom, giving a smile.
    p.drawArc(
        QRectF(centre.x() - radius * 0.35, centre.y() + radius * 0.2, radius * 0.7, radius * 0.4),
        200 * 16, 140 * 16);
}

// Each case returns by itself and there is no default, so a value without a case would leave the
// pixmap transparent. A new image needs its case here and, unless it is 85 x 85, an entry in
// imageSize.
void draw(QPainter& p, ButtonImage image, const QSize& size) {
    const QColor paper(236, 236, 230);
    switch (image) {
        case ButtonImage::Record:
            return roundButton(p, size, QColor(215, 20, 20), "REC", "F1");
        case ButtonImage::Restart:
            return roundButton(p, size, QColor(215, 20, 20), "restart", "F1");
        case ButtonImage::Stop:
            return roundButton(p, size, QColor(40, 40, 60), "stop", "F2");
        case ButtonImage::Exit: {
            const QRectF face(2, 2, size.width() - 4, size.height() - 4);
            p.setPen(QPen(QColor(90, 0, 0), 2));
            p.setBrush(QColor(170, 20, 20));
            p.drawRoundedRect(face, 8, 8);
            p.setPen(Qt::white);
            p.setFont(labelFont(20));
            p.drawText(face, Qt::AlignCenter, "EXIT");
            return;
        }
        case ButtonImage::AllList:
            return tile(p, size, paper, "ALL list",
                        [](QPainter& q, const QRectF& r) { listLines(q, r, "ALL"); });
        case ButtonImage::IdList:
            return tile(p, size, paper, "ID list",
                        [](QPainter& q, const QRectF& r) { listLines(q, r, "ID"); });
        case ButtonImage::Erase:
            return tile(p, size, paper, "erase", [](QPainter& q, const QRectF& r) {
                q.setPen(QPen(Qt::black, 2));
                q.setBrush(QColor(150, 150, 150));
                const QRectF can(r.center().x() - 12, r.top() + 8, 24, r.height() - 8);
                q.drawRect(can);
                q.drawLine(QPointF(can.left() - 4, can.top() - 3),
                           QPointF(can.right() + 4, can.top() - 3));
                q.drawLine(QPointF(can.center().x(), can.top() + 4),
                           QPointF(can.center().x(), can.bottom() - 4));
            });
        case ButtonImage::SetId:
            return tile(p, size, paper, "set ID", [](QPainter& q, const QRectF& r) {
                q.setPen(QColor(0, 70, 160));
                q.setFont(labelFont(18));
                q.drawText(r, Qt::AlignCenter, "ID");
            });
        case ButtonImage::ChangeId:
            return tile(p, size, paper, "change ID", [](QPainter& q, const QRectF& r) {
                q.setPen(QColor(0, 70, 160));
                q.setFont(labelFont(14));
                // 0x2192 is the rightwards arrow. The font is smaller than the 18 of the set ID
                // tile because this text is longer.
                q.drawText(r, Qt::AlignCenter, QString("ID") + QChar(0x2192) + "ID");
            });
        case ButtonImage::Memo:
            return tile(p, size, paper, "memo", [](QPainter& q, const QRectF& r) {
                q.setPen(QPen(Qt::black, 1.5));
                q.setBrush(QColor(255, 250, 170));
                const QRectF note(r.center().x() - 15, r.top() + 2, 30, r.height() - 2);
                q.drawRect(note);
                // Quarters of the height, without 0 and 4, which would fall on the note's own
                // edges.
                for (int i = 1; i < 4; ++i) {
                    const double y = note.top() + i * note.height() / 4;
                    q.drawLine(QPointF(note.left() + 4, y), QPointF(note.right() - 4, y));
                }
            });
        case ButtonImage::Save:
            return tile(p, size, paper, "save", [](QPainter& q, const QRectF& r) {
                const QRectF disk(r.center().x() - 17, r.top() + 2, 34, r.height() - 2);
                q.setPen(QPen(Qt::black, 1.5));
                q.setBrush(QColor(40, 80, 160));
                q.drawRect(disk);
                q.setBrush(Qt::white);
                q.drawRect(
                    QRectF(disk.left() + 7, disk.top(), disk.width() - 14, disk.height() * 0.35));
            });
        case ButtonImage::Backup:
            return tile(p, size, paper, "backup", [](QPainter& q, const QRectF& r) {
                q.setPen(QPen(QColor(0, 110, 60), 4));
                const QPointF c = r.center();
                // Runs counter-clockwise from 30 degrees for 300, leaving a 60 degree gap at the
                // right; the arrow head below covers the arc's start, about (13, -7.5) from the
                // centre.
                q.drawArc(QRectF(c.x() - 15, c.y() - 15, 30, 30), 30 * 16, 300 * 16);
                q.setBrush(QColor(0, 110, 60));
                q.drawPolygon(
                    QPolygonF({c + QPointF(10, -15), c + QPointF(19, -7), c + QPointF(8, -5)}));
            });
        case ButtonImage::BackupFolder:
            return tile(p, size, paper, "backup folder", [](QPainter& q, const QRectF& r) {
                q.setPen(QPen(Qt::black, 1.5));
                q.setBrush(QColor(240, 200, 80));
                const QRectF folder(r.left() + 4, r.top() + 8, r.width() - 8, r.height() - 8);
                // The tab reaches 1 pixel into the body and is drawn first, so the body's outline
                // covers the join.
                q.drawRect(QRectF(folder.left(), folder.top() - 5, folder.width() * 0.4, 6));
                q.drawRect(folder);
            });
        case ButtonImage::Menu:
            return tile(p, size, paper, "Menu", [](QPainter& q, const QRectF& r) {
                q.setPen(Qt::NoPen);
                q.setBrush(QColor(50, 50, 50));
                for (int i = 0; i < 3; ++i) {
                    // Bars 5 high at a pitch of 11 start at 6, 17 and 28, so the last ends at 33
                    // within the area's 44.5.
                    q.drawRoundedRect(QRectF(r.left() + 6, r.top() + 6 + i * 11, r.width() - 12, 5),
                                      2, 2);
                }
            });
        case ButtonImage::Trim:
            return tile(p, size, paper, ">trim<", [](QPainter& q, const QRectF& r) {
                const QPointF c = r.center();
                q.setPen(QPen(Qt::black, 1));
                q.setBrush(QColor(180, 180, 180));
                q.drawRect(QRectF(r.left(), c.y() - 6, r.width(), 12));
                q.setBrush(QColor(120, 120, 120));
                q.drawRect(QRectF(c.x() - 10, c.y() - 6, 20, 12));
                q.setBrush(QColor(250, 250, 0));
                // The two triangles point inwards from the ends of the dark middle part, their
                // tips 2 pixels apart.
                q.drawPolygon(QPolygonF({QPointF(c.x() - 10, c.y() - 12), QPointF(c.x() - 1, c.y()),
                                         QPointF(c.x() - 10, c.y() + 12)}));
                q.drawPolygon(QPolygonF({QPointF(c.x() + 10, c.y() - 12), QPointF(c.x() + 1, c.y()),
                                         QPointF(c.x() + 10, c.y() + 12)}));
            });
        case ButtonImage::HeadFront:
            return tile(p, size, paper, "Reset head", [](QPainter& q, const QRectF& r) {
                q.setRenderHint(QPainter::Antialiasing);
                headFigure(q, r.center(), r.height() / 2.6);
            });
        case ButtonImage::TwoHeads:
            return tile(p, size, paper, "Reset head", [](QPainter& q, const QRectF& r) {
                q.setRenderHint(QPainter::Antialiasing);
                // The centres lie about 25.2 apart and each head is about 24.8 wide, so the faces
                // stand side by side without overlapping. A larger radius needs a wider spacing.
                headFigure(q, r.center() - QPointF(r.width() / 4.2, 0), r.height() / 3.6);
                headFigure(q, r.center() + QPointF(r.width() / 4.2, 0), r.height() / 3.6);
            });
    }
}

}  // namespace

QPixmap buttonImage(ButtonImage image) {
    const QSize size = imageSize(image);
    QPixmap pixmap(size);
    // A new pixmap's content is undefined, and the corners outside a circle or rounded tile are
    // never painted, so they must be cleared first.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p, image, size);
    return pixmap;
}

}  // namespace tarvix
