// Copies of real WMV2 recordings: the trim's range and the ID rewrite, read
// back with ffprobe and OpenCV; a cancelled or failed copy leaves no file.
#include "video/recording_rewrite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <opencv2/imgproc.hpp>

#include "lines_log.h"
#include "numbered_video.h"
#include "test_folder.h"
#include "video/overlay.h"
#include "video/wmv_writer.h"
#include "video_file_checks.h"

namespace fs = std::filesystem;
using namespace tarvix;
using namespace tarvix::testing;

namespace {

const cv::Size kSize{320, 240};
// The ID box: 142 x 20 pixels at the bottom left.
const cv::Rect kIdBox{0, kSize.height - 20, 143, 20};

// A recording as the program writes them, with numbered frames.
void writeRecording(const std::string& path, int frames) {
    // An ASSERT in this helper leaves only the helper, not the calling test, and needs it to
    // return void.
    WmvWriter writer;
    ASSERT_TRUE(writer.open(path, kSize));
    for (int i = 0; i < frames; ++i) {
        cv::Mat frame = numbered_video::frame(i, kSize);
        // Number 42 is burnt into the picture before encoding, so a later rewrite has an old text
        // to replace.
        drawIdBox(frame, idBoxText(42), kSize.height);
        ASSERT_TRUE(writer.write(frame));
    }
    ASSERT_EQ(writer.close(), WmvEnding::Complete);
}

// The copy runs on after start() returns, so the outcome is read only once waitFinished() has seen
// it end, within 60 seconds. The checks are EXPECT because an ASSERT cannot stand in a function
// that returns a value.
RewriteEnd runToEnd(RecordingRewriter& rewriter, RewriteJob job) {
    EXPECT_TRUE(rewriter.start(std::move(job)));
    EXPECT_TRUE(rewriter.waitFinished(60000));
    return rewriter.end();
}

// Averages the absolute difference over all pixels and the three colour channels, from 0 for equal
// pictures up to 255. Taking absolute values keeps brighter and darker pixels from cancelling out.
// WMV2 is lossy, so callers compare the result with a tolerance and not with zero. Both pictures
// must have the same size and type.
double meanDifference(const cv::Mat& a, const cv::Mat& b) {
    cv::Mat diff;
    cv::absdiff(a, b, diff);
    const cv::Scalar m = cv::mean(diff);
    return (m[0] + m[1] + m[2]) / 3;
}

// The order of the members matters: both paths are built from folder_, and rewriter_ is given
// log_, so each must come after what it uses. The two names differ in their first eight digits, 42
// against 77, and share the rest. Neither file exists until a test writes it.
class RecordingRewriteTest : public ::testing::Test {
  protected:
    TestFolder folder_{"tarvix_rewrite_", false};
    std::string source_ = (folder_.path() / "0000004220210301090503.wmv").string();
    std::string destination_ = (folder_.path() / "0000007720210301090503.wmv").string();
    LinesLog log_;
    RecordingRewriter rewriter_{log_};
};

}  // namespace

// The expected values are (end - start) * frames / barWidth for the total and start * frames /
// barWidth for the first frame. In the last row one pixel of 800 stands for 135 frames, and 799 *
// 135 = 107865, so the range ends exactly at frame 108000.
TEST(TrimMath, RangesOfTheBarGiveFrames) {
    struct Case {
        int start, end, frames, barWidth;
        int total, first;
    };
    const Case cases[] = {
        {0, 200, 1000, 400, 500, 0},       // half the bar
        {100, 300, 1000, 400, 500, 250},   // seeks a quarter in
        {0, 400, 1000, 400, 1000, 0},      // the whole bar
        {10, 10, 1000, 400, 0, 25},        // no range
        {0, 200, 1000, 0, 0, 0},           // no bar: nothing, no division by zero
        {0, 800, 108000, 800, 108000, 0},  // an hour: 64-bit products
        {799, 800, 108000, 800, 135, 107865},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "-" + std::to_string(c.end));
        EXPECT_EQ(trimFrameTotal(c.start, c.end, c.frames, c.barWidth), c.total);
        EXPECT_EQ(trimFirstFrame(c.start, c.frames, c.barWidth), c.first);
    }
    // Numbers are padded to four digits, and longer ones are not cut.
    EXPECT_EQ(rewriteProgressText(500, 500), "frames : 0500/0500");
    EXPECT_EQ(rewriteProgressText(7, 12345), "frames : 0007/12345");
    // 250 / 30 is 8.33, and the fraction is dropped.
    EXPECT_EQ(trimOffsetSeconds(100, 1000, 400, 30), 8);  // frame 250 / 30
    EXPECT_EQ(trimOffsetSeconds(100, 1000, 400, 0), 0);
}

TEST_F(RecordingRewriteTest, TrimCopiesExactlyTheRangeUnchanged) {
    writeRecording(source_, 90);
    // Starts at frame 30 and takes 30 frames, so 30 to 59 are expected. Without an ID text the job
    // only trims.
    RewriteJob job{source_, destination_, 30, 30, std::nullopt};
    ASSERT_EQ(runToEnd(rewriter_, job), RewriteEnd::Complete) << rewriter_.failure();
    EXPECT_EQ(rewriter_.framesDone(), 30);
    EXPECT_EQ(rewriter_.sourceFrames(), 90);
    EXPECT_EQ(probeVideo(destination_)["nb_read_frames"], "30");
    const std::vector<cv::Mat> frames = decodeAllFrames(destination_);
    ASSERT_EQ(frames.size(), 30u);
    EXPECT_EQ(numbered_video::indexOf(frames.front()), 30);
    EXPECT_EQ(numbered_video::indexOf(frames.back()), 59);
    EXPECT_EQ(decodeAllFrames(source_).size(), 90u);  // the source is untouched
    // The action trail: which kind of change, both files, the outcome.
    EXPECT_EQ(log_.formatted().back(),
              "INFO  rewrite trim: " + source_ + " -> " + destination_ + ": complete, 30 frames");
}

TEST_F(RecordingRewriteTest, IdRewriteRedrawsOnlyTheIdBoxInEveryFrame) {
    writeRecording(source_, 40);
    // Here the limit is absent, which means up to the end of the source, and the ID text makes it
    // a change of ID.
    RewriteJob job{source_, destination_, 0, std::nullopt, idBoxText(77)};
    ASSERT_EQ(runToEnd(rewriter_, job), RewriteEnd::Complete) << rewriter_.failure();
    EXPECT_EQ(log_.countContaining("INFO  rewrite change ID: " + source_ + " -> " + destination_ +
                                   ": complete, 40 frames"),
              1)
        << log_.text();
    const auto probe = probeVideo(destination_);
    EXPECT_EQ(probe.at("codec_name"), "wmv2");
    EXPECT_EQ(probe.at("nb_read_frames"), "40");
    const std::vector<cv::Mat> before = decodeAllFrames(source_);
    const std::vector<cv::Mat> after = decodeAllFrames(destination_);
    ASSERT_EQ(after.size(), before.size());
    // Steps of 13 pick frames 0, 13, 26 and 39, so both the first and the last of the 40 are
    // looked at.
    for (std::size_t i = 0; i < after.size(); i += 13) {
        SCOPED_TRACE(i);
        // Copying a cv::Mat shares its pixels. Without clone() the new box would be drawn into
        // before[i] too, and the comparison with the old box below would be meaningless.
        cv::Mat expectedNew = before[i].clone();
        drawIdBox(expectedNew, idBoxText(77), kSize.height);
        // The box reads 77 now, not 42 ...
        EXPECT_LT(meanDifference(after[i](kIdBox), expectedNew(kIdBox)), 6.0);
        EXPECT_GT(meanDifference(after[i](kIdBox), before[i](kIdBox)), 10.0);
        // ... and the rest of the picture is the recording's.
        EXPECT_EQ(numbered_video::indexOf(after[i]), int(i));
        const cv::Rect above{0, 0, kSize.width, kIdBox.y};
        EXPECT_LT(meanDifference(after[i](above), before[i](above)), 3.0);
    }
}

TEST_F(RecordingRewriteTest, ACopyThatDoesNotCompleteLeavesNoFileAndTheSource) {
    writeRecording(source_, 60);
    const std::string elsewhere = (folder_.path() / "missing" / "x.wmv").string();
    struct Case {
        const char* what;
        std::string source, destination;
        std::optional<int> frameLimit;
        bool createDestination;
    };
    // All rows go through the same rewriter_, so a failed job must leave it able to start the next
    // one. A limit of 0 is not the same as no limit: the optional holds a value, so the log says
    // "trim" for that row and "copy" for the others.
    const Case cases[] = {
        {"folder missing", source_, elsewhere, std::nullopt, false},
        {"source missing", source_ + ".gone", destination_, std::nullopt, false},
        {"name taken", source_, destination_, std::nullopt, true},
        {"nothing in range", source_, destination_, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the job starts.
        if (c.createDestination) std::ofstream(c.destination) << "another recording";
        RewriteJob job{c.source, c.destination, 0, c.frameLimit, std::nullopt};
        EXPECT_EQ(runToEnd(rewriter_, job), RewriteEnd::Failed);
        EXPECT_FALSE(rewriter_.failure().empty());
        EXPECT_EQ(log_.formatted().back(),
                  "WARN  rewrite " + std::string(c.frameLimit ? "trim" : "copy") + ": " + c.source +
                      " -> " + c.destination + ": failed: " + rewriter_.failure());
        EXPECT_EQ(fs::exists(c.destination), c.createDestination);
        // The next row uses the same destination and would otherwise fail because the name is
        // taken, not for its own reason.
        fs::remove(c.destination);
        EXPECT_EQ(decodeAllFrames(source_).size(), 60u);
    }
}

TEST_F(RecordingRewriteTest, CancelEndsTheCopyAndRemovesTheUnfinishedFile) {
    writeRecording(source_, 300);
    ASSERT_TRUE(rewriter_.start({source_, destination_, 0, std::nullopt, idBoxText(7)}));
    // A second start is refused while a job runs and must not disturb it: the last log line still
    // reports the first job's change of ID.
    EXPECT_FALSE(rewriter_.start({source_, destination_, 0, std::nullopt, std::nullopt}));
    rewriter_.requestStop();
    // The file may be looked for only after the job has ended, as its removal is part of the
    // cancelled copy.
    ASSERT_TRUE(rewriter_.waitFinished(10000));
    EXPECT_EQ(rewriter_.end(), RewriteEnd::Cancelled);
    EXPECT_LT(rewriter_.framesDone(), 300);
    EXPECT_FALSE(fs::exists(destination_));
    EXPECT_EQ(log_.formatted().back(), "INFO  rewrite change ID: " + source_ + " -> " +
                                           destination_ + ": cancelled, nothing changed");
}
