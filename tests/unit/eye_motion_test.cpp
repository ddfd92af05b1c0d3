#include "eye_motion.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace democam;

namespace {

const cv::Size kPicture(640, 480);

// The mean velocity of the slow phase of `b`, measured from the offsets.
cv::Point2d measuredSlowPhase(const EyeMovement& eye, const BeatTruth& b) {
    const double inset = 1e-6;
    return (eye.at(b.slowEnd - inset).offset - eye.at(b.slowStart).offset) /
           (b.slowEnd - inset - b.slowStart);
}

}  // namespace

// Every jerk waveform: the beats' truth agrees with the offsets the renderer
// draws, quick phases are flagged where the eye jumps the beat's way, and the
// exponential slow phases change speed by e^rate between start and end.
TEST(EyeMotion, JerkBeatsMatchTheOffsetsTheyDescribe) {
    const struct {
        Waveform waveform;
        BeatDirection beat;
        double velocity, rate;
        cv::Point2d slowUnit;
        double speedRatio;  // velocity at the end of a slow phase / at its start
    } cases[] = {
        {Waveform::Jerk, BeatDirection::Right, 25, 2, {-1, 0}, 1},
        {Waveform::Jerk, BeatDirection::Left, 25, 2, {1, 0}, 1},
        {Waveform::Jerk, BeatDirection::Up, 25, 2, {0, 1}, 1},
        {Waveform::Jerk, BeatDirection::Down, 25, 2, {0, -1}, 1},
        {Waveform::Jerk, BeatDirection::Right, 20, 5, {-1, 0}, 1},
        {Waveform::Jerk, BeatDirection::Left, 4, 2, {1, 0}, 1},
        {Waveform::JerkIncreasing, BeatDirection::Right, 25, 2, {-1, 0}, std::exp(1.5)},
        {Waveform::JerkDecreasing, BeatDirection::Left, 25, 2, {1, 0}, std::exp(-1.5)},
        {Waveform::TorsionalJerk, BeatDirection::Right, 30, 2.5, {-1, 0}, 1},
    };
    for (const auto& c : cases) {
        const EyeMovement eye(jerkMotion(c.waveform, c.beat, c.velocity, c.rate), kPicture);
        SCOPED_TRACE(testing::Message() << int(c.waveform) << " " << int(c.beat) << " " << c.rate);
        const auto beats = eye.beats(10);
        ASSERT_EQ(int(beats.size()), int(std::round(10 * c.rate)));
        for (const auto& b : beats) {
            EXPECT_NEAR(cv::norm(b.slowPhaseVelocity - c.slowUnit * c.velocity), 0, 1e-9);
            EXPECT_NEAR(cv::norm(measuredSlowPhase(eye, b) - b.slowPhaseVelocity), 0,
                        1e-3 * c.velocity);
            const double mid = (b.slowEnd + b.quickEnd) / 2;
            EXPECT_TRUE(eye.at(mid).quickPhase);
            EXPECT_FALSE(eye.at((b.slowStart + b.slowEnd) / 2).quickPhase);
            // The quick phase jumps against the slow phase.
            const cv::Point2d jump = eye.at(b.quickEnd - 1e-6).offset - eye.at(b.slowEnd).offset;
            EXPECT_LT(jump.dot(c.slowUnit), 0);
            const double early = cv::norm(eye.velocityAt(b.slowStart + 1e-3));
            const double late = cv::norm(eye.velocityAt(b.slowEnd - 1e-3));
            EXPECT_NEAR(late / early, c.speedRatio, 0.01 * c.speedRatio);
        }
    }
}

// The waveforms without beats in the picture: none are reported and none
// are drawn (no frame in a picture quick phase, no jump).
TEST(EyeMotion, PendularTorsionalAndFixationHaveNoBeatsInThePicture) {
    EyeMotion pendular = jerkMotion(Waveform::Pendular, BeatDirection::Right, 25, 2);
    pendular.pendularAmplitude = 6;
    pendular.pendularHz = 3;
    EyeMotion torsional = jerkMotion(Waveform::Torsional, BeatDirection::Right, 25, 2);
    EyeMotion fixation = jerkMotion(Waveform::Fixation, BeatDirection::Right, 25, 2);
    const struct {
        const char* what;
        EyeMotion motion;
        double maxOffset;  // pixels from the primary position
        double maxSpeed;   // pixels per second outside microsaccades
    } cases[] = {
        {"pendular", pendular, 6, 2 * M_PI * 3 * 6},
        {"torsional", torsional, 0, 0},
        {"fixation", fixation, 1 + 0.7 * 4 / 3, 1},
    };
    for (const auto& c : cases) {
        const EyeMovement eye(c.motion, kPicture);
        double biggest = 0;
        double fastest = 0;
        for (double t = 0; t < 10; t += 1 / 300.0) {
            const GazeState g = eye.at(t);
            EXPECT_FALSE(g.quickPhase && c.motion.waveform != Waveform::Torsional) << c.what;
            biggest = std::max(biggest, cv::norm(g.offset));
            if (!g.microsaccade) fastest = std::max(fastest, cv::norm(eye.velocityAt(t)));
        }
        EXPECT_LE(biggest, c.maxOffset + 1e-9) << c.what;
        EXPECT_GE(biggest, 0.6 * c.maxOffset) << c.what;
        EXPECT_LE(fastest, c.maxSpeed * 1.001 + 1e-6) << c.what;
        for (const auto& b : eye.beats(10)) {
            EXPECT_EQ(b.slowPhaseVelocity, cv::Point2d()) << c.what;
        }
    }
}

TEST(EyeMotion, PendularFollowsItsSine) {
    EyeMotion m = jerkMotion(Waveform::Pendular, BeatDirection::Up, 0, 2);
    m.pendularAmplitude = 5;
    m.pendularHz = 4;
    m.gaze = {30, -10};  // about a point up and to the right
    const EyeMovement eye(m, kPicture);
    EXPECT_NEAR(cv::norm(eye.at(1 / 16.0).offset - cv::Point2d(30, -15)), 0, 1e-9);  // the peak
    EXPECT_NEAR(cv::norm(eye.at(1 / 4.0).offset - cv::Point2d(30, -10)), 0, 1e-9);   // a period
    EXPECT_TRUE(eye.beats(10).empty());
}

// Torsion: the roll is a sawtooth of the set velocity (counter-clockwise,
// negative, in the slow phase), the centre stays put unless the jerk is
// also in the picture.
TEST(EyeMotion, TorsionRollsInJerksAtTheSetVelocity) {
    for (Waveform w : {Waveform::Torsional, Waveform::TorsionalJerk}) {
        EyeMotion m = jerkMotion(w, BeatDirection::Left, 30, 2);
        m.torsionVelocity = 12;
        const EyeMovement eye(m, kPicture);
        const auto beats = eye.beats(5);
        ASSERT_EQ(beats.size(), 10u);
        for (const auto& b : beats) {
            EXPECT_DOUBLE_EQ(b.slowPhaseTorsion, -12);
            const double roll =
                eye.at(b.slowEnd - 1e-6).torsionDegrees - eye.at(b.slowStart).torsionDegrees;
            EXPECT_NEAR(roll / (b.slowEnd - b.slowStart), -12, 1e-3);
        }
        const double moved = cv::norm(eye.at(0.3).offset - eye.at(0.1).offset);
        if (w == Waveform::Torsional) {
            EXPECT_EQ(moved, 0);
        } else {
            EXPECT_NEAR(moved, 30 * 0.2, 1e-9);
        }
    }
}

// Fixation: the same instant gives the same gaze whatever was asked before,
// the microsaccades come at about the set rate and land within the radius
// (plus the drift since), and between them the eye moves only by its drift.
TEST(EyeMotion, FixationIsRepeatableAndMicrosaccadesComeAtTheSetRate) {
    EyeMotion m = jerkMotion(Waveform::Fixation, BeatDirection::Right, 0, 2);
    m.microsaccadeEverySeconds = 0.5;
    const EyeMovement eye(m, kPicture);
    const EyeMovement again(m, kPicture);
    int saccades = 0;
    bool before = false;
    for (double t = 19.999; t >= 0; t -= 0.001) {  // backwards: no hidden state
        const GazeState g = eye.at(t);
        EXPECT_EQ(g.offset, again.at(t).offset);
        if (g.microsaccade && !before) ++saccades;
        before = g.microsaccade;
    }
    EXPECT_NEAR(saccades, 40, 2);
    m.seed = 2;
    EXPECT_NE(EyeMovement(m, kPicture).at(3).offset, eye.at(3).offset);
}

TEST(EyeMotion, BlinksCloseTheLidToTheSetDepth) {
    EyeMotion m = jerkMotion(Waveform::Jerk, BeatDirection::Right, 10, 2);
    m.blinkEverySeconds = 2;
    m.blinkSeconds = 0.3;
    for (double depth : {1.0, 0.5}) {
        m.blinkDepth = depth;
        const EyeMovement eye(m, kPicture);
        EXPECT_EQ(eye.at(0.5).closure, 0);
        EXPECT_DOUBLE_EQ(eye.at(1.15).closure, depth);  // mid-blink
        EXPECT_GT(eye.at(1.02).closure, 0);             // closing
        EXPECT_LT(eye.at(1.02).closure, depth);
        EXPECT_DOUBLE_EQ(eye.at(3.15).closure, depth);  // the next one
    }
}
