// The analyser at the limits of what a trace shows: beats of a pixel or two,
// slow phases that speed up or slow down steeply, and an irregular
// nystagmus whose beats differ in size and timing from one to the next.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "../helpers/eye_recording.h"
#include "eye/nystagmus.h"
#include "eye/recording_trace.h"
#include "eye_scenes.h"
#include "synthetic_eye.h"
#include "test_folder.h"

using namespace tarvix;
using democam::Waveform;

namespace {

constexpr double kFps = 30;

// Positions of every frame traced with `noise` pixels of Gaussian noise.
EyeTrace traceOf(const std::vector<cv::Point2d>& path, double noise, unsigned seed,
                 double fps = kFps) {
    std::mt19937 random(seed);
    std::normal_distribution<double> jitter(0, noise);
    EyeTrace trace;
    trace.fps = fps;
    for (const cv::Point2d& p : path) {
        PupilSample s;
        s.found = true;
        s.centre = p + cv::Point2d(jitter(random), jitter(random));
        s.radius = 29;
        s.confidence = 1;
        trace.samples.push_back(s);
    }
    return trace;
}

std::vector<cv::Point2d> pathOf(const democam::SyntheticEye& eye, int frames) {
    std::vector<cv::Point2d> path;
    for (int i = 0; i < frames; ++i) path.push_back(eye.truth(std::uint64_t(i)).centre);
    return path;
}

democam::EyeMotion jerkRight(Waveform w, double velocity, double rate, double growth = 1.5) {
    auto m = democam::jerkMotion(w, democam::BeatDirection::Right, velocity, rate);
    m.exponentialRate = growth;
    return m;
}

// The plain velocity-threshold count the analyser must not fall below: runs
// of frames whose central-difference velocity to the right exceeds
// `threshold` pixels per second.
int thresholdBeats(const EyeTrace& trace, double threshold) {
    int beats = 0;
    bool inside = false;
    for (std::size_t i = 1; i + 1 < trace.samples.size(); ++i) {
        const double v =
            (trace.samples[i + 1].centre.x - trace.samples[i - 1].centre.x) * (trace.fps / 2);
        const bool fast = v > threshold;
        beats += fast && !inside ? 1 : 0;
        inside = fast;
    }
    return beats;
}

// Quick phases with no true quick phase starting within them or 2.5 frames
// of 30 a second either side.
int falseBeats(const NystagmusAnalysis& a, const std::vector<double>& trueStarts,
               double fps = kFps) {
    int wrong = 0;
    for (const QuickPhase& q : a.quickPhases) {
        bool near = false;
        for (double t : trueStarts) {
            near |= t * fps >= q.firstFrame - 2.5 * fps / kFps &&
                    t * fps <= q.lastFrame + 2.5 * fps / kFps;
        }
        wrong += near ? 0 : 1;
    }
    return wrong;
}

std::vector<double> quickStarts(const democam::EyeMotion& motion, int frames) {
    std::vector<double> starts;
    const double last = (frames - 1) / kFps;
    const democam::EyeMovement movement(motion, {640, 480});
    for (const auto& b : movement.beats(last)) starts.push_back(b.slowEnd);
    return starts;
}

}  // namespace

// Beats of one and two pixels at 2 a second, traced with the noise of a good
// tracker and twice that: the analyser finds every beat a velocity threshold
// on the same trace finds (the threshold at six times the beat's size per
// second, above its noise), within 5 % of the truth, and none where there
// is none.
TEST(NystagmusLimits, BeatsOfAPixelOrTwoAreFoundAsAVelocityThresholdFindsThem) {
    for (double sweep : {1.0, 2.0}) {
        for (double noise : {0.05, 0.1}) {
            SCOPED_TRACE(::testing::Message() << sweep << " px beats, noise " << noise);
            const auto motion = jerkRight(Waveform::Jerk, sweep / (0.5 - 0.06), 2);
            const int frames = 750;
            const democam::SyntheticEye eye({640, 480}, kFps, motion);
            const EyeTrace trace = traceOf(pathOf(eye, frames), noise, 7);
            const auto a = analyseNystagmus(trace);
            const auto s = summariseNystagmus(trace, a, 0, frames);
            const auto truth = quickStarts(motion, frames);
            EXPECT_GE(s.beats, thresholdBeats(trace, 6 * sweep) - 1);
            EXPECT_NEAR(s.beats, double(truth.size()), 0.05 * double(truth.size()));
            EXPECT_LE(falseBeats(a, truth), 1);
            EXPECT_EQ(s.direction, BeatDirection::Right);
        }
    }
}

// The same 1 px nystagmus rendered in the goggle eye, recorded and tracked.
TEST(NystagmusLimits, ARenderedOnePixelNystagmusIsCountedBeatForBeat) {
    tarvix::testing::TestFolder folder("nystagmus_limits_", false);
    const std::string path = (folder.path() / "one_pixel.wmv").string();
    auto m = democam::jerkMotion(Waveform::Jerk, democam::BeatDirection::Right, 1 / 0.44, 2);
    const auto rec = tarvix::testing::recordSyntheticEye(path, m, 25, {640, 480},
                                                         democam::findEyeScene("jerk-right")->look);
    ASSERT_TRUE(rec.written);
    const auto trace = traceRecording(path, {});
    ASSERT_TRUE(trace);
    const int frames = int(trace->samples.size());
    const auto s = summariseNystagmus(*trace, analyseNystagmus(*trace), 0, frames);
    EXPECT_GE(s.beats, thresholdBeats(*trace, 6) - 1);
    EXPECT_NEAR(s.beats, 50, 2);
    EXPECT_EQ(s.direction, BeatDirection::Right);
    EXPECT_NEAR(s.slowPhaseHorizontal, -1 / 0.44, 0.1 / 0.44);
}

// Slow phases whose speed grows 18 times or falls to a seventh (and the
// milder 4.5 times either way) from start to end: the mean slow-phase
// velocity within 10 % and the speed ratio within 20 %.
TEST(NystagmusLimits, SteeplyCurvedSlowPhasesAreMeasuredAlongTheirCurve) {
    struct Case {
        Waveform waveform;
        double growth;  // the log of the speed's change over a slow phase
        SlowPhaseShape shape;
    };
    const Case cases[] = {
        {Waveform::JerkIncreasing, std::log(18.0), SlowPhaseShape::Increasing},
        {Waveform::JerkDecreasing, std::log(1 / 0.14), SlowPhaseShape::Decreasing},
        {Waveform::JerkIncreasing, 1.5, SlowPhaseShape::Increasing},
        {Waveform::JerkDecreasing, 1.5, SlowPhaseShape::Decreasing},
    };
    for (const Case& c : cases) {
        for (unsigned seed : {1u, 2u}) {
            const double ratio =
                c.waveform == Waveform::JerkIncreasing ? std::exp(c.growth) : std::exp(-c.growth);
            SCOPED_TRACE(::testing::Message() << "speed ratio " << ratio << ", seed " << seed);
            const democam::SyntheticEye eye({640, 480}, kFps,
                                            jerkRight(c.waveform, 25, 1.5, c.growth));
            const EyeTrace trace = traceOf(pathOf(eye, 900), 0.1, seed);
            const auto s = summariseNystagmus(trace, analyseNystagmus(trace), 0, 900);
            EXPECT_NEAR(s.slowPhaseHorizontal, -25, 2.5);
            EXPECT_NEAR(s.slowPhaseSpeedRatio, ratio, 0.2 * ratio);
            EXPECT_EQ(s.shape, c.shape);
        }
    }
}

namespace {

// An irregular jerk nystagmus, as infantile nystagmus beats: slow phases
// of 0.18 to 0.3 s (now and then one twice as long) that start with a
// moment of near stillness, drifting slightly the quick phase's way (the
// eye holds the target), then speed up steeply towards the quick phase
// (each with its own growth, 20 to 150 times); the beats alternate between
// a small and a large one, each quick phase takes 35 to 50 ms. Positions
// in pixels along x, beating right.
struct IrregularNystagmus {
    std::vector<double> slowStart, quickStart, quickEnd, growth, size;

    explicit IrregularNystagmus(double seconds, unsigned seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> share(0, 1);
        double t = 0;
        for (int k = 0; t < seconds; ++k) {
            const bool longOne = share(random) < 0.08;
            const double slow = (longOne ? 2 : 1) * (0.18 + 0.12 * share(random));
            slowStart.push_back(t);
            quickStart.push_back(t + slow);
            quickEnd.push_back(t + slow + 0.035 + 0.015 * share(random));
            growth.push_back(3 + 2 * share(random));
            size.push_back((k % 2 == 0 ? 11 : 16.5) * (0.9 + 0.2 * share(random)));
            t = quickEnd.back();
        }
    }
    double at(double t) const {
        constexpr double kHold = 0.6;  // pixels the still moment drifts the quick way
        std::size_t k = 0;
        while (k + 1 < slowStart.size() && slowStart[k + 1] <= t) ++k;
        if (t < quickStart[k]) {
            const double u = (t - slowStart[k]) / (quickStart[k] - slowStart[k]);
            const double g = growth[k];
            return -size[k] * std::expm1(g * u) / std::expm1(g) + 4 * kHold * u * (1 - u);
        }
        const double u = std::min(1.0, (t - quickStart[k]) / (quickEnd[k] - quickStart[k]));
        return -size[k] * (1 + std::cos(3.14159265358979323846 * u)) / 2;
    }
};

}  // namespace

// Such a nystagmus traced at 30, 60 and 200 frames a second: every beat
// counted (within 5 %, never fewer than a velocity threshold at 100 px/s
// finds, nor than there are), none where there is none, beating right with slow phases that
// speed up. At 60 frames a second the lines alone read the fast end of a
// slow phase, between two still moments, as a beat backwards.
TEST(NystagmusLimits, AnIrregularNystagmusIsCountedBeatForBeat) {
    for (double fps : {30.0, 60.0, 200.0}) {
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(::testing::Message() << fps << " frames/s, seed " << seed);
            const IrregularNystagmus eye(30, seed);
            std::vector<cv::Point2d> path;
            for (int i = 0; i < int(30 * fps); ++i) path.push_back({320 + eye.at(i / fps), 240});
            const EyeTrace trace = traceOf(path, 0.1, seed, fps);
            const int frames = int(trace.samples.size());
            const auto a = analyseNystagmus(trace);
            const auto s = summariseNystagmus(trace, a, 0, frames);
            std::vector<double> truth;
            for (double q : eye.quickStart) {
                if (q < (frames - 1) / fps) truth.push_back(q);
            }
            EXPECT_NEAR(s.beats, double(truth.size()), 0.05 * double(truth.size()));
            // The threshold may count a quick phase twice at a high rate.
            EXPECT_GE(s.beats, std::min(thresholdBeats(trace, 100), int(truth.size())) - 1);
            EXPECT_LE(falseBeats(a, truth, fps), 1);
            EXPECT_EQ(s.direction, BeatDirection::Right);
            EXPECT_EQ(s.shape, SlowPhaseShape::Increasing);
        }
    }
}
