/*
 * Stamps frame numbers into grey pictures with drawFrameCode and expects readFrameCode to return
 * them, or std::nullopt where no intact code is present. The cases cover lossy compression and
 * enlargement, numbers past the modulo, a single inverted cell, and pictures without a code or too
 * small for one. Each case starts from a fresh grey frame, so no earlier stamp can be read by
 * mistake.
 */
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "video/frame_code.h"

using namespace tarvix;

namespace {

cv::Mat greyFrame(int w, int h) {
    return cv::Mat(h, w, CV_8UC3, cv::Scalar(110, 110, 110));
}

cv::Mat throughJpeg(const cv::Mat& frame, int quality) {
    std::vector<unsigned char> bytes;
    cv::imencode(".jpg", frame, bytes, {cv::IMWRITE_JPEG_QUALITY, quality});
    return cv::imdecode(bytes, cv::IMREAD_COLOR);
}

}  // namespace

TEST(FrameCode, SurvivesJpegAndDoublingAtEverySize) {
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{320, 240}, Case{352, 288}, Case{640, 480}, Case{1920, 1080}}) {
        for (std::uint32_t n : {0u, 1u, 2u, 0x5A5A5u, 123456u, kFrameCodeModulo - 1}) {
            SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " #" +
                         std::to_string(n));
            cv::Mat frame = greyFrame(c.w, c.h);
            drawFrameCode(frame, n);
            EXPECT_EQ(readFrameCode(frame), n);
            const cv::Mat jpeg = throughJpeg(frame, 60);
            EXPECT_EQ(readFrameCode(jpeg), n);
            cv::Mat doubled;
            // Enlarges the decoded JPEG, not the clean frame, so compression loss and
            // interpolation blur add up.
            cv::resize(jpeg, doubled, cv::Size(), 2, 2, cv::INTER_LINEAR);
            EXPECT_EQ(readFrameCode(doubled), n);
        }
    }
}

TEST(FrameCode, NumbersWrapAtTwentyBits) {
    cv::Mat frame = greyFrame(640, 480);
    drawFrameCode(frame, kFrameCodeModulo + 7);
    EXPECT_EQ(readFrameCode(frame), 7u);
}

TEST(FrameCode, OneWrongCellOrNoCodeAtAllIsRejected) {
    cv::Mat plain = greyFrame(640, 480);
    EXPECT_EQ(readFrameCode(plain), std::nullopt);
    EXPECT_EQ(readFrameCode(cv::Mat()), std::nullopt);

    const int cell = int(frameCodeCellSize(640));  // 16
    // Twelve columns plus a margin of one cell at the right: 640 - 13 * 16 = 432.
    const int left = 640 - 13 * cell;
    for (int bit : {0, 5, 19, 20, 23}) {
        SCOPED_TRACE(bit);
        cv::Mat frame = greyFrame(640, 480);
        drawFrameCode(frame, 0x12345);
        // Bit 19 lies in column 19 % 12 = 7 of the second row, at x = 432 + 7 * 16 = 544, y = 16 +
        // 16 = 32.
        const cv::Rect r(left + (bit % 12) * cell, cell + (bit / 12) * cell, cell, cell);
        const bool wasBlack = frame.at<cv::Vec3b>(r.y + cell / 2, r.x + cell / 2)[0] < 128;
        frame(r).setTo(wasBlack ? cv::Scalar::all(255) : cv::Scalar::all(0));
        EXPECT_EQ(readFrameCode(frame), std::nullopt);
    }
}

TEST(FrameCode, FrameTooSmallForTheCodeIsLeftAlone) {
    cv::Mat tiny = greyFrame(40, 10);
    // A plain cv::Mat copy would share the pixels and hide any change.
    const cv::Mat before = tiny.clone();
    drawFrameCode(tiny, 5);
    EXPECT_EQ(cv::norm(tiny, before, cv::NORM_INF), 0);
    EXPECT_EQ(readFrameCode(tiny), std::nullopt);
}
