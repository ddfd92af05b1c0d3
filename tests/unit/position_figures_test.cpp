// The figures per head position from the one analysis of a recording: the
// latency from the head's arrival to the first beat, how long the
// nystagmus lasts, the fastest slow phase by the patient's side, fatigue
// on a repeat; and the pattern line, worded as a finding, for the
// Dix-Hallpike and supine roll readings the criteria speak of.
#include <gtest/gtest.h>

#include <random>

#include "eye/position_figures.h"

using namespace tarvix;

namespace {

constexpr double kFps = 30;

// A still eye with an up-beating sawtooth (the slow phase drifting down
// the picture at `speed` pixels a second, a quick phase up twice a second)
// over [from, to) seconds.
EyeTrace upBeating(double seconds, double from, double to, double speed) {
    std::mt19937 random(7);
    std::normal_distribution<double> jitter(0, 0.05);
    EyeTrace trace;
    trace.fps = kFps;
    double y = 240;
    for (int i = 0; i < int(seconds * kFps); ++i) {
        const double t = i / kFps;
        if (t >= from && t < to) {
            const int inBeat = i % 15;  // two beats a second
            y += inBeat < 13 ? speed / kFps : -speed * 13 / kFps / 2;
        }
        PupilSample s;
        s.found = true;
        s.centre = {320 + jitter(random), y + jitter(random)};
        s.radius = 29;
        s.confidence = 1;
        trace.samples.push_back(s);
    }
    return trace;
}

PositionFigures reading(HeadPosition position, std::vector<AxisBeat> components, double latency = 3,
                        double lasting = 18) {
    PositionFigures f;
    f.stretch.position = position;
    f.reading.kind = NystagmusKind::Jerk;
    f.reading.components = std::move(components);
    f.latencySeconds = latency;
    f.nystagmusSeconds = lasting;
    return f;
}

}  // namespace

TEST(PositionFigures, LatencyDurationAndPeakOfEachStretchFromTheOneAnalysis) {
    // Sitting 5 s; the right Dix-Hallpike from 5 s, beating from 8 s for 20 s.
    const EyeTrace trace = upBeating(50, 8, 28, 12);
    const EyeReport report = analyseEyeTrace(trace, std::nullopt);
    const std::vector<PositionStretch> stretches = {
        {HeadPosition::Sitting, 0, 150},
        {HeadPosition::DixHallpikeRight, 150, 1350},
        {HeadPosition::Sitting, 1350, 1500},
    };
    const auto figures = positionFigures(trace, report, stretches);
    ASSERT_EQ(figures.size(), 3u);
    EXPECT_FALSE(figures[0].latencySeconds);
    const PositionFigures& dh = figures[1];
    ASSERT_TRUE(dh.latencySeconds);
    EXPECT_NEAR(*dh.latencySeconds, 3, 0.5);
    EXPECT_NEAR(dh.nystagmusSeconds, 20, 2);
    // Drifting down the picture at 12 pixels a second: the slow phase is down.
    EXPECT_NEAR(dh.peakVertical, -12, 1.5);
    EXPECT_LT(std::abs(dh.peakHorizontal), 1.5);
    EXPECT_EQ(dh.reading.components, std::vector<AxisBeat>{AxisBeat::Up});
    // The second sitting is a repeat; it has no nystagmus, so no fatigue.
    EXPECT_EQ(figures[2].repeat, 2);
    EXPECT_FALSE(figures[2].fatigue);
    // Up-beating without the torsion towards the lower ear: not the pattern.
    EXPECT_NE(patternLine(dh).find(": not the up-beating torsional pattern"), std::string::npos)
        << patternLine(dh);
}

TEST(PositionFigures, APatternLineStatesAFindingByTheCriteria) {
    struct Case {
        const char* what;
        PositionFigures figures;
        std::string line;
    };
    const Case cases[] = {
        {"right posterior canal",
         reading(HeadPosition::DixHallpikeRight, {AxisBeat::Up, AxisBeat::TowardsRightEar}),
         "up-beating torsional towards the right ear after 3 s, lasting 18 s, in the right "
         "Dix-Hallpike position: the pattern of right posterior-canal BPPV"},
        {"left posterior canal",
         reading(HeadPosition::DixHallpikeLeft, {AxisBeat::Up, AxisBeat::TowardsLeftEar}, 2, 25),
         "up-beating torsional towards the left ear after 2 s, lasting 25 s, in the left "
         "Dix-Hallpike position: the pattern of left posterior-canal BPPV"},
        {"torsion towards the upper ear",
         reading(HeadPosition::DixHallpikeRight, {AxisBeat::Up, AxisBeat::TowardsLeftEar}),
         "nystagmus after 3 s, lasting 18 s, in the right Dix-Hallpike position: not the "
         "up-beating torsional pattern of posterior-canal BPPV"},
        {"lasting too long",
         reading(HeadPosition::DixHallpikeRight, {AxisBeat::Up, AxisBeat::TowardsRightEar}, 3, 90),
         "nystagmus after 3 s, lasting 90 s, in the right Dix-Hallpike position: not the "
         "up-beating torsional pattern of posterior-canal BPPV"},
        {"geotropic roll right", reading(HeadPosition::SupineRollRight, {AxisBeat::Right}, 1, 30),
         "right-beating (geotropic) after 1 s, lasting 30 s, in the supine roll right position: "
         "part of the pattern of horizontal-canal BPPV, geotropic form (the side is told by the "
         "stronger of the two rolls)"},
        {"apogeotropic roll left", reading(HeadPosition::SupineRollLeft, {AxisBeat::Right}, 1, 30),
         "right-beating (apogeotropic) after 1 s, lasting 30 s, in the supine roll left "
         "position: part of the pattern of horizontal-canal BPPV, apogeotropic form (the side is "
         "told by the stronger of the two rolls)"},
        {"sitting", reading(HeadPosition::Sitting, {AxisBeat::Left}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(patternLine(c.figures), c.line);
    }
    PositionFigures none = reading(HeadPosition::DixHallpikeRight, {});
    none.reading.kind = NystagmusKind::None;
    EXPECT_EQ(patternLine(none), "");
}
