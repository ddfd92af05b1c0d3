/*
 * Checks the glyph image by counting dark pixels in the cells that the lookup functions give for a
 * character. Digits must leave ink in all three of their sizes, and the ten large ones must differ
 * from each other and from the placeholder. Characters without a glyph must map to blank cells,
 * and a few fixed rectangles pin the layout. The red mark is counted by colour.
 */
#include <QtTest>

#include "app/dialogs/digit_strip.h"

using namespace tarvix;

namespace {
// The cell is clipped to the image first, so one that lies wholly outside gives an empty rectangle
// and a count of 0. QRect's right and bottom are inclusive, hence the <= in both loops.
int darkPixels(const QImage& img, const QRect& cell) {
    int n = 0;
    const QRect r = cell.intersected(img.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128) ++n;
    return n;
}
}  // namespace

class DigitStripTest : public QObject {
    Q_OBJECT
  private slots:
    void cellsHoldDistinctGlyphsAndBlanksAreWhite() {
        const QImage& strip = digitStrip();
        QCOMPARE(strip.size(), QSize(828, 71));
        if (qEnvironmentVariableIsSet("TARVIX_DUMP_DIR"))
            strip.save(qEnvironmentVariable("TARVIX_DUMP_DIR") + "/digit_strip.png");
        // Holds the raw pixels of each large digit. Two identical glyphs would collapse into one
        // entry and bring the size below ten.
        QSet<QByteArray> seen;
        for (char c = '0'; c <= '9'; ++c) {
            for (const QRect& cell : {timeGlyphCell(c), numberGlyphCell(c), largeDigitCell(c)}) {
                QVERIFY2(darkPixels(strip, cell) > 5, qPrintable(QString("glyph %1").arg(c)));
            }
            const QImage large = strip.copy(largeDigitCell(c));
            seen.insert(
                QByteArray(reinterpret_cast<const char*>(large.constBits()), large.sizeInBytes()));
        }
        QCOMPARE(seen.size(), 10);  // ten different large digits
        // The date placeholder is a glyph of its own, neither blank nor a digit.
        const QImage placeholder = strip.copy(kPlaceholderCell.x(), 0, 33, 45);
        QVERIFY(darkPixels(strip, kPlaceholderCell) > 50);
        // The bytes are comparable because the placeholder was cut to 33 by 45, the size of a
        // large digit cell.
        QVERIFY(!seen.contains(QByteArray(reinterpret_cast<const char*>(placeholder.constBits()),
                                          placeholder.sizeInBytes())));
        for (char c : {'.', ':', '-', '/'}) QVERIFY(darkPixels(strip, timeGlyphCell(c)) > 0);
        QCOMPARE(timeGlyphCell(' '), QRect(154, 46, 11, 22));
        QCOMPARE(darkPixels(strip, timeGlyphCell(' ')), 0);
        QCOMPARE(darkPixels(strip, numberGlyphCell('x')), 0);
        QCOMPARE(darkPixels(strip, largeDigitCell(' ')), 0);
        // Large digits stand side by side, 33 pixels wide, so '7' starts at 7 * 33 = 231.
        QCOMPARE(largeDigitCell('7'), QRect(231, 0, 33, 45));
        // The port-not-found mark is red question marks on white.
        const QImage mark = digitStrip().copy(kPortNotFoundCell);
        // Pure red also counts as dark in darkPixels (its grey value is 87), so the colour
        // channels are tested here to tell red from black.
        int red = 0;
        for (int y = 0; y < mark.height(); ++y)
            for (int x = 0; x < mark.width(); ++x)
                if (qRed(mark.pixel(x, y)) > 200 && qGreen(mark.pixel(x, y)) < 100) ++red;
        QVERIFY(red > 10);
    }
};

QTEST_MAIN(DigitStripTest)
#include "digit_strip_test.moc"
