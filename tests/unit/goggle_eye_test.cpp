#include "goggle_eye.h"

#include <gtest/gtest.h>

#include <cmath>

#include "synthetic_eye.h"

using namespace democam;

namespace {

constexpr double kFps = 30;
constexpr double kIrisGrey = 105;  // the plain iris, without texture
constexpr double kPupilGrey = 18;

// The pupil as drawn: each pixel's share of pupil from its grey between the
// plain iris and the pupil, and the centre and half axes of the shape those
// shares make (from its moments).
struct DrawnPupil {
    cv::Point2d centre;
    double major = 0, minor = 0;
};

DrawnPupil measure(const cv::Mat& bgr, const PupilTruth& t) {
    const double reach = t.axes.width / 2 + 1.5;
    double m0 = 0, mx = 0, my = 0, mxx = 0, myy = 0, mxy = 0;
    for (int y = int(t.centre.y - reach); y <= int(t.centre.y + reach); ++y) {
        for (int x = int(t.centre.x - reach); x <= int(t.centre.x + reach); ++x) {
            const double grey = bgr.at<cv::Vec3b>(y, x)[0];
            const double share =
                std::clamp((kIrisGrey - grey) / (kIrisGrey - kPupilGrey), 0.0, 1.0);
            m0 += share;
            mx += share * x;
            my += share * y;
            mxx += share * x * x;
            myy += share * y * y;
            mxy += share * x * y;
        }
    }
    DrawnPupil d;
    d.centre = {mx / m0, my / m0};
    const double cxx = mxx / m0 - d.centre.x * d.centre.x;
    const double cyy = myy / m0 - d.centre.y * d.centre.y;
    const double cxy = mxy / m0 - d.centre.x * d.centre.y;
    const double mean = (cxx + cyy) / 2;
    const double spread = std::sqrt((cxx - cyy) * (cxx - cyy) / 4 + cxy * cxy);
    // A filled ellipse of half axes a, b has second moments a^2 / 4, b^2 / 4.
    d.major = 2 * std::sqrt(mean + spread);
    d.minor = 2 * std::sqrt(mean - spread);
    return d;
}

}  // namespace

// The drawn pupil's centre and outline are the truth's, to well under a tenth
// of a pixel, whatever moves it: the eye, the camera's shake, the eye turned
// far (an ellipse), the pupil's size changing, the iris rolling.
TEST(GoggleEye, DrawsThePupilWhereTheTruthSaysToAHundredthOfAPixel) {
    EyeLook plain;
    plain.goggle = true;
    EyeLook shaken = plain;
    shaken.jitter = 1.2;
    EyeLook turned = plain;
    turned.projectedPupil = true;
    EyeLook breathing = plain;
    breathing.pupilChange = 0.25;
    breathing.pupilChangeHz = 0.4;

    EyeMotion jerk;
    jerk.verticalWander = false;
    jerk.slowPhaseVelocity = 37;
    EyeMotion farRight;  // pendular, at its peak 80 pixels out at frame 30
    farRight.waveform = Waveform::Pendular;
    farRight.pendularAmplitude = 80;
    farRight.pendularHz = 0.25;
    farRight.verticalWander = false;
    EyeMotion farUp = farRight;  // 50 pixels up: the lid follows, most of the way
    farUp.beat = BeatDirection::Up;
    farUp.pendularAmplitude = 50;
    EyeMotion rolling;
    rolling.waveform = Waveform::TorsionalJerk;
    rolling.slowPhaseVelocity = 23;

    const struct {
        const char* what;
        EyeMotion motion;
        EyeLook look;
        std::uint64_t frame;
        double axisRatio;  // minor / major, of the truth
    } cases[] = {
        {"plain", jerk, plain, 11, 1},
        {"camera shaking", jerk, shaken, 17, 1},
        {"turned far right", farRight, turned, 30, std::sqrt(1 - std::pow(80 / 150.0, 2))},
        {"turned far up", farUp, turned, 30, std::sqrt(1 - std::pow(50 / 150.0, 2))},
        {"turned half way", farUp, turned, 5, 0},
        {"pupil changing size", jerk, breathing, 19, 1},
        {"rolling", rolling, plain, 13, 1},
    };
    for (const auto& c : cases) {
        const SyntheticEye eye({640, 480}, kFps, c.motion, c.look);
        const PupilTruth t = eye.truth(c.frame);
        const DrawnPupil d = measure(eye.render(c.frame), t);
        SCOPED_TRACE(c.what);
        EXPECT_LT(cv::norm(d.centre - t.centre), 0.02) << d.centre << " " << t.centre;
        EXPECT_NEAR(d.major, t.axes.width / 2, 0.05);
        EXPECT_NEAR(d.minor, t.axes.height / 2, 0.05);
        if (c.axisRatio > 0) {
            EXPECT_NEAR(t.axes.height / t.axes.width, c.axisRatio, 1e-9);
        }
        EXPECT_TRUE(t.visible);
        EXPECT_FALSE(t.covered);
    }
}

// The lids: the truth's "visible" (the whole pupil) and "covered" (its
// centre) agree with what is drawn just above the pupil and at its centre.
TEST(GoggleEye, LidsCoverWhatTheTruthSaysTheyCover) {
    EyeMotion still;
    still.slowPhaseVelocity = 0;
    still.verticalWander = false;
    still.blinkEverySeconds = 2;
    still.blinkSeconds = 0.3;
    EyeMotion halfBlink = still;
    halfBlink.blinkDepth = 0.4;
    EyeLook open;
    open.goggle = true;
    EyeLook drooping = open;
    drooping.lidDroop = 1.0 / 3;
    const struct {
        const char* what;
        EyeMotion motion;
        EyeLook look;
        std::uint64_t frame;
        bool visible, covered;
    } cases[] = {
        {"open", still, open, 10, true, false},
        {"drooping lid", still, drooping, 10, false, false},
        {"blink, shut", still, open, 34, false, true},
        {"partial blink", halfBlink, open, 34, false, false},
        {"drooping lid, partial blink", halfBlink, drooping, 34, false, true},
    };
    for (const auto& c : cases) {
        const SyntheticEye eye({640, 480}, kFps, c.motion, c.look);
        const PupilTruth t = eye.truth(c.frame);
        const cv::Mat picture = eye.render(c.frame);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(t.visible, c.visible);
        EXPECT_EQ(t.covered, c.covered);
        const auto grey = [&](cv::Point2d p) {
            return picture.at<cv::Vec3b>(int(std::lround(p.y)), int(std::lround(p.x)))[0];
        };
        const cv::Point2d top = t.centre - cv::Point2d(0, t.axes.height / 2 - 2);
        EXPECT_EQ(grey(t.centre) > 60, c.covered);  // skin, not pupil
        EXPECT_EQ(grey(top) > 60, !c.visible);
    }
}

// The nuisances change the picture around the pupil but never the truth.
TEST(GoggleEye, NuisancesLeaveTheTruthAlone) {
    EyeMotion m;
    m.verticalWander = false;
    EyeLook plain;
    plain.goggle = true;
    EyeLook busy = plain;
    busy.irisTexture = true;
    busy.glints = 2;
    busy.lashes = true;
    busy.noise = 5;
    busy.blur = 1.2;
    busy.unevenLight = true;
    busy.vignetting = true;
    const SyntheticEye a({640, 480}, kFps, m, plain);
    const SyntheticEye b({640, 480}, kFps, m, busy);
    for (std::uint64_t f : {0u, 9u, 40u}) {
        EXPECT_EQ(a.truth(f).centre, b.truth(f).centre);
        EXPECT_EQ(a.truth(f).axes, b.truth(f).axes);
        EXPECT_GT(cv::norm(a.render(f), b.render(f), cv::NORM_L1), 1e5);
        EXPECT_EQ(cv::norm(b.render(f), b.render(f), cv::NORM_L1), 0);  // repeatable
    }
}
