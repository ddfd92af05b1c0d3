// The eye-movement analysis measured against the demo eye's truth, on
// recordings made the way the program makes them (overlay, WMV2, 640 x 480).
#include <gtest/gtest.h>

#include <cmath>

#include "../helpers/eye_recording.h"
#include "eye/nystagmus.h"
#include "eye/recording_trace.h"
#include "test_folder.h"

using namespace tarvix;
using Beat = democam::BeatDirection;
using tarvix::testing::TestFolder;

namespace {

// What one recording yields when its trace is held against the demo eye's truth. The frame counts
// stay at zero when the recording or its trace could not be made, because measure() then returns
// early.
struct Measured {
    double rms = 0;
    int tracked = 0;
    int visible = 0;
    int coveredButFound = 0;  // frames with the lid over the pupil's centre, not lost
    NystagmusSummary summary;
    int trueBeats = 0;
};

// Records the demo eye, traces the file and compares the two frame by frame. Sample i and truth i
// must be the same frame, so a trace of another length is not compared at all.
Measured measure(const std::string& path, const democam::EyeMotion& motion, double seconds) {
    Measured m;
    const auto rec = tarvix::testing::recordSyntheticEye(path, motion, seconds);
    if (!rec.written) return m;
    const auto trace = traceRecording(path, {});
    if (!trace || trace->samples.size() != rec.truth.size()) return m;
    double sum = 0;
    for (std::size_t i = 0; i < rec.truth.size(); ++i) {
        const auto& truth = rec.truth[i];
        const PupilSample& s = trace->samples[i];
        // Counted before the visibility check, so that a covered frame is judged even though the
        // error figures skip it.
        if (truth.covered && s.found) ++m.coveredButFound;
        if (!truth.visible) continue;
        ++m.visible;
        if (!s.found) continue;
        sum += std::pow(cv::norm(s.centre - truth.centre), 2);
        ++m.tracked;
    }
    // With no frame tracked there is nothing to divide by; the huge value makes the callers' limit
    // of 1.0 fail instead of passing as a perfect zero.
    m.rms = m.tracked ? std::sqrt(sum / m.tracked) : 1e9;
    const auto analysis = analyseNystagmus(*trace);
    m.summary = summariseNystagmus(*trace, analysis, 0, int(trace->samples.size()));
    // Quick phases that start before the last frame.
    const double period = 1 / motion.beatsPerSecond;
    const double lastFrame = (rec.truth.size() - 1) / FrameEncoder::kFramesPerSecond;
    // A quick phase ends its period: at 2 beats per second the starts fall at 0.5, 1.0, 1.5 s and
    // so on, each less the quick phase's length. One that starts at or after the last frame leaves
    // no movement to see.
    for (double start = period - motion.quickPhaseSeconds; start < lastFrame; start += period) {
        ++m.trueBeats;
    }
    return m;
}

// The speed carries no sign; trueSlowPhase() derives it from the beat. The demo eye and the
// analysis have direction types of their own, hence the two fields.
struct Case {
    Beat beat;
    double slowPhase;  // pixels per second
    double beatsPerSecond;
    tarvix::BeatDirection expected;
};

// The slow phase drifts against the beat; horizontal + right, vertical + up.
cv::Point2d trueSlowPhase(const Case& c) {
    // Beating left at 60 gives {60, 0}, beating up at 15 gives {0, -15}.
    switch (c.beat) {
        case Beat::Right:
            return {-c.slowPhase, 0};
        case Beat::Left:
            return {c.slowPhase, 0};
        case Beat::Up:
            return {0, -c.slowPhase};
        case Beat::Down:
            return {0, c.slowPhase};
    }
    return {};
}

}  // namespace

// The velocity tolerance grows with the speed: 5 % is 0.75 px/s at 15 px/s and 7.5 at 150. It also
// binds the axis that does not beat, whose truth is zero.
TEST(EyeAccuracy, SlowPhaseVelocityAndBeatsMatchTheTruthForEachDirectionAndSpeed) {
    const Case cases[] = {
        {Beat::Left, 15, 1.5, tarvix::BeatDirection::Left},
        {Beat::Left, 60, 2.5, tarvix::BeatDirection::Left},
        {Beat::Left, 150, 3, tarvix::BeatDirection::Left},
        {Beat::Right, 15, 2, tarvix::BeatDirection::Right},
        {Beat::Right, 60, 3, tarvix::BeatDirection::Right},
        {Beat::Right, 150, 1.5, tarvix::BeatDirection::Right},
        {Beat::Up, 15, 2.5, tarvix::BeatDirection::Up},
        {Beat::Up, 60, 1.5, tarvix::BeatDirection::Up},
        {Beat::Up, 150, 2, tarvix::BeatDirection::Up},
    };
    TestFolder folder("eye_accuracy_", false);
    for (const Case& c : cases) {
        democam::EyeMotion motion;
        motion.beat = c.beat;
        motion.slowPhaseVelocity = c.slowPhase;
        motion.beatsPerSecond = c.beatsPerSecond;
        // The truth for a sideways beat has no vertical part, so the eye must not wander up and
        // down.
        motion.verticalWander = false;
        const Measured m = measure((folder.path() / "eye.wmv").string(), motion, 8);
        const cv::Point2d truth = trueSlowPhase(c);
        SCOPED_TRACE(::testing::Message()
                     << "beat " << tarvix::beatDirectionName(c.expected) << " at " << c.slowPhase
                     << " px/s, " << c.beatsPerSecond << " Hz");
        EXPECT_EQ(m.tracked, m.visible);
        EXPECT_LE(m.rms, 1.0);
        EXPECT_NEAR(m.summary.slowPhaseHorizontal, truth.x, 0.05 * c.slowPhase);
        EXPECT_NEAR(m.summary.slowPhaseVertical, truth.y, 0.05 * c.slowPhase);
        // One beat of slack covers a quick phase cut by either end of the recording.
        EXPECT_NEAR(m.summary.beats, m.trueBeats, 1);
        EXPECT_EQ(m.summary.direction, c.expected);
        std::printf(
            "%-5s %5.0f px/s %.1f Hz: rms %.3f px, slow phase %7.2f %7.2f px/s, beats %d of %d\n",
            tarvix::beatDirectionName(c.expected).c_str(), c.slowPhase, c.beatsPerSecond, m.rms,
            m.summary.slowPhaseHorizontal, m.summary.slowPhaseVertical, m.summary.beats,
            m.trueBeats);
    }
}

// The lid closes for 0.25 s about every 1.3 s, nearly a fifth of the time, so a lost share above
// 0.1 is reached with room to spare.
TEST(EyeAccuracy, BlinksAreLostNotTrackedAndTheBeatsGoOnBeingCounted) {
    democam::EyeMotion motion;
    motion.beat = Beat::Left;
    motion.slowPhaseVelocity = 50;
    motion.beatsPerSecond = 2;
    motion.blinkEverySeconds = 1.3;
    motion.blinkSeconds = 0.25;
    TestFolder folder("eye_blinks_", false);
    const Measured m = measure((folder.path() / "eye.wmv").string(), motion, 10);
    EXPECT_EQ(m.coveredButFound, 0);
    // Two visible frames may be missed over the whole recording, whereas the test without blinks
    // allows none.
    EXPECT_GE(m.tracked, m.visible - 2);
    EXPECT_LE(m.rms, 1.0);
    EXPECT_GT(m.summary.lostShare, 0.1);
    EXPECT_NEAR(m.summary.slowPhaseHorizontal, 50, 2.5);
    EXPECT_NEAR(m.summary.beats, m.trueBeats, 1);
    std::printf("blinks: lost %.1f %%, rms %.3f, slow phase %.2f px/s, beats %d of %d\n",
                100 * m.summary.lostShare, m.rms, m.summary.slowPhaseHorizontal, m.summary.beats,
                m.trueBeats);
}
