#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/imgproc.hpp>

#include "../helpers/eye_recording.h"
#include "eye/nystagmus.h"
#include "eye/recording_trace.h"
#include "eye_scenes.h"
#include "pupil_picture.h"
#include "test_folder.h"
#include "video/frame_code.h"
#include "video/frame_pipeline.h"
#include "video/overlay.h"

using namespace tarvix;
using tarvix::testing::TestFolder;

namespace {

struct TrackError {
    double rms = 0;
    double worst = 0;
    int tracked = 0;
    int visible = 0;
};

TrackError compare(const EyeTrace& trace, const std::vector<democam::PupilTruth>& truth) {
    TrackError e;
    double sum = 0;
    for (std::size_t i = 0; i < truth.size() && i < trace.samples.size(); ++i) {
        if (!truth[i].visible || !trace.samples[i].found) continue;
        const double d = cv::norm(trace.samples[i].centre - truth[i].centre);
        sum += d * d;
        e.worst = std::max(e.worst, d);
        ++e.tracked;
    }
    for (const auto& t : truth) e.visible += t.visible ? 1 : 0;
    e.rms = e.tracked ? std::sqrt(sum / e.tracked) : 0;
    return e;
}

}  // namespace

TEST(PupilTracker, FindsTheSyntheticPupilWithinAPixelInARecording) {
    TestFolder folder("eye_track_", false);
    const std::string path = (folder.path() / "eye.wmv").string();
    democam::EyeMotion motion;
    const auto rec = tarvix::testing::recordSyntheticEye(path, motion, 4);
    ASSERT_TRUE(rec.written);
    const auto trace = traceRecording(path, {});
    ASSERT_TRUE(trace);
    ASSERT_EQ(trace->samples.size(), rec.truth.size());
    const TrackError e = compare(*trace, rec.truth);
    EXPECT_EQ(e.tracked, e.visible);
    EXPECT_LE(e.rms, 1.0);
    std::printf("rms %.3f worst %.3f tracked %d of %d\n", e.rms, e.worst, e.tracked, e.visible);
}

// Pictures without a measurable pupil are lost, never given a position.
TEST(PupilTracker, LosesPicturesWithoutAMeasurablePupil) {
    democam::EyeMotion blinking;
    blinking.blinkEverySeconds = 2;
    const democam::SyntheticEye eye({640, 480}, 30, blinking);
    ASSERT_TRUE(eye.truth(34).covered);  // the first blink starts at 1 s

    cv::Mat grey(480, 640, CV_8UC3, cv::Scalar(120, 120, 120));
    cv::Mat square = grey.clone();
    cv::rectangle(square, {300, 200}, {350, 250}, cv::Scalar(10, 10, 10), -1);
    cv::Mat atTheEdge = grey.clone();
    cv::circle(atTheEdge, {5, 240}, 29, cv::Scalar(14, 14, 14), -1, cv::LINE_AA);
    cv::Mat noise(480, 640, CV_8UC3);
    cv::randu(noise, cv::Scalar::all(0), cv::Scalar::all(256));
    cv::Mat faint = grey.clone();
    cv::circle(faint, {320, 240}, 29, cv::Scalar(112, 112, 112), -1, cv::LINE_AA);
    const struct {
        const char* what;
        cv::Mat picture;
    } cases[] = {
        {"empty", cv::Mat()},
        {"floating point", cv::Mat(480, 640, CV_32FC1, cv::Scalar(0.5))},
        {"even grey", grey},
        {"black", cv::Mat(480, 640, CV_8UC3, cv::Scalar::all(0))},
        {"noise", noise},
        {"tiny", cv::Mat(6, 6, CV_8UC1, cv::Scalar(0))},
        {"four channels", cv::Mat(480, 640, CV_8UC4, cv::Scalar::all(14))},
        {"dark square", square},
        {"pupil cut by the edge", atTheEdge},
        {"too little contrast", faint},
        {"closed lids", eye.render(34)},
    };
    PupilTracker tracker;
    for (const auto& c : cases) {
        EXPECT_FALSE(tracker.track(c.picture).found) << c.what;
    }
}

TEST(PupilTracker, GreyPicturesAndOtherSizesAreTrackedToo) {
    for (const cv::Size size : {cv::Size(320, 240), cv::Size(1280, 720)}) {
        const democam::SyntheticEye eye(size, 30);
        cv::Mat grey;
        PupilTracker tracker;
        for (std::uint64_t frame : {0u, 7u, 13u}) {
            cv::cvtColor(eye.render(frame), grey, cv::COLOR_BGR2GRAY);
            const PupilSample s = tracker.track(grey);
            ASSERT_TRUE(s.found) << size << " frame " << frame;
            EXPECT_LE(cv::norm(s.centre - eye.truth(frame).centre), 0.5) << size;
            EXPECT_NEAR(s.radius, eye.pupilRadius(), 1.0) << size;
            EXPECT_GT(s.confidence, 0.5) << size << " frame " << frame;
        }
    }
}

namespace {

using tarvix::testing::drawPupil;
using tarvix::testing::PupilPicture;

// Burns the program's overlay (date, ID box, head figure, frame code) in.
void burnOverlay(cv::Mat& frame, std::uint32_t number) {
    std::tm when{};
    when.tm_year = 126;
    when.tm_mday = 15;
    drawRecordingFrame(frame, RecordingFrameOptions{}, frame.cols, frame.rows, idBoxText(12345678),
                       when, Quaternion{1, 0, 0, 0}, buildHeadModel());
    drawFrameCode(frame, number);
}

// OpenCV's anti-aliased filling reaches about 0.6 pixels beyond the given
// outline, evenly all round: it moves no centre, only the radius drawn.
constexpr double kDrawnRadiusExtra = 0.6;

}  // namespace

// One picture per nuisance and some together, each at several sub-pixel
// places: the pupil is found and its centre is right to a fraction of a
// pixel. The lid cases hide up to the top third of the rim.
TEST(PupilTracker, FindsThePupilThroughEachNuisanceToAFractionOfAPixel) {
    const PupilPicture plain;
    auto with = [&](auto change) {
        PupilPicture p = plain;
        change(p);
        return p;
    };
    const struct {
        const char* what;
        PupilPicture picture;
        double tolerance;  // pixels
    } cases[] = {
        {"plain", plain, 0.1},
        {"reflection across the rim", with([](auto& p) {
             p.glints = {{21, -20}};
         }),
         0.15},
        {"reflection inside the pupil", with([](auto& p) {
             p.glints = {{-8, 6}};
         }),
         0.15},
        {"two reflections on the rim", with([](auto& p) {
             p.glints = {{-29, 0}, {20, 21}};
         }),
         0.15},
        {"lid over the top third", with([](auto& p) { p.lidY = p.centre.y - p.b / 3 - 4; }), 0.3},
        {"lid near the top", with([](auto& p) { p.lidY = p.centre.y - 0.8 * p.b; }), 0.3},
        {"oblique pupil", with([](auto& p) { p.a = 31, p.b = 21, p.angleDegrees = 30; }), 0.1},
        {"iris texture", with([](auto& p) { p.irisTexture = true; }), 0.2},
        {"sensor noise", with([](auto& p) { p.noiseSigma = 6; }), 0.2},
        {"defocus", with([](auto& p) { p.blurSigma = 2.5; }), 0.1},
        {"uneven light", with([](auto& p) { p.lightSlope = 0.8; }), 0.15},
        {"small pupil", with([](auto& p) { p.a = p.b = 14; }), 0.15},
        {"large pupil", with([](auto& p) { p.a = p.b = 48; }), 0.15},
        {"all at once", with([](auto& p) {
             p.lidY = p.centre.y - p.b / 3 - 4;
             p.glints = {{22, 18}};
             p.irisTexture = true;
             p.noiseSigma = 4;
             p.blurSigma = 1.5;
             p.lightSlope = 0.5;
         }),
         0.5},
    };
    for (const auto& c : cases) {
        for (int k = 0; k < 6; ++k) {
            PupilPicture p = c.picture;
            const cv::Point2d shift(0.37 * k - 40, 0.23 * k - 15);
            p.centre += shift;
            if (p.lidY >= 0) p.lidY += shift.y;
            PupilTracker tracker;  // a fresh one: the full search, no help from a frame before
            const PupilSample s = tracker.track(drawPupil(p, unsigned(k + 1)));
            ASSERT_TRUE(s.found) << c.what << ", place " << k;
            EXPECT_LE(cv::norm(s.centre - p.centre), c.tolerance) << c.what << ", place " << k;
            EXPECT_NEAR(s.radius, std::sqrt(p.a * p.b) + kDrawnRadiusExtra, 1.0) << c.what;
            EXPECT_GT(s.confidence, 0) << c.what;
            EXPECT_LE(s.confidence, 1) << c.what;
        }
    }
}

// A lid down to the pupil's centre or past it leaves too little of the
// rim to place the centre: the frame is lost, not guessed, with or without
// a pupil in the frame before. The overlay is never taken for a pupil.
TEST(PupilTracker, LosesTheFrameWhenTheCentreIsCoveredAndNeverTakesTheOverlay) {
    PupilPicture open;
    open.irisTexture = true;
    const struct {
        const char* what;
        double lidBelowCentre;  // pixels; the lid's edge this far below the pupil's centre
    } cases[] = {{"lid at the centre", 0},
                 {"lid just past the centre", 3},
                 {"lid over most of the pupil", 15},
                 {"lid shut", 300}};
    for (const auto& c : cases) {
        for (bool trackedBefore : {false, true}) {
            PupilTracker tracker;
            if (trackedBefore) {
                ASSERT_TRUE(tracker.track(drawPupil(open)).found) << c.what;
            }
            PupilPicture covered = open;
            covered.lidY = open.centre.y + c.lidBelowCentre;
            cv::Mat frame = drawPupil(covered);
            burnOverlay(frame, 77);
            EXPECT_FALSE(tracker.track(frame).found)
                << c.what << (trackedBefore ? ", tracked before" : ", fresh");
        }
    }
}

// Frames in order: the pupil moves, a blink covers it and it comes back.
// Every frame with the centre visible is found (the first one after the
// blink too), every covered one lost, and the centre stays within a
// fraction of a pixel with the overlay in the picture.
TEST(PupilTracker, FollowsThePupilThroughABlinkAndFindsItAgainAtOnce) {
    PupilTracker tracker;
    double worst = 0;
    int found = 0, visible = 0, coveredFound = 0;
    for (int frame = 0; frame < 60; ++frame) {
        PupilPicture p;
        p.irisTexture = true;
        p.noiseSigma = 3;
        p.glints = {{18, -22}};
        p.centre = {300 + 1.7 * frame, 236 + 6 * std::sin(frame / 9.0)};
        // The lid falls from frame 20 to 26, stays shut to 29, rises by 35.
        const double top = p.centre.y - 80;
        const double shut = 400;
        if (frame >= 20 && frame < 35) {
            const double t = frame < 26 ? (frame - 19) / 6.0 : frame < 30 ? 1 : (35 - frame) / 6.0;
            p.lidY = top + t * (shut - top);
        }
        const bool centreVisible = p.lidY < p.centre.y - 0.5 * p.b;
        const bool centreCovered = p.lidY >= p.centre.y;
        cv::Mat picture = drawPupil(p, unsigned(frame + 1));
        burnOverlay(picture, std::uint32_t(frame));
        const PupilSample s = tracker.track(picture);
        if (centreCovered && s.found) ++coveredFound;
        if (!centreVisible) continue;
        ++visible;
        EXPECT_TRUE(s.found) << "frame " << frame;
        if (!s.found) continue;
        ++found;
        worst = std::max(worst, cv::norm(s.centre - p.centre));
    }
    EXPECT_EQ(found, visible);
    EXPECT_EQ(coveredFound, 0);
    EXPECT_LE(worst, 0.3);
}

// The goggle eye with its upper lid over the top third of the pupil, the
// lashes hanging from it: as the eye sweeps under them, a lash touches the
// rim at one side or both and widens the dark there by about a pixel. The
// rim is fitted with the shape alone free of those points, so the centre
// does not follow the lashes (it moved by up to 0.9 pixels when they joined
// the fit).
TEST(PupilTracker, LashesOnTheRimUnderADroopingLidDoNotPullTheCentre) {
    const democam::EyeScene* scene = democam::findEyeScene("drooping-lid");
    ASSERT_NE(scene, nullptr);
    const democam::SyntheticEye eye({640, 480}, 30, scene->motion, scene->look);
    PupilTracker tracker;
    double sum = 0, worst = 0;
    int found = 0, visible = 0;
    for (std::uint64_t frame = 0; frame < 60; ++frame) {
        const auto truth = eye.truth(frame);
        const PupilSample s = tracker.track(eye.render(frame));
        if (truth.covered) continue;
        ++visible;
        if (!s.found) continue;
        ++found;
        const double d = cv::norm(s.centre - truth.centre);
        sum += d * d;
        worst = std::max(worst, d);
    }
    EXPECT_EQ(found, visible);
    ASSERT_GT(found, 0);
    EXPECT_LE(std::sqrt(sum / found), 0.2);
    EXPECT_LE(worst, 0.6);
}

// The iris's texture meets the rim, and smoothing spreads it into the rim:
// the centre then moves by a few hundredths of a pixel as the pupil moves
// over the pixels, which a slow phase of two pixels reads as a few per cent
// of its speed, and a still eye as a constant offset. Placed on a lightly
// smoothed copy, the still eye's centre is within 0.03 pixels RMS (0.034
// before) and the slow phases of a 2-pixel nystagmus within 3.5 % (4.5 %
// before), frame after frame of the goggle eye.
TEST(PupilTracker, TheIrisTextureHardlyMovesTheCentre) {
    auto scene = [](const char* name) {
        const democam::EyeScene* s = democam::findEyeScene(name);
        EXPECT_NE(s, nullptr) << name;
        return democam::SyntheticEye({640, 480}, 30, s->motion, s->look);
    };
    {
        const auto eye = scene("torsional");
        PupilTracker tracker;
        double sum = 0;
        for (std::uint64_t frame = 0; frame < 30; ++frame) {
            const PupilSample s = tracker.track(eye.render(frame));
            ASSERT_TRUE(s.found) << "frame " << frame;
            const double d = cv::norm(s.centre - eye.truth(frame).centre);
            sum += d * d;
        }
        EXPECT_LE(std::sqrt(sum / 30), 0.03);
    }
    {
        // Each slow phase's least-squares velocity, tracked and true.
        const auto eye = scene("low-amplitude");
        PupilTracker tracker;
        std::vector<std::pair<double, cv::Point2d>> tracked, truth;
        cv::Point2d trackedSum, truthSum;
        int phases = 0;
        bool afterQuickPhase = false;  // the first slow phase began before the recording
        auto slope = [](const std::vector<std::pair<double, cv::Point2d>>& p) {
            double t = 0, tt = 0;
            cv::Point2d x, tx;
            for (const auto& [time, at] : p) {
                t += time, tt += time * time, x += at, tx += at * time;
            }
            const double n = double(p.size());
            return (tx - x * (t / n)) / (tt - t * t / n);
        };
        for (std::uint64_t frame = 0; frame < 120; ++frame) {
            const auto t = eye.truth(frame);
            const PupilSample s = tracker.track(eye.render(frame));
            ASSERT_TRUE(s.found) << "frame " << frame;
            if (t.quickPhase) {
                if (afterQuickPhase && tracked.size() >= 5) {  // a whole slow phase
                    trackedSum += slope(tracked);
                    truthSum += slope(truth);
                    ++phases;
                }
                tracked.clear(), truth.clear();
                afterQuickPhase = true;
                continue;
            }
            tracked.push_back({double(frame), s.centre});
            truth.push_back({double(frame), t.centre});
        }
        ASSERT_GE(phases, 3);
        EXPECT_LE(cv::norm(trackedSum - truthSum), 0.035 * cv::norm(truthSum));
    }
}

// A few points a pixel off a rim seen only in part (lashes on the rim at
// both sides of a lid): with only centre and size free, a loose vote would
// take a circle drawn half way to them; the vote leaves them out.
TEST(EllipseFit, AShapedFitLeavesOutPointsJustOffThePartRim) {
    const Ellipse truth{{314.5, 240.0}, 28, 28, 0};
    std::vector<cv::Point2d> points;
    std::vector<bool> doubtful;
    for (int k = 0; k < 64; ++k) {
        const double a = 2 * CV_PI * k / 64;
        const cv::Point2d dir(std::cos(a), std::sin(a));
        const double degrees = a * 180 / CV_PI;
        if (degrees > 200 && degrees < 340) {
            // Under the lid: its edge, marked doubtful.
            points.push_back({truth.centre.x + 20 * dir.x, truth.centre.y - 12});
            doubtful.push_back(true);
            continue;
        }
        // Lashes on the rim just beside the lid at the left and the right.
        const bool lash = (degrees > 165 && degrees < 200) || (degrees > 340 && degrees < 360);
        points.push_back(truth.centre + dir * (truth.a + (lash ? 1.1 : 0.05 * std::sin(7.0 * k))));
        doubtful.push_back(false);
    }
    EllipseLimits limits;
    limits.minRadius = 5;
    limits.maxRadius = 100;
    const auto fit = fitEllipseOfShapeRobustly(points, 0.6, limits, 1, 0, doubtful);
    ASSERT_TRUE(fit);
    EXPECT_LE(cv::norm(fit->ellipse.centre - truth.centre), 0.05);
    EXPECT_NEAR(fit->ellipse.a, truth.a, 0.05);
    EXPECT_LE(fit->rms, 0.06);
    // Too few agreeing points: nothing.
    EXPECT_FALSE(
        fitEllipseOfShapeRobustly({points.begin(), points.begin() + 5}, 0.6, limits, 1, 0));
}

TEST(EllipseFit, TheRimWinsOverALidEdgeAndStrayPoints) {
    const Ellipse truth{{200.3, 150.7}, 30, 24, 0.4};
    std::vector<cv::Point2d> points;
    for (int k = 0; k < 64; ++k) {
        const double a = 2 * CV_PI * k / 64;
        const cv::Point2d local(truth.a * std::cos(a), truth.b * std::sin(a));
        const cv::Point2d rim =
            truth.centre +
            cv::Point2d(local.x * std::cos(truth.angle) - local.y * std::sin(truth.angle),
                        local.x * std::sin(truth.angle) + local.y * std::cos(truth.angle));
        // A third of the rays end on a straight lid edge above the centre,
        // a few on specks.
        if (rim.y < truth.centre.y - 12) {
            points.push_back({rim.x, truth.centre.y - 12});
        } else if (k % 9 == 0) {
            points.push_back(truth.centre + (rim - truth.centre) * 0.6);
        } else {
            points.push_back(rim);
        }
    }
    EllipseLimits limits;
    limits.minRadius = 5;
    limits.maxRadius = 100;
    const auto fit = fitEllipseRobustly(points, 0.5, limits);
    ASSERT_TRUE(fit);
    EXPECT_LE(cv::norm(fit->ellipse.centre - truth.centre), 1e-6);
    EXPECT_NEAR(fit->ellipse.meanRadius(), truth.meanRadius(), 1e-6);
    EXPECT_NEAR(fit->rms, 0, 1e-6);

    // Only centre and size free: the same answer from the rim points.
    std::vector<bool> onRim(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        onRim[i] = std::abs(radialDistance(truth, points[i])) < 1e-9;
    }
    const auto shaped = fitEllipseOfShape(points, onRim, truth.b / truth.a, truth.angle);
    ASSERT_TRUE(shaped);
    EXPECT_LE(cv::norm(shaped->centre - truth.centre), 1e-6);
    EXPECT_NEAR(shaped->a, truth.a, 1e-6);

    // Too few points, or points on a line: nothing.
    EXPECT_FALSE(fitEllipseRobustly({points.begin(), points.begin() + 5}, 0.5, limits));
    std::vector<cv::Point2d> line;
    for (int k = 0; k < 20; ++k) line.push_back({10.0 + k, 20.0 + 2 * k});
    EXPECT_FALSE(fitEllipseRobustly(line, 0.5, limits));
}
