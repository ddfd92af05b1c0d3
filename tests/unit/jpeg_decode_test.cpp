// A camera's JPEG pictures decoded by the program itself: whole ones as
// OpenCV decodes them, damaged ones (a garbled or cut body) decoded all the
// same but known as damaged, and bytes that are no picture refused.
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include "hostile_stream_servers.h"
#include "video/jpeg_decode.h"

using namespace tarvix;
using namespace tarvix::testing;
using Outcome = JpegDecodeResult::Outcome;

namespace {

// The span borrows the string's storage and copies nothing, so the string must outlive it; the
// tests pass named strings or loop references, which last through the decode.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A one-channel picture gives a one-component JPEG, a case detailedJpeg cannot make because it
// fills a three-channel Mat.
std::string encoded(const cv::Mat& picture) {
    std::vector<unsigned char> bytes;
    cv::imencode(".jpg", picture, bytes);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(JpegDecode, AWholePictureDecodesAsOpenCvDecodesIt) {
    cv::Mat grey(48, 64, CV_8UC1);
    cv::randu(grey, 0, 255);
    for (const std::string& jpeg : {detailedJpeg(64, 48), encoded(grey)}) {
        cv::Mat frame;
        const JpegDecodeResult result = decodeJpeg(bytesOf(jpeg), frame);
        EXPECT_EQ(result.outcome, Outcome::Whole);
        EXPECT_EQ(result.damage, "");
        // This Mat is only a one-row header over the string's bytes; its constructor takes a
        // non-const pointer, hence the cast, and imdecode just reads them.
        const cv::Mat expected = cv::imdecode(
            cv::Mat(1, int(jpeg.size()), CV_8U, const_cast<char*>(jpeg.data())), cv::IMREAD_COLOR);
        // Type and size are asserted first because cv::norm throws on Mats that differ in either.
        ASSERT_EQ(frame.type(), CV_8UC3);  // grey pictures come as BGR too
        ASSERT_EQ(frame.size(), expected.size());
        // The same decoder underneath: at most rounding apart.
        EXPECT_LE(cv::norm(frame, expected, cv::NORM_INF), 2.0);
    }
}

TEST(JpegDecode, AFrameOfTheRightSizeKeepsItsBuffer) {
    const std::string jpeg = detailedJpeg(64, 48);
    cv::Mat frame(48, 64, CV_8UC3);
    // An unchanged data pointer after the decode shows the picture was written into the caller's
    // allocation, not a fresh one.
    const uchar* buffer = frame.data;
    ASSERT_EQ(decodeJpeg(bytesOf(jpeg), frame).outcome, Outcome::Whole);
    EXPECT_EQ(frame.data, buffer);
}

TEST(JpegDecode, ADamagedBodyDecodesButIsToldDamaged) {
    const std::string whole = detailedJpeg(320, 240);
    const struct {
        const char* what;
        std::string jpeg;
    } cases[] = {
        {"garbled body", withGarbledBody(whole, 1)},
        {"another garbled body", withGarbledBody(whole, 2)},
        {"cut in the middle", whole.substr(0, whole.size() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cv::Mat frame;
        const JpegDecodeResult result = decodeJpeg(bytesOf(c.jpeg), frame);
        EXPECT_EQ(result.outcome, Outcome::Damaged);
        EXPECT_NE(result.damage, "");
        // The size comes from the frame header, ahead of the damage, so even the half file must
        // give the full 320 x 240.
        EXPECT_EQ(frame.size(), cv::Size(320, 240));
    }
}

TEST(JpegDecode, BytesThatAreNoPictureAreRefused) {
    const std::string whole = detailedJpeg(64, 48);
    for (const std::string& bytes : {std::string(), std::string("not a picture"),
                                     whole.substr(0, 20), std::string(4096, 'x')}) {
        // The frame starts non-empty on purpose: with a default Mat the empty() check below would
        // pass even if a refused decode left the frame untouched.
        cv::Mat frame(4, 4, CV_8UC3);
        EXPECT_EQ(decodeJpeg(bytesOf(bytes), frame).outcome, Outcome::Failed) << bytes.size();
        EXPECT_TRUE(frame.empty());
    }
}
