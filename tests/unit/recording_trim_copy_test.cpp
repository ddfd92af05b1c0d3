// The trim that copies packets: frame-exact for ranges on, just after and
// just before a key frame (the recorder puts one every 12 frames) and ending
// anywhere, read back by the program's own reader (OpenCV) through the frame
// codes, decoded whole by ffmpeg without a complaint, with the length the
// catalogue reads; files it cannot copy go the decoding way; a trim killed
// at any moment leaves the original as it was. And the ID box drawn in YUV
// is the BGR box as the encoder sees it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "child_process.h"
#include "test_folder.h"
#include "video/frame_code.h"
#include "video/overlay.h"
#include "video/recording_repair.h"
#include "video/recording_rewrite.h"
#include "video/video_file.h"
#include "video/wmv_writer.h"
#include "video_file_checks.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace fs = std::filesystem;
using namespace tarvix;
using namespace tarvix::testing;

namespace {

const cv::Size kSize{320, 240};
constexpr int kGroup = 12;  // frames from one key frame to the next

cv::Mat codedFrame(int index) {
    cv::Mat frame(kSize, CV_8UC3, cv::Scalar::all(100 + index % 50));
    cv::circle(frame, {60 + index % 200, 120}, 30, cv::Scalar::all(30), -1);
    drawFrameCode(frame, std::uint32_t(index));
    drawIdBox(frame, idBoxText(42), kSize.height);
    return frame;
}

// A recording as the program writes them, its frames numbered.
void writeRecording(const std::string& path, int frames) {
    WmvWriter writer;
    ASSERT_TRUE(writer.open(path, kSize));
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(writer.write(codedFrame(i)));
    ASSERT_EQ(writer.close(), WmvEnding::Complete);
}

// The same pictures as another program writes them.
void writeWithOpenCv(const std::string& path, int fourcc, double fps, int frames) {
    cv::VideoWriter writer(path, cv::CAP_FFMPEG, fourcc, fps, kSize);
    ASSERT_TRUE(writer.isOpened());
    for (int i = 0; i < frames; ++i) writer.write(codedFrame(i));
}

// The frame codes the program's reader finds, in order (-1: unreadable).
std::vector<int> frameCodes(const std::string& path) {
    std::vector<int> codes;
    for (const cv::Mat& frame : decodeAllFrames(path)) {
        const auto code = readFrameCode(frame);
        codes.push_back(code ? int(*code) : -1);
    }
    return codes;
}

std::vector<int> range(int first, int count) {
    std::vector<int> codes(std::size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i) codes[std::size_t(i)] = first + i;
    return codes;
}

// What ffmpeg says when it decodes every frame ("" when all is well).
std::string ffmpegComplaints(const std::string& path) {
    FILE* pipe =
        ::popen(("ffmpeg -nostdin -v error -i '" + path + "' -f null - 2>&1").c_str(), "r");
    std::string said;
    char line[512];
    while (pipe && std::fgets(line, sizeof line, pipe)) said += line;
    if (pipe) ::pclose(pipe);
    return said;
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class TrimCopyTest : public ::testing::Test {
  protected:
    RewriteEnd trim(const std::string& source, int first, std::optional<int> limit) {
        fs::remove(destination_);
        EXPECT_TRUE(rewriter_.start({source, destination_, first, limit, std::nullopt}));
        EXPECT_TRUE(rewriter_.waitFinished(60000));
        return rewriter_.end();
    }
    TestFolder folder_{"tarvix_trim_copy_", false};
    std::string source_ = (folder_.path() / "0000004220210301090503.wmv").string();
    std::string destination_ = (folder_.path() / "0000004220210301090504.wmv").string();
    RecordingRewriter rewriter_;
};

}  // namespace

TEST_F(TrimCopyTest, EveryRangeHoldsExactlyItsFramesAndOnlyTheHeadIsEncodedAgain) {
    constexpr int kFrames = 6 * kGroup;  // key frames at 0, 12, ..., 60
    // Seven frames at least: ffmpeg guesses a file's frame rate from the
    // times of its first frames, and OpenCV's count of a file of one to a
    // few frames (which the copy's check compares) is nonsense.
    writeRecording(source_, kFrames);
    struct Case {
        const char* what;
        int first;
        std::optional<int> limit;
        int frames, copied;
    };
    const Case cases[] = {
        {"on a key frame", 24, 20, 20, 20},
        {"just after a key frame", 25, 20, 20, 9},
        {"just before a key frame", 23, 20, 20, 19},
        {"ending on the frame before a key frame", 17, 7, 7, 0},
        {"inside one group", 13, 8, 8, 0},
        {"one whole group", 0, kGroup, kGroup, kGroup},
        {"ending just after a key frame", 31, 7, 7, 2},
        {"ending on a key frame", 30, 7, 7, 1},
        {"two whole groups from a key frame", 36, 2 * kGroup, 2 * kGroup, 2 * kGroup},
        {"past the end", 47, 100, 25, 24},
        {"the last frames", kFrames - 7, 7, 7, 0},
        {"to the end", 60, std::nullopt, 12, 12},
        {"the whole recording", 0, std::nullopt, kFrames, kFrames},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(trim(source_, c.first, c.limit), RewriteEnd::Complete) << rewriter_.failure();
        EXPECT_EQ(rewriter_.framesDone(), c.frames);
        EXPECT_EQ(rewriter_.framesCopied(), c.copied);
        EXPECT_EQ(rewriter_.sourceFrames(), kFrames);
        EXPECT_EQ(frameCodes(destination_), range(c.first, c.frames));
        EXPECT_EQ(ffmpegComplaints(destination_), "");
        // The length the catalogue lists, and a file as complete as a recording.
        EXPECT_EQ(VideoFileLengthProbe().probe(destination_).frameCount, c.frames);
        const RecordingCheck check = checkRecording(destination_);
        EXPECT_TRUE(check.complete);
        EXPECT_EQ(check.frames, c.frames);
    }
    EXPECT_EQ(frameCodes(source_), range(0, kFrames));
}

TEST_F(TrimCopyTest, FilesItCannotCopyAreTrimmedByDecodingAsExactly) {
    struct Case {
        const char* what;
        std::string name;
        int fourcc;
        double fps;
    };
    const Case cases[] = {
        // Another frame rate: another WMV2 codec header than the recorder's.
        {"WMV2 at 25 frames a second", "other.wmv", cv::VideoWriter::fourcc('W', 'M', 'V', '2'),
         25.0},
        {"Motion JPEG", "other.avi", cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = (folder_.path() / c.name).string();
        writeWithOpenCv(source, c.fourcc, c.fps, 40);
        ASSERT_EQ(trim(source, 13, 20), RewriteEnd::Complete) << rewriter_.failure();
        EXPECT_EQ(rewriter_.framesCopied(), 0);
        EXPECT_EQ(frameCodes(destination_), range(13, 20));
        EXPECT_EQ(ffmpegComplaints(destination_), "");
    }
}

TEST_F(TrimCopyTest, ATrimKilledAtAnyMomentLeavesTheOriginalUntouched) {
    constexpr int kFrames = 40 * kGroup;
    writeRecording(source_, kFrames);
    const std::string original = bytesOf(source_);
    // Killed before it began, in the re-encoded head, in the copy, after it.
    for (const int killAt : {0, 3, 100, 400, 1 << 30}) {
        SCOPED_TRACE(killAt);
        fs::remove(destination_);
        pid_t pid = -1;
        const int out =
            spawnWithOutputPipe({fs::read_symlink("/proc/self/exe").string(),
                                 "--gtest_filter=TrimCopyChild.RunsATrimAndReportsItsProgress"},
                                pid);
        ASSERT_GE(out, 0);
        FILE* progress = ::fdopen(out, "r");
        char line[256];
        while (std::fgets(line, sizeof line, progress)) {
            if (std::atoi(line) >= killAt || std::string(line).rfind("end", 0) == 0) break;
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        std::fclose(progress);
        EXPECT_EQ(bytesOf(source_), original);
    }
    const RecordingCheck check = checkRecording(source_);
    EXPECT_TRUE(check.complete);
    EXPECT_EQ(check.frames, kFrames);
}

// A BGR picture as the writer converts it for the encoder (BT.601 video
// levels, bicubic chroma).
cv::Mat asTheEncoderSeesIt(const cv::Mat& bgr) {
    cv::Mat yuv(bgr.rows * 3 / 2, bgr.cols, CV_8UC1);
    SwsContext* scaler = sws_getContext(bgr.cols, bgr.rows, AV_PIX_FMT_BGR24, bgr.cols, bgr.rows,
                                        AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    const std::uint8_t* in[1] = {bgr.data};
    const int inStride[1] = {int(bgr.step)};
    std::uint8_t* out[3] = {yuv.data, yuv.data + bgr.total(), yuv.data + bgr.total() * 5 / 4};
    const int outStride[3] = {bgr.cols, bgr.cols / 2, bgr.cols / 2};
    sws_scale(scaler, in, inStride, 0, bgr.rows, out, outStride);
    sws_freeContext(scaler);
    return yuv;
}

// The box the ID rewrite draws on the luma plane against the BGR box the
// recorder draws, converted as the encoder converts it.
TEST(YuvIdBox, IsTheBgrBoxAsTheEncoderSeesIt) {
    for (const int grey : {0, 90, 200, 255}) {
        SCOPED_TRACE(grey);
        cv::Mat bgr(kSize, CV_8UC3, cv::Scalar::all(grey));
        drawIdBox(bgr, idBoxText(42), kSize.height);
        cv::Mat yuv = asTheEncoderSeesIt(bgr);
        drawIdBox(bgr, idBoxText(77), kSize.height);
        drawIdBoxYuv(yuv, idBoxText(77));
        const cv::Mat expected = asTheEncoderSeesIt(bgr);
        ASSERT_TRUE(WmvWriter::isYuvFrame(yuv, kSize));
        cv::Mat diff;
        cv::absdiff(yuv, expected, diff);
        double most = 0;
        cv::minMaxLoc(diff, nullptr, &most);
        EXPECT_LE(most, 3.0);
        EXPECT_LT(cv::mean(diff)[0], 0.05);
        // The text is there: the box is not plain white.
        const cv::Rect box{0, kSize.height - 20, 143, 20};
        double darkest = 0;
        cv::minMaxLoc(yuv(box), &darkest);
        EXPECT_LT(darkest, 40);
    }
}
