#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <random>

#include "eye/nystagmus.h"
#include "synthetic_eye.h"

using namespace tarvix;
using Beat = democam::BeatDirection;

namespace {

constexpr double kFps = 30;

// A trace as a tracker with 0.2 pixels of noise would give it for `eye`,
// frames [from, to) of it appended.
void appendTrace(EyeTrace& trace, const democam::SyntheticEye& eye, int from, int to,
                 unsigned seed = 1) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 0.2);
    for (int i = from; i < to; ++i) {
        PupilSample s;
        s.found = true;
        s.centre = eye.truth(std::uint64_t(i)).centre + cv::Point2d(noise(random), noise(random));
        s.radius = 29;
        s.confidence = 1;
        trace.samples.push_back(s);
    }
}

democam::SyntheticEye beatingEye(Beat beat, double slowPhase, double rate = 2) {
    democam::EyeMotion m;
    m.beat = beat;
    m.slowPhaseVelocity = slowPhase;
    m.beatsPerSecond = rate;
    m.verticalWander = false;
    return democam::SyntheticEye({640, 480}, kFps, m);
}

}  // namespace

TEST(Nystagmus, AStillEyeWithTrackingNoiseHasNoBeats) {
    EyeTrace trace;
    trace.fps = kFps;
    appendTrace(trace, beatingEye(Beat::Right, 0), 0, 900);
    const auto analysis = analyseNystagmus(trace);
    const auto s = summariseNystagmus(trace, analysis, 0, 900);
    EXPECT_EQ(s.beats, 0);
    EXPECT_EQ(s.direction, BeatDirection::None);
    EXPECT_DOUBLE_EQ(s.seconds, 30);
    EXPECT_EQ(s.lostShare, 0);
}

// The drift is judged around each frame, so a nystagmus that turns round
// (as it does when the head is turned) is measured on each side of the turn.
TEST(Nystagmus, ANystagmusThatTurnsRoundIsMeasuredOnEachSide) {
    EyeTrace trace;
    trace.fps = kFps;
    appendTrace(trace, beatingEye(Beat::Right, 40), 0, 300);
    appendTrace(trace, beatingEye(Beat::Left, 80, 3), 300, 600, 2);
    const auto analysis = analyseNystagmus(trace);
    const auto right = summariseNystagmus(trace, analysis, 0, 300);
    const auto left = summariseNystagmus(trace, analysis, 300, 600);
    EXPECT_EQ(right.direction, BeatDirection::Right);
    EXPECT_NEAR(right.slowPhaseHorizontal, -40, 2);
    EXPECT_NEAR(right.beats, 20, 1);
    EXPECT_EQ(left.direction, BeatDirection::Left);
    EXPECT_NEAR(left.slowPhaseHorizontal, 80, 4);
    EXPECT_NEAR(left.beats, 30, 1);
    EXPECT_DOUBLE_EQ(left.beatsPerSecond, left.beats / 10.0);
}

// A blink over a quick phase: the pupil comes back off its drift, and the
// beat counts; a blink in the middle of a slow phase adds none.
TEST(Nystagmus, ABeatHiddenInLostFramesIsCountedAndAQuietGapIsNot) {
    const auto eye = beatingEye(Beat::Up, 60);
    struct GapCase {
        int from, to;  // lost frames
        bool hidesABeat;
    };
    // At 2 Hz the quick phases run from 0.44 s to 0.5 s of every beat:
    // frames 13-15, 28-30, ...
    const GapCase cases[] = {{41, 47, true}, {33, 39, false}, {100, 106, true}, {108, 113, false}};
    EyeTrace full;
    full.fps = kFps;
    appendTrace(full, eye, 0, 300);
    const int allBeats = summariseNystagmus(full, analyseNystagmus(full), 0, 300).beats;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "lost " << c.from << "-" << c.to);
        EyeTrace trace = full;
        for (int i = c.from; i < c.to; ++i) trace.samples[i] = PupilSample{};
        const auto analysis = analyseNystagmus(trace);
        const auto s = summariseNystagmus(trace, analysis, 0, 300);
        EXPECT_EQ(s.beats, allBeats);
        const bool hidden = std::any_of(analysis.quickPhases.begin(), analysis.quickPhases.end(),
                                        [](const QuickPhase& q) { return q.hiddenInLostFrames; });
        EXPECT_EQ(hidden, c.hidesABeat);
        EXPECT_NEAR(s.slowPhaseVertical, -60, 3);
        EXPECT_NEAR(s.lostShare, (c.to - c.from) / 300.0, 1e-9);
    }
}

TEST(Nystagmus, EmptyLostAndOutOfRangeInputsGiveEmptyFigures) {
    EyeTrace empty;
    EXPECT_TRUE(analyseNystagmus(empty).quickPhases.empty());
    const auto none = summariseNystagmus(empty, {}, 0, 100);
    EXPECT_EQ(none.toFrame, 0);
    EXPECT_EQ(none.seconds, 0);

    EyeTrace lost;
    lost.fps = kFps;
    lost.samples.resize(90);
    const auto a = analyseNystagmus(lost);
    EXPECT_TRUE(a.quickPhases.empty());
    EXPECT_TRUE(a.slowPhases.empty());
    ASSERT_EQ(a.velocity.size(), 90u);
    EXPECT_TRUE(std::isnan(a.velocity[45].x));
    const auto s = summariseNystagmus(lost, a, -10, 1000);
    EXPECT_EQ(s.fromFrame, 0);
    EXPECT_EQ(s.toFrame, 90);
    EXPECT_DOUBLE_EQ(s.lostShare, 1);
    const auto backwards = summariseNystagmus(lost, a, 60, 30);
    EXPECT_EQ(backwards.toFrame, backwards.fromFrame);

    EyeTrace noRate;
    noRate.fps = 0;
    appendTrace(noRate, beatingEye(Beat::Left, 50), 0, 60);
    EXPECT_TRUE(analyseNystagmus(noRate).quickPhases.empty());
}
