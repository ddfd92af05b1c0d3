#include "eye/repeated_pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/imgproc.hpp>

#include "video/frame_pacer.h"

using namespace tarvix;

namespace {

// A paced file of a camera of `fps` pictures a second watching an eye at
// `x(t)`: the samples of its frames (a repeated frame measures its picture
// again) and which frames are repeats, as the recording's pacer writes them.
struct PacedTrace {
    std::vector<PupilSample> samples;
    std::vector<bool> repeated;
};

template <class Path>
PacedTrace pacedTrace(double fps, double seconds, Path x) {
    FramePacer pacer(30);
    PacedTrace out;
    PupilSample last;
    const auto write = [&](const PupilSample& s, bool repeat) {
        out.samples.push_back(s);
        out.repeated.push_back(repeat);
    };
    for (int k = 0; k < int(std::lround(fps * seconds)); ++k) {
        const double t = k / fps;
        const auto at = FramePacer::Clock::time_point{} +
                        std::chrono::duration_cast<FramePacer::Clock::duration>(
                            std::chrono::duration<double>(t));
        const FramePacer::Step step = pacer.take(at);
        for (int r = 0; r < step.repeatsOfLast; ++r) write(last, true);
        if (!step.write) continue;
        last.found = true;
        last.centre = {x(t), 240};
        last.radius = 20;
        write(last, false);
    }
    return out;
}

// The least-squares slope of x over frames [from, to) and the largest
// distance from that line.
std::pair<double, double> line(const std::vector<PupilSample>& s, int from, int to) {
    double st = 0, sx = 0, stt = 0, stx = 0;
    const double n = to - from;
    for (int i = from; i < to; ++i) {
        st += i;
        sx += s[i].centre.x;
        stt += double(i) * i;
        stx += i * s[i].centre.x;
    }
    const double slope = (stx - st * sx / n) / (stt - st * st / n);
    const double offset = (sx - slope * st) / n;
    double worst = 0;
    for (int i = from; i < to; ++i) {
        worst = std::max(worst, std::abs(s[i].centre.x - (offset + slope * i)));
    }
    return {slope, worst};
}

}  // namespace

// An eye moving steadily at 60 px/s seen by slower cameras: frame by frame
// the file shows it a camera's rate over 30 faster between the repeats and
// standing at them; at the pictures' own times it moves at 60 px/s, 2 px a
// frame, on a straight line.
TEST(RepeatedPictures, ASteadyMovementRunsAtItsOwnSpeedAtEveryCameraRate) {
    for (const double fps : {5.0, 12.5, 24.0, 25.0, 29.0}) {
        PacedTrace t = pacedTrace(fps, 6, [](double s) { return 100 + 60 * s; });
        const int n = int(t.samples.size());
        // (The ends have pictures on one side only.)
        EXPECT_GT(line(t.samples, 30, n - 30).second, 0.9) << fps << " fps: frame by frame";
        retimeRepeatedPictures(t.samples, t.repeated);
        ASSERT_EQ(int(t.samples.size()), n);
        const auto [slope, worst] = line(t.samples, 30, n - 30);
        EXPECT_NEAR(slope * 30, 60, 60 * 0.005) << fps << " fps";
        EXPECT_LT(worst, 0.2) << fps << " fps, px off the line";
    }
}

// A quick phase at 25 fps: the turn stays where the pictures put it (the
// frames beside it are not pulled across it), the slow phases either side
// keep their speed.
TEST(RepeatedPictures, AQuickPhaseStaysSharpAndTheSlowPhasesStraight) {
    // 60 px/s to the right for half a second, then 30 px back at once.
    const auto sawtooth = [](double s) { return 100 + 60 * std::fmod(s, 0.5); };
    PacedTrace t = pacedTrace(25, 4, sawtooth);
    retimeRepeatedPictures(t.samples, t.repeated);
    const int n = int(t.samples.size());
    double lowest = 1e9, highest = -1e9;
    int slowFrames = 0;
    for (int i = 1; i + 1 < n; ++i) {
        lowest = std::min(lowest, t.samples[i].centre.x);
        highest = std::max(highest, t.samples[i].centre.x);
        const double before = t.samples[i].centre.x - t.samples[i - 1].centre.x;
        const double after = t.samples[i + 1].centre.x - t.samples[i].centre.x;
        if (before > 0 && after > 0) {
            ++slowFrames;
            // Within the slow phase every frame moves 2 px.
            // (The first and last frames have pictures on one side only.)
            if (i >= 15 && i < n - 15) {
                EXPECT_NEAR(after, 2, 0.05) << "frame " << i;
            }
        }
    }
    EXPECT_GT(slowFrames, n * 3 / 4);
    // The slow phases sweep 30 px; the frames beside the turn overshoot
    // nothing and cut no corner by more than a frame's movement.
    EXPECT_GE(lowest, 100 - 2.0 - 1e-9);
    EXPECT_LE(highest, 130 + 2.0 + 1e-9);
    EXPECT_LT(lowest, 100 + 2.0);
    EXPECT_GT(highest, 130 - 2.0 - 2.4);
}

TEST(RepeatedPictures, ATraceWithoutRepeatsOrWithLostPicturesIsNotInvented) {
    PacedTrace t = pacedTrace(30, 2, [](double s) { return 50 + 20 * s; });
    const std::vector<PupilSample> before = t.samples;
    retimeRepeatedPictures(t.samples, t.repeated);
    ASSERT_EQ(t.samples.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(t.samples[i].centre, before[i].centre) << i;
    }
    // A picture where the pupil was lost (a blink) gives its frames no
    // pupil, and its neighbours are not moved towards it.
    PacedTrace blink = pacedTrace(25, 2, [](double s) { return 50 + 20 * s; });
    for (int i = 20; i < 26; ++i) blink.samples[i].found = false;
    retimeRepeatedPictures(blink.samples, blink.repeated);
    int lost = 0;
    for (const PupilSample& s : blink.samples) lost += s.found ? 0 : 1;
    EXPECT_GE(lost, 5);
    EXPECT_LE(lost, 8);
    // A camera that goes dark for half a second: one lost picture, then
    // the same dark picture again and again. Its frames stay lost (they took
    // the pupil of the next picture), the found pictures either side stay.
    PacedTrace dark = pacedTrace(30, 3, [](double s) { return 50 + 20 * s; });
    for (int i = 30; i < 46; ++i) {
        dark.samples[i].found = false;
        dark.repeated[i] = i > 30;
    }
    retimeRepeatedPictures(dark.samples, dark.repeated);
    for (int i = 30; i < 46; ++i) EXPECT_FALSE(dark.samples[i].found) << i;
    EXPECT_TRUE(dark.samples[29].found);
    EXPECT_TRUE(dark.samples[46].found);
}

TEST(RepeatedPictures, APictureCodedAgainIsARepeatANewOneIsNot) {
    cv::Mat picture(480, 640, CV_8UC3);
    cv::randu(picture, 60, 200);
    cv::GaussianBlur(picture, picture, {5, 5}, 0);
    // Coded once more: a few dozen pixels off, by up to 20 levels.
    cv::Mat again = picture.clone();
    again(cv::Rect(200, 100, 10, 6)) += cv::Scalar(0, 20, 0);
    EXPECT_TRUE(repeatsPicture(again, picture));
    EXPECT_TRUE(repeatsPicture(picture, picture));
    // The next picture of a camera: its sensor's noise anew...
    cv::Mat noise(480, 640, CV_8UC3);
    cv::randn(noise, 0, 3);
    cv::Mat next;
    cv::add(picture, noise, next);
    EXPECT_FALSE(repeatsPicture(next, picture));
    // ... or, without noise, the pupil moved by 2 px.
    cv::Mat moved = picture.clone();
    cv::Mat was = picture.clone();
    cv::circle(was, {320, 240}, 40, cv::Scalar::all(10), cv::FILLED);
    cv::circle(moved, {322, 240}, 40, cv::Scalar::all(10), cv::FILLED);
    EXPECT_FALSE(repeatsPicture(moved, was));
    // Nothing to compare with.
    EXPECT_FALSE(repeatsPicture(picture, cv::Mat()));
    EXPECT_FALSE(repeatsPicture(picture, cv::Mat(240, 320, CV_8UC3, cv::Scalar::all(0))));
}
