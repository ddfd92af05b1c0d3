// How long the eye-movement window ever holds its thread, the way an
// examiner uses it: Review shows a 2-minute recording (its analysis runs),
// the review range is dragged all the while, Review moves to another
// 2-minute recording in the middle of its analysis, and the range is
// dragged over the shown trace. A 5 ms timer on the window's thread notes
// every gap between its ticks. Run offscreen, by hand:
//   QT_QPA_PLATFORM=offscreen build/tests/bench/eye_window_bench
// Goal: no hold over 50 ms (the ratio printed is the longest hold over 50).
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "../helpers/eye_recording.h"
#include "app/ui/eye_movement_window.h"

using namespace tarvix;

namespace {

// The longest gap between ticks of a fast timer on this thread while
// `until` is false, with `step` run at every tick (the examiner's hand).
template <typename Until, typename Step>
double longestHoldMs(Until until, Step step, int boundMs) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.elapsed();
    double longest = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, double(now - last));
        last = now;
        step();
    });
    ticker.start();
    while (!until() && clock.elapsed() < boundMs) QTest::qWait(5);
    return longest;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const std::string first = dir.filePath("first.wmv").toStdString();
    const std::string second = dir.filePath("second.wmv").toStdString();
    democam::EyeMotion motion;
    motion.slowPhaseVelocity = 40;
    std::printf("recording two 2-minute 640 x 480 recordings of the demo eye...\n");
    if (!testing::recordSyntheticEye(first, motion, 120).written) return 1;
    motion.beat = democam::BeatDirection::Up;
    if (!testing::recordSyntheticEye(second, motion, 120).written) return 1;

    std::optional<MainController::ReviewPosition> review =
        MainController::ReviewPosition{first, 0, 3600, 0, 3599};
    EyeWindowPorts ports;
    ports.reviewPosition = [&] { return review; };
    EyeMovementWindow window(nullptr, ports, dir.filePath("cache").toStdString(), nullLog());
    window.resize(1100, 760);
    window.showForReview();

    int step = 0;
    const auto drag = [&] {
        // The range's far handle swept back and forth over the recording.
        ++step;
        review->rangeFirst = 100;
        review->rangeLast = 200 + (step * 37) % 3300;
        review->frame = review->rangeLast;
    };
    const double analysing = longestHoldMs(
        [&] {
            // Review moves on half-way through the first analysis.
            return window.statusText().contains("Analysing") &&
                   window.findChild<QProgressBar*>()->value() >= 50;
        },
        drag, 120000);
    review->path = second;
    const double switching = longestHoldMs([&] { return window.hasTrace(); }, drag, 120000);
    const double dragging = longestHoldMs([] { return false; }, drag, 5000);
    const double longest = std::max({analysing, switching, dragging});
    std::printf(
        "longest hold of the window's thread: %.1f ms while analysing, %.1f ms when "
        "Review moved on mid-analysis, %.1f ms dragging the range over the trace\n",
        analysing, switching, dragging);
    std::printf("hold-vs-50ms %.2f\n", longest / 50);
    return window.hasTrace() ? 0 : 1;
}
