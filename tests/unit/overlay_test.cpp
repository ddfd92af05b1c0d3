#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "sensors/head_orientation.h"
#include "sensors/manual_head.h"
#include "video/overlay.h"

using namespace tarvix;

namespace {

const cv::Vec3b kBackground(90, 60, 30);
const cv::Vec3b kWhitePx(255, 255, 255);
const cv::Vec3b kDiscPx(200, 200, 200);
const cv::Vec3b kBlackPx(0, 0, 0);
const cv::Vec3b kMarkPx(250, 250, 250);

cv::Mat background(int width = 640, int height = 480) {
    return cv::Mat(height, width, CV_8UC3,
                   cv::Scalar(kBackground[0], kBackground[1], kBackground[2]));
}

std::tm fixedDate() {
    std::tm t{};
    t.tm_year = 2021 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 1;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    return t;
}

const HeadModel& theModel() {
    static const HeadModel model = buildHeadModel();
    return model;
}

cv::Mat figure(const Quaternion& q, int posture = 0, const HeadModel& model = theModel()) {
    cv::Mat frame = background(100, 100);
    drawHeadFigure(frame, posture, q, model);
    return frame;
}

bool sameImage(const cv::Mat& a, const cv::Mat& b) {
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

// A model whose every point is `p`: the figure becomes one dot where the
// rotation puts p, which shows the rotation and the screen mapping alone.
HeadModel allPointsAt(float x, float y, float z) {
    HeadModel m{};
    for (auto& point : m) point = {x, y, z, false};
    return m;
}

// The darkest pixel of the figure square (the dot of allPointsAt).
cv::Point darkestPixel(const cv::Mat& frame) {
    cv::Mat grey;
    cv::extractChannel(frame(cv::Rect(0, 0, 85, 85)), grey, 0);
    cv::Point at;
    cv::minMaxLoc(grey, nullptr, nullptr, &at, nullptr);
    return at;
}

// Pixels of the figure square that are neither the square, the disc nor a
// posture mark: what the wireframe drew.
int linePixels(const cv::Mat& frame) {
    int n = 0;
    for (int y = 0; y < 85; ++y) {
        for (int x = 0; x < 85; ++x) {
            const cv::Vec3b v = frame.at<cv::Vec3b>(y, x);
            if (v != kWhitePx && v != kDiscPx && v != kBlackPx && v != kMarkPx) ++n;
        }
    }
    return n;
}

// The frame of the golden image: every part of the overlay at once.
cv::Mat goldenFrame() {
    cv::Mat frame = background();
    drawDateBox(frame, 640, 480, fixedDate());
    drawIdBox(frame, idBoxText(12345678), 480);
    drawHeadFigure(frame, 1, {0.9f, 0.2f, 0.1f, 0.3f}, theModel());
    return frame;
}

TEST(Overlay, MatchesTheGoldenImage) {
    const std::string golden = std::string(TARVIX_TEST_DATA) + "/overlay_golden.png";
    const cv::Mat actual = goldenFrame();
    if (std::getenv("TARVIX_WRITE_GOLDEN")) {
        ASSERT_TRUE(cv::imwrite(golden, actual));
        GTEST_SKIP() << "golden image written to " << golden;
    }
    const cv::Mat expected = cv::imread(golden, cv::IMREAD_COLOR);
    ASSERT_FALSE(expected.empty()) << "missing " << golden;
    // Exact: the same OpenCV build renders antialiased lines and text to the
    // same bytes. A differing build shows up here first; look at the written
    // image before making a new golden file.
    if (!sameImage(actual, expected)) {
        const std::string written = std::string(TARVIX_BUILD_DIR) + "/overlay_actual.png";
        cv::imwrite(written, actual);
        cv::Mat diff;
        cv::absdiff(actual, expected, diff);
        cv::Mat grey;
        cv::cvtColor(diff, grey, cv::COLOR_BGR2GRAY);
        ADD_FAILURE() << cv::countNonZero(grey) << " pixels differ, at most by "
                      << cv::norm(actual, expected, cv::NORM_INF) << "; see " << written;
    }
}

TEST(Overlay, BoxesAreWhiteWithBlackTextWhereWAndHPutThem) {
    // W and H are the configured capture size, not the frame's own size.
    cv::Mat frame = background();
    drawDateBox(frame, 600, 400, fixedDate());
    drawIdBox(frame, idBoxText(12345678), 400);
    const cv::Rect dateBox(600 - 255, 380, 256, 21);
    const cv::Rect idBox(0, 380, 143, 21);
    for (const cv::Rect& box : {dateBox, idBox}) {
        SCOPED_TRACE(box);
        int dark = 0;
        for (int y = box.y; y < box.y + box.height; ++y) {
            for (int x = box.x; x < box.x + box.width; ++x) {
                const cv::Vec3b v = frame.at<cv::Vec3b>(y, x);
                // Black text antialiased on white: every pixel a neutral grey.
                ASSERT_TRUE(v[0] == v[1] && v[1] == v[2]) << x << "," << y;
                if (v[0] < 64) ++dark;
            }
        }
        EXPECT_GT(dark, 60);                                // the text is there
        for (int y = box.y; y < box.y + box.height; ++y) {  // the margins beside the text
            EXPECT_EQ(frame.at<cv::Vec3b>(y, box.x), kWhitePx) << y;
            EXPECT_EQ(frame.at<cv::Vec3b>(y, box.x + box.width - 1), kWhitePx) << y;
        }
        // Just outside the box: background, or at most the box's soft edge.
        EXPECT_NE(frame.at<cv::Vec3b>(box.y - 1, box.x + 5), kWhitePx);
        EXPECT_EQ(frame.at<cv::Vec3b>(box.y - 2, box.x + 5), kBackground);
    }
    EXPECT_EQ(frame.at<cv::Vec3b>(390, 144), kBackground);        // right of the ID box
    EXPECT_EQ(frame.at<cv::Vec3b>(390, 600 - 257), kBackground);  // left of the date box
    EXPECT_EQ(frame.at<cv::Vec3b>(390, 620), kBackground);        // beyond W
    EXPECT_EQ(frame.at<cv::Vec3b>(440, 300), kBackground);        // below H
    EXPECT_EQ(idBoxText(12345678), "ID:12345678");
    EXPECT_EQ(idBoxText(42), "ID:00000042");
}

TEST(Overlay, DiscAndSquareOfTheFigure) {
    EXPECT_EQ(figure({1, 0, 0, 0}).at<cv::Vec3b>(52, 52), kDiscPx);  // off every line
    EXPECT_EQ(figure({1, 0, 0, 0}).at<cv::Vec3b>(60, 30), kDiscPx);
    const cv::Mat f = figure({0, 0, 0, 0});      // lines only at the centre
    EXPECT_EQ(f.at<cv::Vec3b>(0, 0), kWhitePx);  // posture 0: no mark
    EXPECT_EQ(f.at<cv::Vec3b>(84, 84), kWhitePx);
    EXPECT_EQ(f.at<cv::Vec3b>(84, 0), kWhitePx);
    EXPECT_EQ(f.at<cv::Vec3b>(42, 1), kWhitePx);  // the disc ends 40 from the centre
    EXPECT_EQ(f.at<cv::Vec3b>(42, 2), kDiscPx);
    EXPECT_EQ(f.at<cv::Vec3b>(82, 42), kDiscPx);
    EXPECT_EQ(f.at<cv::Vec3b>(83, 42), kWhitePx);
    EXPECT_NE(f.at<cv::Vec3b>(50, 85), kWhitePx);
    EXPECT_EQ(f.at<cv::Vec3b>(50, 87), kBackground);
}

TEST(Overlay, PostureMarks) {
    struct Case {
        int posture;
        cv::Rect bodyArea;  // black and light pixels together
        int black;
        int light;
    };
    const Case cases[] = {
        {1, {0, 0, 14, 10}, 14 * 10 - 10, 10},  // 2-pixel mark, 3x3 head outline
        {2, {0, 0, 8, 14}, 8 * 14 - 10, 10},
        {0, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.posture);
        // The zero quaternion keeps every line at the centre, away from the mark.
        const cv::Mat f = figure({0, 0, 0, 0}, c.posture);
        int black = 0, light = 0;
        cv::Rect area;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 30; ++x) {
                const cv::Vec3b v = f.at<cv::Vec3b>(y, x);
                if (v == kBlackPx) ++black;
                if (v == kMarkPx) ++light;
                if (v == kBlackPx || v == kMarkPx) area |= cv::Rect(x, y, 1, 1);
            }
        }
        EXPECT_EQ(black, c.black);
        EXPECT_EQ(light, c.light);
        EXPECT_EQ(area, c.bodyArea);
    }
    const cv::Mat supine = figure({0, 0, 0, 0}, 1);
    EXPECT_EQ(supine.at<cv::Vec3b>(0, 11), kMarkPx);
    EXPECT_EQ(supine.at<cv::Vec3b>(1, 11), kMarkPx);
    EXPECT_EQ(supine.at<cv::Vec3b>(2, 3), kBlackPx);  // inside the head outline
    EXPECT_EQ(supine.at<cv::Vec3b>(1, 2), kMarkPx);
    const cv::Mat seated = figure({0, 0, 0, 0}, 2);
    EXPECT_EQ(seated.at<cv::Vec3b>(11, 6), kMarkPx);
    EXPECT_EQ(seated.at<cv::Vec3b>(11, 7), kMarkPx);
    EXPECT_EQ(seated.at<cv::Vec3b>(3, 5), kBlackPx);
}

TEST(Overlay, QuaternionIsNormalisedBeforeDrawing) {
    const cv::Mat identity = figure({1, 0, 0, 0});
    EXPECT_TRUE(sameImage(figure({0.01f, 0, 0, 0}), identity));  // the start value
    EXPECT_TRUE(sameImage(figure({2, 0, 0, 0}), identity));
    const cv::Mat turned = figure({0.9f, 0.2f, 0.1f, 0.3f});
    EXPECT_FALSE(sameImage(turned, identity));
    EXPECT_TRUE(sameImage(figure({1.8f, 0.4f, 0.2f, 0.6f}), turned));
}

TEST(Overlay, ZeroAndBrokenQuaternionsCollapseToTheCentre) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float big = std::numeric_limits<float>::max();
    const cv::Mat zero = figure({0, 0, 0, 0});
    for (int y = 0; y < 85; ++y) {
        for (int x = 0; x < 85; ++x) {
            const cv::Vec3b v = zero.at<cv::Vec3b>(y, x);
            if (v != kWhitePx && v != kDiscPx) {
                EXPECT_LE(std::abs(x - 42) + std::abs(y - 42), 2) << x << "," << y;
            }
        }
    }
    EXPECT_LT(zero.at<cv::Vec3b>(42, 42)[0], 200);
    EXPECT_TRUE(sameImage(figure({nan, 0, 0, 0}), zero));
    EXPECT_TRUE(sameImage(figure({big, big, 0, 0}), zero));
    EXPECT_TRUE(sameImage(figure({1e-8f, 0, 0, 0}), zero));  // too short to scale
}

TEST(Overlay, ScreenMirrorsXFollowsZAndTruncates) {
    // Identity: a model point p lands on (trunc(42 - px), trunc(42 + pz)).
    EXPECT_EQ(darkestPixel(figure({1, 0, 0, 0}, 0, allPointsAt(-20.7f, 5, 13.9f))),
              cv::Point(62, 55));
    EXPECT_EQ(darkestPixel(figure({1, 0, 0, 0}, 0, allPointsAt(20.7f, 5, -13.9f))),
              cv::Point(21, 28));
    // Depth: a point exactly 1 behind the centre plane is still drawn, 1.5 is not.
    EXPECT_EQ(darkestPixel(figure({1, 0, 0, 0}, 0, allPointsAt(-20.7f, -1, 13.9f))),
              cv::Point(62, 55));
    EXPECT_EQ(linePixels(figure({1, 0, 0, 0}, 0, allPointsAt(-20.7f, -1.5f, 13.9f))), 0);
}

TEST(Overlay, EachPresetTurnsTheFaceTowardsItsKey) {
    // Only the face centre (the model's first point) is drawn: it moves the
    // way the keypad position of the preset says (7 8 9 top, 1 2 3 bottom).
    const HeadModel faceCentre = allPointsAt(0, 40, 0);
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        const cv::Point at = darkestPixel(figure(headPreset(n), 0, faceCentre));
        const int column = (n - 1) % 3;  // 0 left, 1 middle, 2 right
        const int row = (n - 1) / 3;     // 0 bottom, 1 middle, 2 top
        const int dx = at.x - 42, dy = at.y - 42;
        EXPECT_EQ((dx > 2) - (dx < -2), column - 1) << at;
        EXPECT_EQ((dy > 2) - (dy < -2), 1 - row) << at;
    }
}

TEST(Overlay, EmptyAndSmallFrames) {
    cv::Mat empty;
    drawDateBox(empty, 640, 480, fixedDate());
    drawIdBox(empty, "ID:00000001", 480);
    drawHeadFigure(empty, 1, {1, 0, 0, 0}, theModel());
    EXPECT_TRUE(empty.empty());

    // Narrower than the boxes and lower than the figure: everything clips.
    cv::Mat small = background(120, 60);
    drawDateBox(small, 120, 60, fixedDate());
    drawIdBox(small, "ID:00000001", 60);
    drawHeadFigure(small, 2, {0.9f, 0.2f, 0.1f, 0.3f}, theModel());
    EXPECT_EQ(small.size(), cv::Size(120, 60));
    EXPECT_EQ(small.at<cv::Vec3b>(0, 0), kBlackPx);
    EXPECT_EQ(small.at<cv::Vec3b>(40, 100), kWhitePx);
}

}  // namespace
