// The iris's roll measured from its pattern: a rendered goggle eye rolled by
// a known angle, with the nuisances that pull a naive match towards no roll.
#include <gtest/gtest.h>

#include <cmath>

#include "eye/iris_strip.h"
#include "eye/torsion_meter.h"
#include "goggle_eye.h"

using namespace tarvix;

namespace {

const cv::Size kSize(640, 480);
constexpr double kPupilRadius = 28;  // the scenes' pupil

democam::EyeLook goggleLook() {
    democam::EyeLook l;
    l.goggle = true;
    l.irisTexture = true;
    l.lashes = true;
    l.projectedPupil = true;
    l.noise = 2;
    l.blur = 0.5;
    return l;
}

// The strip of the eye rolled `degrees` (clockwise as the camera sees it),
// unwrapped around the true pupil centre.
struct RolledEye {
    democam::GoggleEye eye;
    IrisRings rings;
    cv::Mat work;

    explicit RolledEye(const democam::EyeLook& look) : eye(kSize, look, kPupilRadius) {
        const auto frame = eye.render({}, 0, 0);
        const auto found = findIrisRings(frame, eye.truth({}, 0).centre, kPupilRadius);
        if (found) rings = *found;
    }
    IrisStrip strip(double degrees, std::uint64_t number, cv::Point2d offset = {}) {
        democam::GazeState g;
        g.torsionDegrees = degrees;
        g.offset = offset;
        return unwrapIris(eye.render(g, 0, number), eye.truth(g, 0).centre, rings, work);
    }
};

}  // namespace

TEST(Torsion, RingsLieBetweenThePupilAndTheLimbus) {
    RolledEye e(goggleLook());
    // The drawn iris is 2.3 pupil radii wide.
    EXPECT_GT(e.rings.inner, kPupilRadius);
    EXPECT_LT(e.rings.inner, 1.4 * kPupilRadius);
    EXPECT_GT(e.rings.outer, 1.8 * kPupilRadius);
    EXPECT_LT(e.rings.outer, 2.3 * kPupilRadius);
}

TEST(Torsion, KnownRollIsRecoveredWithLidsLashesAndGlints) {
    democam::EyeLook lidded = goggleLook();
    lidded.glints = 2;
    lidded.lidDroop = 0.1167;  // the upper lid down over a third of the iris
    struct Case {
        const char* name;
        democam::EyeLook look;
    };
    for (const Case& c : {Case{"lashes", goggleLook()}, Case{"lid and glints", lidded}}) {
        RolledEye e(c.look);
        const IrisStrip reference = e.strip(0, 1);
        double worst = 0;
        for (double degrees = -10; degrees <= 10; degrees += 1.37) {
            const TorsionSample t =
                matchRoll(reference, e.strip(degrees, 7 + std::uint64_t(degrees * 10)));
            ASSERT_TRUE(t.measured) << c.name << " at " << degrees;
            worst = std::max(worst, std::abs(t.degrees - degrees));
        }
        EXPECT_LT(worst, 0.25) << c.name;
    }
}

// An eye that turns but does not roll reads no torsion, wherever it looks
// (the gaze crossing the middle, obliquely too), with lids, lashes and glints
// fixed to the camera.
TEST(Torsion, AnEyeThatDoesNotRollReadsNone) {
    democam::EyeLook look = goggleLook();
    look.glints = 2;
    RolledEye e(look);
    const IrisStrip reference = e.strip(0, 1, {-6, 0});
    for (const cv::Point2d gaze : {cv::Point2d(-3, 0), cv::Point2d(0, 0), cv::Point2d(6, 0),
                                   cv::Point2d(4, -4), cv::Point2d(-5, 3)}) {
        const TorsionSample t = matchRoll(reference, e.strip(0, 9, gaze));
        ASSERT_TRUE(t.measured) << gaze;
        EXPECT_LT(std::abs(t.degrees), 0.1) << gaze;
    }
}

// A frame whose iris is hidden (a blink: the lid down over all of it) is
// not measured, rather than matched to the lid.
TEST(Torsion, AHiddenIrisIsNotMeasured) {
    RolledEye e(goggleLook());
    const IrisStrip reference = e.strip(0, 1);
    democam::GazeState closed;
    closed.closure = 1;
    const IrisStrip shut =
        unwrapIris(e.eye.render(closed, 0, 3), e.eye.truth({}, 0).centre, e.rings, e.work);
    EXPECT_FALSE(matchRoll(reference, shut).measured);
}
