// The eye window's plots: the torsion trace is drawn in a third plot under
// the horizontal and vertical ones, with its quick phases in red, and gaps
// where the torsion was not measured.
#include <QImage>
#include <QtTest>
#include <cmath>

#include "app/ui/eye_trace_view.h"

using namespace tarvix;

namespace {

// A still pupil whose iris rolls in a torsional jerk (12 deg/s counter-
// clockwise, a quick phase back every half second), frames 200-239 without
// torsion.
std::shared_ptr<const EyeTrace> rollingTrace() {
    auto t = std::make_shared<EyeTrace>();
    t->fps = 30;
    for (int i = 0; i < 300; ++i) {
        PupilSample s;
        s.found = true;
        s.centre = {320, 240};
        s.radius = 28;
        s.confidence = 0.9;
        const int phase = i % 15;
        const double degrees = phase < 13 ? -12.0 * phase / 30 : -5.2 * (1 - (phase - 12) / 3.0);
        if (i < 200 || i >= 240) s.torsion = {true, degrees + 2.6, 0.9};
        t->samples.push_back(s);
    }
    t->torsionReference = 0;
    return t;
}

// How many pixels of a row band of `image` are near `colour`.
int pixelsOf(const QImage& image, int top, int bottom, QColor colour, int tolerance = 60) {
    int count = 0;
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                tolerance) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace

class EyeTraceViewTest : public QObject {
    Q_OBJECT
  private slots:
    void torsionIsTheThirdPlot() {
        EyeTraceView view;
        view.resize(700, 450);
        view.setTrace(rollingTrace(), analyseNystagmus(*rollingTrace()),
                      analyseTorsion(*rollingTrace()), std::nullopt);
        const QImage image = view.grab().toImage();
        const QString keep = qEnvironmentVariable("EYE_TRACE_VIEW_PNG");
        if (!keep.isEmpty()) image.save(keep);
        const int third = image.height() / 3;
        const QColor blue(20, 60, 160), red(215, 30, 30), grey(225, 225, 225);
        // The pupil does not move: its plots hold flat lines, no beats.
        QCOMPARE(pixelsOf(image, 0, 2 * third, red), 0);
        // The torsion plot holds the sawtooth, its beats and its gap.
        QVERIFY(pixelsOf(image, 2 * third, image.height(), blue) > 300);
        QVERIFY(pixelsOf(image, 2 * third, image.height(), red) > 50);
        // The torsion's gap (40 frames of 300) is shaded; the pupil has none.
        const int gap = pixelsOf(image, 2 * third, image.height(), grey, 4);
        QVERIFY2(gap > 3000, qPrintable(QString::number(gap)));
        const int above = pixelsOf(image, 0, 2 * third, grey, 4);
        QVERIFY2(above < gap / 4, qPrintable(QString::number(above)));
    }

    // The head positions as a band under the time axis: each stretch in its
    // own colour over its frames, none before positions are given.
    void positionsAreABandUnderThePlots() {
        EyeTraceView view;
        view.resize(700, 450);
        view.setTrace(rollingTrace(), analyseNystagmus(*rollingTrace()),
                      analyseTorsion(*rollingTrace()), std::nullopt);
        const QColor sitting(200, 230, 200), dixHallpike(245, 195, 195);
        const int bottomRows = 30;
        const QImage without = view.grab().toImage();
        QCOMPARE(pixelsOf(without, without.height() - bottomRows, without.height(), dixHallpike, 8),
                 0);
        view.setPositions(
            {{HeadPosition::Sitting, 0, 100}, {HeadPosition::DixHallpikeRight, 100, 300}});
        const QImage image = view.grab().toImage();
        const QString keep = qEnvironmentVariable("EYE_TRACE_VIEW_BAND_PNG");
        if (!keep.isEmpty()) image.save(keep);
        const int top = image.height() - bottomRows;
        const int right = pixelsOf(image, top, image.height(), dixHallpike, 8);
        const int first = pixelsOf(image, top, image.height(), sitting, 8);
        // Two thirds of the frames are the Dix-Hallpike's, a third sitting.
        QVERIFY2(right > 3000, qPrintable(QString::number(right)));
        QVERIFY2(first > right / 4 && first < right, qPrintable(QString::number(first)));
        view.clear();
        QVERIFY(view.positions().empty());
    }
};

QTEST_MAIN(EyeTraceViewTest)
#include "eye_trace_view_test.moc"
