// The recording writer against real failures: a process killed in the middle
// of a recording, a file that cannot grow, and repairs that must not harm.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/recording_names.h"
#include "child_process.h"
#include "lines_log.h"
#include "numbered_video.h"
#include "test_folder.h"
#include "video/catalogue_rebuild_worker.h"
#include "video/recording_repair.h"
#include "video/recording_space.h"
#include "video/video_file.h"
#include "video/wmv_writer.h"
#include "video_file_checks.h"

namespace fs = std::filesystem;
using namespace tarvix;
using namespace tarvix::testing;

namespace {

// Default picture size of the tests. The probe checks in the killed-recording test repeat it as
// the texts "640" and "480", so they have to change together with it.
const cv::Size kSize(640, 480);

// Keeps what was logged, to see that a repair says what it did.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The frames a file holds must be 0, 1, 2, ... with none missing.
void expectNumberedFrames(const std::string& path, long count) {
    const auto frames = decodeAllFrames(path);
    ASSERT_EQ(long(frames.size()), count);
    // The count is asserted before this loop, so frames[i] stays in range. A failed ASSERT returns
    // from this helper only, and the calling test goes on with its next line.
    for (long i = 0; i < count; ++i) ASSERT_EQ(numbered_video::indexOf(frames[i]), i) << i;
}

// What OpenCV reports through FFmpeg without decoding a frame. A file that does not open gives 0,
// not an error.
long openCvFrameCount(const std::string& path) {
    cv::VideoCapture capture(path, cv::CAP_FFMPEG);
    return long(capture.get(cv::CAP_PROP_FRAME_COUNT));
}

// Answers both calls with a default result and touches no file, so the rebuild test runs without
// reading or writing memo tags.
class NoTags : public MemoTags {
  public:
    MemoTagResult readMemo(const fs::path&) override { return {}; }
    MemoTagResult writeMemo(const fs::path&, const std::string&) override { return {}; }
};

// tests/helpers/record_frames as a child process whose report lines are read
// as they come.
class RecorderProcess {
  public:
    explicit RecorderProcess(std::vector<std::string> args) {
        args.insert(args.begin(), std::string(TARVIX_BUILD_DIR) + "/tests/record_frames");
        const int out = spawnWithOutputPipe(std::move(args), pid_);
        // When no pipe came back, output_ stays null and line() returns "" at once, which the
        // callers treat as a recorder that has ended.
        if (out >= 0) output_ = ::fdopen(out, "r");
    }
    ~RecorderProcess() {
        kill();
        if (output_) std::fclose(output_);
    }
    // The next report line ("" at the end of the output).
    std::string line() {
        char text[256];
        // Blocks until the child reports, which is how the tests keep pace with it. A blank line
        // would also come back as "" and read as the end; a line over 255 characters would arrive
        // in pieces.
        if (!output_ || !std::fgets(text, sizeof text, output_)) return {};
        std::string s(text);
        if (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    void kill() {
        // After wait() pid_ is -1, and ::kill(-1, SIGKILL) would signal every process this user
        // may signal. The guard also makes a second call, such as the one from the destructor, do
        // nothing.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        // Reaping the child means it is gone when kill() returns, so the file can no longer change
        // under the checks that follow.
        wait();
    }
    // Returns the raw waitpid status, or 0 when there is no child left to wait for. Clearing pid_
    // keeps a reaped number, which the system may reuse, from being signalled later.
    int wait() {
        int status = 0;
        if (pid_ > 0) ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

  private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
};

// "appended N stored S" -> {N, S}
std::pair<long, long> progressOf(const std::string& line) {
    // "appended 120 stored 96" gives {120, 96}. A line of another form leaves both at -1, below
    // every frame count the tests wait for, so their loops read on.
    long appended = -1, stored = -1;
    std::sscanf(line.c_str(), "appended %ld stored %ld", &appended, &stored);
    return {appended, stored};
}

class RecordingWriterTest : public ::testing::Test {
  protected:
    // Before the folder is removed: a small disk mounted over it goes first.
    void TearDown() override {
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    }
    // A tmpfs of `bytes` over the test folder, where the system allows it
    // (as root); false otherwise.
    bool mountSmallDisk(std::uint64_t bytes) {
        const std::string options = "size=" + std::to_string(bytes);
        // The mount hides whatever the folder already held, so a test has to read earlier files
        // before calling this.
        mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()) == 0;
        return mounted_;
    }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }

    TestFolder folder_{"tarvix_writer_", false};
    // Initialised from folder_, which therefore has to be declared first.
    const fs::path& dir_ = folder_.path();
    bool mounted_ = false;
};

}  // namespace

TEST_F(RecordingWriterTest, WritesTheSameBytesAsOpenCvsWmv2Writer) {
    // Same frames, same settings: the files must be identical, so recordings
    // look to every reader exactly as they did with OpenCV's writer.
    for (const cv::Size size : {kSize, cv::Size(1280, 720)}) {
        SCOPED_TRACE(size);
        const std::string theirs = file("opencv.wmv");
        const std::string ours = file("ours.wmv");
        ASSERT_TRUE(numbered_video::write(theirs, 45, 30.0, size));
        WmvWriter writer;
        ASSERT_TRUE(writer.open(ours, size));
        for (int i = 0; i < 45; ++i) ASSERT_TRUE(writer.write(numbered_video::frame(i, size)));
        EXPECT_EQ(writer.close(), WmvEnding::Complete);
        EXPECT_EQ(writer.framesStored(), 45);
        // Compared only after close(), when the writer has ended the file.
        EXPECT_EQ(readBytes(ours), readBytes(theirs));

        const RecordingCheck check = checkRecording(ours);
        EXPECT_TRUE(check.opens && check.complete);
        EXPECT_EQ(check.frames, 45);
    }
}

TEST_F(RecordingWriterTest, AKilledRecordingLosesAtMostASecondAndIsRepairedWhole) {
    const std::string path = file("0000004220261215093616.wmv");
    RecorderProcess child({path, "600", "--realtime", "--no-close"});
    std::pair<long, long> last{0, 0};
    while (last.first < 100) {  // a little over three seconds
        const std::string line = child.line();
        ASSERT_FALSE(line.empty()) << "the recorder ended early";
        last = progressOf(line);
    }
    child.kill();  // no close, no trailer: as in a crash or a power cut

    const RecordingCheck crashed = checkRecording(path);
    EXPECT_TRUE(crashed.opens);
    EXPECT_FALSE(crashed.complete);
    EXPECT_GE(crashed.frames, last.second) << "more frames counted as stored than the file holds";
    // 45 frames are one second (30) plus 15 for the queue: with 100 appended, at least 55 must be
    // in the file.
    EXPECT_GE(crashed.frames, last.first - 45) << "more than a second and the queue lost";
    EXPECT_EQ(openCvFrameCount(path), 0);  // what review sees without a repair

    tarvix::testing::LinesLog log;
    ASSERT_TRUE(repairRecording(path, log)) << log.text();
    EXPECT_FALSE(fs::exists(repairCopyPath(path)));
    const RecordingCheck repaired = checkRecording(path);
    EXPECT_TRUE(repaired.complete);
    EXPECT_EQ(repaired.frames, crashed.frames);
    // OpenCV can work this number out from duration and frame rate, so one frame of rounding is
    // allowed. The exact count is checked by decoding in the next line.
    EXPECT_NEAR(openCvFrameCount(path), crashed.frames, 1);
    expectNumberedFrames(path, crashed.frames);
    auto probe = probeVideo(path);
    EXPECT_EQ(probe["codec_name"], "wmv2");
    EXPECT_EQ(probe["width"], "640");
    EXPECT_EQ(probe["height"], "480");
    EXPECT_EQ(probe["r_frame_rate"], "30/1");
    EXPECT_EQ(probe["nb_read_frames"], std::to_string(crashed.frames));
    EXPECT_NE(log.text().find("repaired"), std::string::npos);
}

TEST_F(RecordingWriterTest, TheRebuildRepairsAKilledRecordingBeforeListingIt) {
    const std::string path = file("0000004320261215093616.wmv");
    RecorderProcess child({path, "600", "--realtime", "--no-close"});
    for (std::pair<long, long> last{0, 0}; last.first < 70;) {
        const std::string line = child.line();
        ASSERT_FALSE(line.empty()) << "the recorder ended early";
        last = progressOf(line);
    }
    child.kill();
    const RecordingCheck crashed = checkRecording(path);
    // Without this, finding the file complete after the rebuild would not show that the rebuild
    // repaired it.
    ASSERT_FALSE(crashed.complete);

    VideoFileLengthProbe lengths;
    NoTags tags;
    // The probe and the tags are declared before the worker, so they are destroyed after it.
    CatalogueRebuildWorker worker(lengths, tags);
    ASSERT_TRUE(worker.start(dir_.string()));
    ASSERT_TRUE(worker.waitFinished(30000));
    const RebuildResult result = worker.result();
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_TRUE(checkRecording(path).complete);
    EXPECT_EQ(result.rows[0].length, lengthTextOf(crashed.frames, 30));
    // Rules out that the line above matched only because both sides were the text for an unknown
    // length.
    EXPECT_NE(result.rows[0].length, kUnknownLengthText);
}

TEST_F(RecordingWriterTest, AFullDiskIsSeenWithinASecondAndTheFileKeepsItsTrueLength) {
    struct Case {
        const char* name;
        std::vector<std::string> limit;  // arguments of the recorder
        std::uint64_t tmpfsBytes;        // 0: no file system of its own
        const char* reason;
    };
    // The reasons are the system's texts for EFBIG and ENOSPC. The first case limits the recorder
    // through its arguments; the second gives it a disk of 614,400 bytes.
    const std::vector<Case> cases = {
        {"file size limit", {"--file-limit", "600000"}, 0, "File too large"},
        {"full tmpfs", {}, 600 * 1024, "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tmpfsBytes && !mountSmallDisk(c.tmpfsBytes)) {
            std::printf("[ note ] %s skipped: no tmpfs mount allowed here\n", c.name);
            continue;
        }
        const std::string path = file("0000000720261215093616.wmv");
        std::vector<std::string> args = {path, "3000"};
        args.insert(args.end(), c.limit.begin(), c.limit.end());
        RecorderProcess child(args);
        long failedAfter = -1;
        long closedStored = -1;
        int complete = -1;
        std::string reason;
        for (std::string line = child.line(); !line.empty(); line = child.line()) {
            char text[128] = {};
            // "failed 412 File too large" gives 412 and the whole reason, spaces included. The
            // width 127 leaves room for the terminator in text[128].
            if (std::sscanf(line.c_str(), "failed %ld %127[^\n]", &failedAfter, text) == 2)
                reason = text;
            std::sscanf(line.c_str(), "closed %d stored %ld", &complete, &closedStored);
        }
        child.wait();
        ASSERT_GT(failedAfter, 0) << "the failure was never seen";
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(complete, 1);
        ASSERT_GT(closedStored, 0);
        // At most 42 frames: if 390 were stored, the failure has to be reported by frame 432.
        EXPECT_LE(failedAfter - closedStored, 30 + 6 + 6) << "seen later than a second of video";

        const RecordingCheck check = checkRecording(path);
        EXPECT_TRUE(check.complete);
        EXPECT_EQ(check.frames, closedStored);
        EXPECT_EQ(openCvFrameCount(path), closedStored);
        EXPECT_EQ(probeVideo(path)["nb_read_frames"], std::to_string(closedStored));
        expectNumberedFrames(path, closedStored);
        // Unmounted here so that the next case starts on the plain folder; clearing the flag keeps
        // TearDown from unmounting a second time.
        if (mounted_) {
            ::umount2(dir_.c_str(), MNT_DETACH);
            mounted_ = false;
        }
        // Removes the file of a case without its own disk. After an unmount the path is already
        // gone, which fs::remove accepts.
        fs::remove(path);
    }
}

TEST_F(RecordingWriterTest, ARepairThatCannotSucceedLeavesTheOriginalAsItWas) {
    const std::string text = file("0000000120261215093616.wmv");
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the repair reads it.
    std::ofstream(text) << "not a video at all\n";
    tarvix::testing::LinesLog log;
    EXPECT_FALSE(repairRecording(text, log));
    EXPECT_EQ(readBytes(text), "not a video at all\n");
    EXPECT_FALSE(fs::exists(repairCopyPath(text)));
    EXPECT_NE(log.text().find("repair refused"), std::string::npos);

    // A crashed recording on a disk without room for its copy.
    const std::string crashed = file("crashed.wmv");
    {
        RecorderProcess child({crashed, "200", "--no-close"});
        while (progressOf(child.line()).first < 200) {
        }
        // An appended frame need not be stored yet. The pause gives the recorder time to write
        // before the closing brace destroys child and so kills it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ASSERT_FALSE(checkRecording(crashed).complete);
    // Read before the mount below, which hides crashed.wmv.
    const std::string before = readBytes(crashed);
    // The recording fits with 3 MiB to spare, so writing it succeeds and the refusal comes from
    // the repair.
    if (!mountSmallDisk(before.size() + 3 * 1024 * 1024)) {
        std::printf("[ note ] no-room case skipped: no tmpfs mount allowed here\n");
        return;
    }
    const std::string onSmallDisk = file("0000000220261215093616.wmv");
    std::ofstream(onSmallDisk, std::ios::binary) << before;
    EXPECT_FALSE(repairRecording(onSmallDisk, log));
    EXPECT_EQ(readBytes(onSmallDisk), before);
    EXPECT_FALSE(fs::exists(repairCopyPath(onSmallDisk)));
    EXPECT_NE(log.text().find("not enough free space"), std::string::npos);
}

TEST_F(RecordingWriterTest, AFolderNeedsRoomForThreeMinutesAtTheCaptureSize) {
    EXPECT_FALSE(folderHasRoomForRecording((dir_ / "missing").string(), kSize));
    const std::uint64_t threeMinutes = bytesForRecordingMinutes(3, kSize);
    // The bound covers the worst picture: noise at the encoder's rate cap.
    EXPECT_GE(threeMinutes, std::uint64_t(3 * 60 * 2.0 * 30 * 640 * 480 / 8 * 1.11));
    // The need grows in proportion to the minutes, with no fixed part added.
    EXPECT_EQ(bytesForRecordingMinutes(6, kSize) / 2, threeMinutes);
    if (!mountSmallDisk(threeMinutes + 8 * 1024 * 1024)) {
        std::printf("[ note ] skipped: no tmpfs mount allowed here\n");
        return;
    }
    EXPECT_TRUE(folderHasRoomForRecording(dir_.string(), kSize));
    // 1920x1080 has 6.75 times the pixels of kSize, far more than the spare 8 MiB can cover.
    EXPECT_FALSE(folderHasRoomForRecording(dir_.string(), cv::Size(1920, 1080)));
}
