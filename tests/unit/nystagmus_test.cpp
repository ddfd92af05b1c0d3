#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <random>

#include "eye/nystagmus.h"
#include "eye_scenes.h"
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

// A scene of the synthetic goggle eye as a tracker with `noise` pixels of
// Gaussian noise would trace it: frames with the centre under a lid lost,
// and one frame in a hundred lost at random besides.
EyeTrace sceneTrace(const democam::EyeScene& scene, double noise, unsigned seed) {
    const democam::SyntheticEye eye({640, 480}, kFps, scene.motion, scene.look);
    std::mt19937 random(seed);
    std::normal_distribution<double> jitter(0, noise);
    std::uniform_real_distribution<double> chance(0, 1);
    EyeTrace trace;
    trace.fps = kFps;
    const int frames = int(scene.seconds * kFps);
    for (int i = 0; i < frames; ++i) {
        const auto truth = eye.truth(std::uint64_t(i));
        PupilSample s;
        s.found = !truth.covered && chance(random) >= 0.01;
        if (s.found) {
            s.centre = truth.centre + cv::Point2d(jitter(random), jitter(random));
            s.radius = 29;
            s.confidence = 1;
        }
        trace.samples.push_back(s);
    }
    return trace;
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

// Every waveform of the synthetic goggle eye, traced with realistic noise,
// against its truth: the beats (within 5 %), their direction, the slow
// phase's mean velocity (within 5 %, 10 % for the exponential ones), the
// slow phase's shape, and the kind of movement: no beats at all for a
// pendular, a torsional-only and a fixating eye, the pendular one's
// frequency within 5 %.
TEST(Nystagmus, EveryKindOfEyeMovementIsToldApartAndMeasured) {
    struct Case {
        const char* scene;
        NystagmusKind kind;
        SlowPhaseShape shape;
        double velocityTolerance;  // share of the truth
    };
    using K = NystagmusKind;
    using S = SlowPhaseShape;
    const Case cases[] = {
        {"jerk-right", K::Jerk, S::Linear, 0.05},
        {"jerk-left", K::Jerk, S::Linear, 0.05},
        {"jerk-up", K::Jerk, S::Linear, 0.05},
        {"jerk-down", K::Jerk, S::Linear, 0.05},
        {"increasing", K::Jerk, S::Increasing, 0.10},
        {"decreasing", K::Jerk, S::Decreasing, 0.10},
        {"eccentric-gaze", K::Jerk, S::Decreasing, 0.10},
        {"low-amplitude", K::Jerk, S::Unknown, 0.05},
        {"fast-4.5hz", K::Jerk, S::Unknown, 0.05},
        {"fast-5hz", K::Jerk, S::Unknown, 0.05},
        {"torsional-horizontal", K::Jerk, S::Linear, 0.05},
        {"blinks", K::Jerk, S::Linear, 0.05},
        {"partial-blinks", K::Jerk, S::Linear, 0.05},
        {"jitter", K::Jerk, S::Unknown, 0.05},
        {"pendular", K::Pendular, S::Unknown, 0},
        {"torsional", K::None, S::Unknown, 0},
        {"fixation", K::None, S::Unknown, 0},
    };
    for (const Case& c : cases) {
        const democam::EyeScene* scene = democam::findEyeScene(c.scene);
        ASSERT_NE(scene, nullptr) << c.scene;
        for (unsigned seed : {1u, 2u}) {
            SCOPED_TRACE(::testing::Message() << c.scene << ", seed " << seed);
            const EyeTrace trace = sceneTrace(*scene, 0.3, seed);
            const int frames = int(trace.samples.size());
            const auto truth = democam::sceneTruth(*scene, frames, kFps);
            const auto s = summariseNystagmus(trace, analyseNystagmus(trace), 0, frames);
            EXPECT_EQ(s.kind, c.kind);
            EXPECT_NEAR(s.beats, truth.beats, 0.05 * truth.beats);
            EXPECT_EQ(beatDirectionName(s.direction), truth.direction);
            const double tolerance = c.velocityTolerance *
                                     std::hypot(truth.slowPhaseHorizontal, truth.slowPhaseVertical);
            EXPECT_NEAR(s.slowPhaseHorizontal, truth.slowPhaseHorizontal, tolerance);
            EXPECT_NEAR(s.slowPhaseVertical, truth.slowPhaseVertical, tolerance);
            if (c.shape != S::Unknown) {
                EXPECT_EQ(s.shape, c.shape);
            }
            EXPECT_NEAR(s.pendularFrequency, truth.pendularHz, 0.05 * truth.pendularHz);
            EXPECT_NEAR(s.pendularAmplitude, truth.pendularAmplitude,
                        0.1 * truth.pendularAmplitude);
        }
    }
}

// A nystagmus that fades (as a caloric response does): the slow phases'
// trend over the stretch follows it, while each part alone is steady.
TEST(Nystagmus, TheSlowPhaseTrendFollowsAFadingNystagmus) {
    EyeTrace trace;
    trace.fps = kFps;
    const double speeds[] = {40, 32, 24, 16};
    for (int part = 0; part < 4; ++part) {
        appendTrace(trace, beatingEye(Beat::Left, speeds[part]), part * 300, (part + 1) * 300,
                    unsigned(part + 1));
    }
    const auto analysis = analyseNystagmus(trace);
    const auto whole = summariseNystagmus(trace, analysis, 0, 1200);
    EXPECT_EQ(whole.direction, BeatDirection::Left);
    EXPECT_NEAR(whole.slowPhaseSpeedFirst, 43, 4);
    EXPECT_NEAR(whole.slowPhaseSpeedLast, 13, 4);
    const auto last = summariseNystagmus(trace, analysis, 900, 1200);
    EXPECT_NEAR(last.slowPhaseSpeedFirst, 16, 1.5);
    EXPECT_NEAR(last.slowPhaseSpeedLast, 16, 1.5);
    EXPECT_EQ(last.shape, SlowPhaseShape::Linear);
}

// A camera that shakes on the head by a pixel makes the path waver through
// each slow phase, and the cut into straight lines leaves frames out between
// short lines there: measured over every frame of each slow phase, the slow
// phase keeps its speed, at the noise of a good tracker and over only ten
// seconds (few slow phases to average over).
TEST(Nystagmus, AShakingCameraDoesNotBendTheSlowPhase) {
    democam::EyeScene scene = *democam::findEyeScene("jitter");
    scene.seconds = 10;
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        const EyeTrace trace = sceneTrace(scene, 0.04, seed);
        const int frames = int(trace.samples.size());
        const auto truth = democam::sceneTruth(scene, frames, kFps);
        const auto s = summariseNystagmus(trace, analyseNystagmus(trace), 0, frames);
        EXPECT_EQ(beatDirectionName(s.direction), truth.direction);
        EXPECT_LE(std::hypot(s.slowPhaseHorizontal - truth.slowPhaseHorizontal,
                             s.slowPhaseVertical - truth.slowPhaseVertical),
                  0.03 * std::hypot(truth.slowPhaseHorizontal, truth.slowPhaseVertical));
    }
}
