#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <set>

#include "video/frame_pipeline.h"

using namespace tarvix;

namespace {

// Each byte of row r is 10 r^2 + its byte index: rows differ, and a row is
// never the mean of its neighbours already.
cv::Mat countingFrame(int rows, int cols) {
    cv::Mat frame(rows, cols, CV_8UC3);
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < cols * 3; ++i) frame.ptr<uchar>(r)[i] = uchar(10 * r * r + i);
    return frame;
}

}  // namespace

TEST(InterlaceFilter, OddRowsBecomeTheRoundedDownMeanOfTheirNeighbours) {
    cv::Mat frame = countingFrame(5, 2);
    frame.ptr<uchar>(0)[0] = 255;
    frame.ptr<uchar>(2)[0] = 254;  // row 1, byte 0: (255 + 254) >> 1 = 254
    frame.ptr<uchar>(2)[1] = 2;
    frame.ptr<uchar>(0)[1] = 1;  // row 1, byte 1: (1 + 2) >> 1 = 1
    const cv::Mat before = frame.clone();
    filterInterlace(frame);
    EXPECT_EQ(frame.ptr<uchar>(1)[0], 254);
    EXPECT_EQ(frame.ptr<uchar>(1)[1], 1);
    for (int i = 2; i < 6; ++i) {
        EXPECT_EQ(frame.ptr<uchar>(1)[i], (before.ptr<uchar>(0)[i] + before.ptr<uchar>(2)[i]) >> 1);
        EXPECT_EQ(frame.ptr<uchar>(3)[i], (before.ptr<uchar>(2)[i] + before.ptr<uchar>(4)[i]) >> 1);
    }
    for (int r : {0, 2, 4}) EXPECT_EQ(cv::norm(frame.row(r), before.row(r), cv::NORM_INF), 0) << r;
}

TEST(InterlaceFilter, TheLastRowOfAnEvenCountAndTinyFramesStay) {
    cv::Mat four = countingFrame(4, 3);
    const cv::Mat before = four.clone();
    filterInterlace(four);
    EXPECT_EQ(cv::norm(four.row(3), before.row(3), cv::NORM_INF), 0);
    EXPECT_GT(cv::norm(four.row(1), before.row(1), cv::NORM_INF), 0);

    cv::Mat two = countingFrame(2, 3);
    const cv::Mat twoBefore = two.clone();
    filterInterlace(two);
    EXPECT_EQ(cv::norm(two, twoBefore, cv::NORM_INF), 0);
}

TEST(InterlaceFilter, A480RowFrameChangesRowsOneTo477Only) {
    cv::Mat frame(480, 67, CV_8UC3);  // vector registers and a rest
    cv::randu(frame, 0, 256);
    const cv::Mat before = frame.clone();
    filterInterlace(frame);
    for (int r = 0; r < 480; ++r) {
        cv::Mat expected = before.row(r).clone();
        if (r % 2 == 1 && r + 1 < 480) {
            for (int i = 0; i < 67 * 3; ++i)
                expected.ptr<uchar>(0)[i] =
                    uchar((before.ptr<uchar>(r - 1)[i] + before.ptr<uchar>(r + 1)[i]) >> 1);
        }
        ASSERT_EQ(cv::norm(frame.row(r), expected, cv::NORM_INF), 0) << "row " << r;
    }
}

TEST(CaptureScaling, FramesAreBroughtToTheCaptureSize) {
    struct Case {
        cv::Size in;
        int W, H;
        cv::Size out;
    };
    const std::vector<Case> cases = {
        {{320, 240}, 640, 480, {640, 480}},  // doubled
        {{160, 120}, 640, 480, {640, 480}},  // four times
        {{352, 288}, 640, 480, {352, 288}},  // factors 1 and 1: left as it is
        {{330, 240}, 640, 480, {330, 480}},  // factors 1 and 2
        {{640, 480}, 640, 480, {640, 480}},
        {{320, 480}, 640, 480, {320, 480}},     // the row count is H already
        {{1920, 1080}, 640, 480, {640, 480}},   // larger: W x H (between bars, below)
        {{800, 480}, 640, 480, {640, 480}},     // wider only
        {{640, 600}, 640, 480, {640, 480}},     // higher only
        {{320, 240}, 1920, 1080, {1920, 960}},  // factors 6 and 4
        {{320, 240}, -1, -1, {320, 240}},       // no usable capture size
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.in.width) + "x" + std::to_string(c.in.height) + " at " +
                     std::to_string(c.W) + "x" + std::to_string(c.H));
        cv::Mat frame(c.in, CV_8UC3, cv::Scalar(10, 20, 30));
        frame.at<cv::Vec3b>(0, 0) = cv::Vec3b(200, 100, 50);
        scaleToCaptureSize(frame, c.W, c.H);
        EXPECT_EQ(frame.size(), c.out);
        EXPECT_EQ(frame.type(), CV_8UC3);
    }
    cv::Mat empty;
    scaleToCaptureSize(empty, 640, 480);
    EXPECT_TRUE(empty.empty());
}

TEST(CaptureScaling, ALargerPictureOfAnotherShapeKeepsItsShapeBetweenGreyBars) {
    struct Case {
        cv::Size in;
        cv::Rect area;  // where the picture lies in 640 x 480
    };
    const Case cases[] = {
        {{1280, 720}, {0, 60, 640, 360}},   // 16:9: bars above and below
        {{1920, 1080}, {0, 60, 640, 360}},  //
        {{800, 480}, {0, 48, 640, 384}},    // wider only
        {{640, 600}, {64, 0, 512, 480}},    // higher only: bars beside
        {{1280, 960}, {0, 0, 640, 480}},    // 4:3: scaled, no bars
        {{1282, 960}, {0, 0, 640, 480}},    // a pixel off 4:3 is rounding
        {{320, 240}, {0, 0, 640, 480}},     // not larger: the whole-factor rule
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.in.width) + "x" + std::to_string(c.in.height));
        EXPECT_EQ(pictureArea(c.in, 640, 480), c.area);
    }

    // A square stays a square: a 200 x 200 white square in the middle of a
    // 1280 x 720 picture becomes 100 x 100 in the middle of the frame.
    cv::Mat frame(720, 1280, CV_8UC3, cv::Scalar(30, 30, 30));
    frame(cv::Rect(540, 260, 200, 200)).setTo(cv::Scalar(255, 255, 255));
    scaleToCaptureSize(frame, 640, 480);
    ASSERT_EQ(frame.size(), cv::Size(640, 480));
    cv::Mat grey;
    cv::extractChannel(frame, grey, 0);
    const cv::Rect white = cv::boundingRect(grey > 128);
    EXPECT_NEAR(white.width, 100, 1);
    EXPECT_NEAR(white.height, 100, 1);
    EXPECT_NEAR(white.x + white.width / 2.0, 320, 1);
    EXPECT_NEAR(white.y + white.height / 2.0, 240, 1);
    // The bars are the waiting picture's grey, the picture itself its own.
    const auto meanOf = [&](cv::Rect r) { return cv::mean(frame(r))[0]; };
    EXPECT_EQ(meanOf({0, 0, 640, 60}), 110);
    EXPECT_EQ(meanOf({0, 420, 640, 60}), 110);
    EXPECT_NEAR(meanOf({0, 60, 100, 360}), 30, 1);
}

TEST(CaptureScaling, DoublingInterpolatesLinearly) {
    cv::Mat frame(240, 320, CV_8UC3, cv::Scalar(0, 0, 0));
    frame.col(100).setTo(cv::Scalar(200, 200, 200));
    scaleToCaptureSize(frame, 640, 480);
    // Linear interpolation spreads the bright column over its neighbours,
    // nearest neighbour would copy it into exactly two.
    int lit = 0;
    for (int x = 195; x < 206; ++x) lit += frame.at<cv::Vec3b>(100, x)[0] > 0;
    EXPECT_GT(lit, 2);
}

TEST(FrameBuffers, ABufferComesBackOnlyWhenNobodyElseHoldsIt) {
    FrameBuffers buffers;
    const cv::Size size(64, 48);
    cv::Mat first = buffers.take(size, CV_8UC3);
    cv::Mat onScreen = first;  // the screen and the writer keep their references
    cv::Mat second = buffers.take(size, CV_8UC3);
    EXPECT_NE(first.data, second.data);
    const uchar* firstData = first.data;
    const uchar* secondData = second.data;
    first.release();
    cv::Mat third = buffers.take(size, CV_8UC3);  // the first is still on screen
    EXPECT_NE(third.data, firstData);
    EXPECT_NE(third.data, secondData);
    onScreen.release();
    second.release();
    third.release();
    // Nobody holds any of the three now: takes reuse them instead of allocating.
    std::set<const uchar*> reused;
    for (int i = 0; i < 5; ++i) reused.insert(buffers.take(size, CV_8UC3).data);
    EXPECT_EQ(reused.size(), 1u);
    EXPECT_TRUE(reused.count(firstData) || reused.count(secondData));
    EXPECT_EQ(buffers.take({32, 32}, CV_8UC3).size(), cv::Size(32, 32));
}

TEST(FrameBuffers, ManyHeldBuffersNeverFailATake) {
    FrameBuffers buffers;
    std::vector<cv::Mat> held;
    for (std::size_t i = 0; i < FrameBuffers::kMaxBuffers + 5; ++i) {
        held.push_back(buffers.take({16, 16}, CV_8UC3));
        ASSERT_EQ(held.back().size(), cv::Size(16, 16));
    }
    std::set<const uchar*> distinct;
    for (const auto& m : held) distinct.insert(m.data);
    EXPECT_EQ(distinct.size(), held.size());  // no buffer handed out twice
}
