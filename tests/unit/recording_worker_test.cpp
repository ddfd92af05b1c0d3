#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "catalogue/head_track.h"
#include "config/config_store.h"
#include "democam_process.h"
#include "eventually.h"
#include "eye/live_eye_tracker.h"
#include "hostile_stream_servers.h"
#include "lines_log.h"
#include "sensors/manual_head.h"
#include "stream_servers.h"
#include "video/camera_source.h"
#include "video/frame_code.h"
#include "video/frame_encoder.h"
#include "video/frame_pacer.h"
#include "video/overlay.h"
#include "video/preview_worker.h"
#include "video/recording_worker.h"
#include "video/video_file.h"
#include "video/waiting_picture.h"
#include "video_file_checks.h"

namespace fs = std::filesystem;
using namespace tarvix;
using namespace tarvix::testing;
using namespace std::chrono_literals;

namespace {

class CountingSensor : public SensorPort {
  public:
    void startSerial() override {}
    void stopSerial() override { ++stops; }
    std::atomic<int> stops{0};
};

// The settings the workers read, in a folder of the test's own.
class RecordingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A parameterised test's name holds a slash: one folder, not two.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ =
            fs::temp_directory_path() / ("tarvix_rec_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Capture size W x H, the IP camera at `url`, files into the test folder.
    void configure(const std::string& url, const std::string& captureSize = "640,480") {
        ConfigStore file;
        file.setText(kKeyCaptureSize, captureSize);
        const std::string settings = (dir_ / kConfigFileName).string();
        ASSERT_TRUE(file.save(settings));
        ASSERT_EQ(settings_.load(settings), ConfigLoadResult::Loaded);
        settings_.setText(kKeyCamera, "9");
        settings_.setText(kKeyIpCamera, url);
        settings_.setText(kKeySaveFolder, dir_.string());
    }

    // Records until `enough` holds (or a generous bound passes) and waits
    // until the file is complete. What a recording holds is judged by what
    // it stored, never by how long it ran: a busy machine stores fewer
    // frames per second.
    void record(RecordingWorker& worker, int id, const std::function<bool()>& enough) {
        worker.start(id);
        eventually(enough);
        worker.requestStop();
        ASSERT_TRUE(worker.waitFinished(15000));
        EXPECT_FALSE(worker.active());
    }

    static int framesShown(FrameSlot& slot, std::optional<PictureContent>* last = nullptr) {
        int frames = 0;
        while (auto content = slot.take()) {
            if (content->kind == PictureContent::Kind::Frame) ++frames;
            if (last) *last = std::move(content);
        }
        return frames;
    }

    // What the workers read, of this test's own.
    VideoInputs inputs() { return {settings_, programFolder_, head_, headModel_, log_}; }

    fs::path dir_;
    ConfigStore settings_;
    ProgramFolder programFolder_;
    HeadOrientation head_;
    const HeadModel headModel_ = buildHeadModel();
    FrameSlot slot_;
    CountingSensor sensor_;
    LinesLog log_;
};

// The frame accounting a recording logs when it stops.
struct FrameAccounting {
    long fromCamera = -1;
    long damaged = -1;
    long stored = -1;
    long repeated = -1;
    long dropped = -1;
    long gaps = -1;
    double gapSeconds = -1;
    long longestWaitMs = -1;
    double cameraFps = -1;
};

// Reads "record  stopped: <path>: N frames from camera (K damaged), M
// stored, paced to 30 fps: R repeated, D dropped, G gaps left open (S s), longest encoder
// wait W ms, camera F fps"; nothing when the line is not there or has
// another shape.
std::optional<FrameAccounting> frameAccounting(const LinesLog& log, const std::string& path) {
    const std::string head = "INFO  record  stopped: " + path + ": ";
    for (const std::string& line : log.formatted()) {
        if (!line.starts_with(head)) continue;
        FrameAccounting a;
        int used = 0;
        const std::string rest = line.substr(head.size());
        if (std::sscanf(rest.c_str(),
                        "%ld frames from camera (%ld damaged), %ld stored, paced to 30 fps: %ld "
                        "repeated, %ld dropped, %ld gaps left open (%lf s), longest encoder wait "
                        "%ld ms, camera %lf fps%n",
                        &a.fromCamera, &a.damaged, &a.stored, &a.repeated, &a.dropped, &a.gaps,
                        &a.gapSeconds, &a.longestWaitMs, &a.cameraFps, &used) == 9 &&
            used == int(rest.size())) {
            return a;
        }
    }
    return std::nullopt;
}

// The demo camera's picture numbers in a recorded file, frame by frame, and
// how they run: a number again is a repeated picture, a number skipped a
// dropped one.
struct CameraNumbers {
    std::vector<std::uint32_t> numbers;
    long repeats = 0;
    long skipped = 0;
    bool backwards = false;
};

CameraNumbers cameraNumbers(const std::vector<cv::Mat>& frames) {
    CameraNumbers out;
    for (const cv::Mat& frame : frames) {
        const auto code = readFrameCode(frame);
        if (!code) {
            ADD_FAILURE() << "frame " << out.numbers.size() << " carries no readable code";
            return out;
        }
        if (!out.numbers.empty()) {
            const std::uint32_t previous = out.numbers.back();
            if (*code == previous) ++out.repeats;
            if (*code > previous) out.skipped += long(*code - previous - 1);
            if (*code < previous) out.backwards = true;
        }
        out.numbers.push_back(*code);
    }
    return out;
}

double meanGrey(const cv::Mat& frame, const cv::Rect& area) {
    const cv::Scalar m = cv::mean(frame(area));
    return (m[0] + m[1] + m[2]) / 3;
}

bool isWaitingPicture(const PictureContent& content) {
    if (content.kind != PictureContent::Kind::Frame || content.frame.empty()) return false;
    const cv::Mat expected = waitingPicture(content.frame.size());
    return cv::norm(content.frame, expected, cv::NORM_INF) == 0;
}

}  // namespace

TEST_F(RecordingTest, ThreeSecondsFromTheDemoCameraMakeACompleteWmv2WithItsFramesAccountedFor) {
    DemoCamera camera;
    configure(camera.url());
    RecordingWorker worker(inputs(), slot_, sensor_);
    record(worker, 1234,
           [&] { return worker.framesWritten() >= 90 && worker.elapsedMs() >= 3000; });

    const std::string path = worker.recordingPath();
    ASSERT_EQ(fs::path(path).parent_path(), dir_);
    EXPECT_EQ(fs::path(path).filename().string().substr(0, 8), "00001234");
    EXPECT_EQ(fs::path(path).extension(), ".wmv");
    EXPECT_EQ(worker.problem(), RecordingProblem::None);
    EXPECT_GE(worker.elapsedMs(), 3000);
    EXPECT_EQ(sensor_.stops, 1);
    const long written = worker.framesWritten();
    EXPECT_GE(written, 90);

    auto probe = probeVideo(path);
    EXPECT_EQ(probe["codec_name"], "wmv2");
    EXPECT_EQ(probe["width"], "640");
    EXPECT_EQ(probe["height"], "480");
    EXPECT_EQ(probe["r_frame_rate"], "30/1");
    EXPECT_EQ(probe["nb_read_frames"], std::to_string(written));

    // Where the frames went, for support: the stored frames are the
    // camera's, less the frame in hand at the stop, with the pacing's
    // repeats and drops, which are exactly the file's repeated and skipped
    // pictures (a 30-fps camera needs none unless the machine held the
    // reader up); the wait for the disk was measured, and the camera's rate
    // is the one it gave.
    const std::optional<FrameAccounting> accounting = frameAccounting(log_, path);
    ASSERT_TRUE(accounting) << log_.text();
    EXPECT_EQ(accounting->stored, written);
    const long paced = accounting->fromCamera + accounting->repeated - accounting->dropped;
    EXPECT_GE(paced, written);
    EXPECT_LE(paced, written + 2);
    EXPECT_EQ(accounting->gaps, 0);
    EXPECT_GE(accounting->longestWaitMs, 0);
    EXPECT_NEAR(accounting->cameraFps, 30, 3);
    EXPECT_EQ(accounting->damaged, 0);

    const auto frames = decodeAllFrames(path);
    ASSERT_EQ(long(frames.size()), written);
    const CameraNumbers numbers = cameraNumbers(frames);
    ASSERT_EQ(long(numbers.numbers.size()), written);
    EXPECT_FALSE(numbers.backwards);
    EXPECT_EQ(numbers.repeats, accounting->repeated);
    // A picture dropped after the last one written leaves no gap.
    EXPECT_GE(accounting->dropped, numbers.skipped);
    EXPECT_LE(accounting->dropped, numbers.skipped + 1);
    // The overlay burnt in: the white ID and date boxes (black text on them),
    // the white square of the head figure around its grey disc, and the
    // black posture mark of a supine patient in its corner.
    const cv::Mat& last = frames.back();
    EXPECT_GT(meanGrey(last, {0, 461, 142, 19}), 170);     // ID box
    EXPECT_GT(meanGrey(last, {386, 461, 254, 19}), 170);   // date box
    EXPECT_LT(meanGrey(last, {0, 461, 142, 19}), 250);     // with text on it
    EXPECT_GT(meanGrey(last, {74, 74, 9, 9}), 230);        // white corner of the square
    EXPECT_NEAR(meanGrey(last, {20, 62, 6, 6}), 200, 20);  // the disc, away from the wireframe
    EXPECT_LT(meanGrey(last, {5, 4, 5, 5}), 60);           // posture mark

    // On screen: the same pictures, unsmoothed, with the grid of the manual
    // head position (key 5 is "0", manual, by default).
    std::optional<PictureContent> shown;
    EXPECT_GT(framesShown(slot_, &shown), 0);
    ASSERT_TRUE(shown && shown->kind == PictureContent::Kind::Frame);
    EXPECT_FALSE(shown->smoothScaling);
    EXPECT_TRUE(shown->manualGrid);
}

// Goggle cameras of 25 and 60 pictures a second: the file still plays at
// 30 frames a second, so it must hold as many frames as the examination
// lasted -- measured by the demo camera's own picture numbers, which it
// serves on its clock -- each showing the picture of its time.
TEST_F(RecordingTest, CamerasOf25And60FpsGiveFilesAsLongAsTheExamination) {
    for (const int fps : {25, 60}) {
        SCOPED_TRACE(std::to_string(fps) + " fps");
        DemoCamera camera({"--fps", std::to_string(fps)});
        configure(camera.url());
        RecordingWorker worker(inputs(), slot_, sensor_);
        record(worker, 25 + fps, [&] { return worker.framesWritten() >= 150; });
        const std::string path = worker.recordingPath();
        const long written = worker.framesWritten();

        auto probe = probeVideo(path);
        EXPECT_EQ(probe["r_frame_rate"], "30/1");
        ASSERT_EQ(probe["nb_read_frames"], std::to_string(written));
        const auto frames = decodeAllFrames(path);
        ASSERT_EQ(long(frames.size()), written);
        const CameraNumbers numbers = cameraNumbers(frames);
        ASSERT_EQ(long(numbers.numbers.size()), written);
        EXPECT_FALSE(numbers.backwards);

        const std::optional<FrameAccounting> accounting = frameAccounting(log_, path);
        ASSERT_TRUE(accounting) << log_.text();
        EXPECT_EQ(accounting->stored, written);
        EXPECT_EQ(accounting->repeated, numbers.repeats);
        // Pictures dropped after the last one written leave no gap: one, or
        // two from a 60-fps camera.
        EXPECT_GE(accounting->dropped, numbers.skipped);
        EXPECT_LE(accounting->dropped, numbers.skipped + std::max(1, (fps + 29) / 30));
        EXPECT_NEAR(accounting->cameraFps, fps, fps * 0.1);

        // From the first picture to the stop: at least up to the last
        // picture written, at most up to the one after it; the file's length
        // within a frame of that, and its listed length with it.
        const double span = double(numbers.numbers.back() - numbers.numbers.front()) / fps;
        const double seconds = written / 30.0 + accounting->gapSeconds;
        EXPECT_GE(seconds, span - 1 / 30.0);
        EXPECT_LE(seconds, span + 1.0 / fps + 1 / 30.0);
        const VideoLength listed = VideoFileLengthProbe().probe(path);
        EXPECT_EQ(listed.fps, 30);
        EXPECT_NEAR(listed.frameCount, written, 1);

        // Each frame shows the picture of its time: within the pacing's
        // tolerance, a picture's period when repeated, and the longest late
        // read the pacer fills (a busy machine holds the reader up).
        double worst = 0;
        for (long i = 0; i < written; ++i) {
            const double cameraPlaces =
                double(numbers.numbers[std::size_t(i)] - numbers.numbers.front()) * 30 / fps;
            worst = std::max(worst, std::abs(cameraPlaces - double(i)));
        }
        const double filledPlaces = 30.0 * double(FramePacer::kMaxFilledGap.count()) / 1000;
        EXPECT_LT(worst,
                  filledPlaces + FramePacer::kLatePlaces + FramePacer::kEarlyPlaces + 30.0 / fps)
            << "places";
    }
}

TEST_F(RecordingTest, FrameLimitEndsTheRecordingItselfAfterOneFrameMore) {
    DemoCamera camera({"--size", "320x240"});
    configure(camera.url());
    settings_.setText(kKeySensorMode, "1");  // a sensor: no grid on screen
    RecordingWorker worker(inputs(), slot_, sensor_, 30);
    std::atomic<int> calls{0};
    worker.setFrameLimitHandler([&] { ++calls; });
    worker.start(7);
    ASSERT_TRUE(worker.waitFinished(20000));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(worker.framesWritten(), 31);
    EXPECT_EQ(probeVideo(worker.recordingPath())["nb_read_frames"], "31");
    // Frames of 320 x 240 were doubled to the capture size before writing.
    EXPECT_EQ(probeVideo(worker.recordingPath())["width"], "640");
    std::optional<PictureContent> shown;
    framesShown(slot_, &shown);
    ASSERT_TRUE(shown && shown->kind == PictureContent::Kind::Frame);
    EXPECT_FALSE(shown->manualGrid);
}

TEST_F(RecordingTest, FramesLargerThanTheCaptureSizeAreScaledDownAtOneScaleAndWritten) {
    DemoCamera camera({"--size", "1280x720"});
    configure(camera.url());
    RecordingWorker worker(inputs(), slot_, sensor_);
    record(worker, 5, [&] { return worker.framesWritten() > 10; });
    EXPECT_GT(worker.framesWritten(), 10);
    auto probe = probeVideo(worker.recordingPath());
    EXPECT_EQ(probe["width"], "640");
    EXPECT_EQ(probe["height"], "480");
    const auto frames = decodeAllFrames(worker.recordingPath());
    ASSERT_FALSE(frames.empty());
    // 16:9 at half size, 640 x 360 between grey bars of 60 rows (clear of
    // the overlay's boxes and figure): the picture's own code reads there.
    const cv::Mat& first = frames.front();
    EXPECT_TRUE(readFrameCode(first(cv::Rect(0, 60, 640, 360))).has_value());
    EXPECT_NEAR(meanGrey(first, {150, 5, 300, 50}), 110, 3);
    EXPECT_NEAR(meanGrey(first, {150, 425, 230, 50}), 110, 3);
    EXPECT_EQ(log_.count("camera pictures of 1280x720 recorded at one scale as 640x360 within "
                         "640x480"),
              1)
        << log_.text();
}

TEST_F(RecordingTest, ARecordingWithoutAWrittenFrameSaysWhy) {
    {
        SCOPED_TRACE("no camera");
        configure("");
        settings_.setText(kKeyCamera, "4");  // no device 4 on this machine
        RecordingWorker worker(inputs(), slot_, sensor_);
        // Opening a missing device can take long on a busy machine: wait
        // for the waiting picture itself rather than for a fixed time.
        worker.start(1);
        std::optional<PictureContent> last;
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        while (!(last && isWaitingPicture(*last)) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(50ms);
            framesShown(slot_, &last);
        }
        worker.requestStop();
        ASSERT_TRUE(worker.waitFinished(15000));
        EXPECT_EQ(worker.framesWritten(), 0);
        EXPECT_EQ(worker.problem(), RecordingProblem::CameraNotOpen);
        ASSERT_TRUE(last.has_value());
        EXPECT_TRUE(isWaitingPicture(*last));  // not the white start: it says why
    }
    DemoCamera camera({"--size", "352x288"});
    {
        SCOPED_TRACE("frames of a size the writer refuses");
        configure(camera.url());
        RecordingWorker worker(inputs(), slot_, sensor_);
        std::optional<PictureContent> last;
        int shown = 0;
        record(worker, 2, [&] { return (shown += framesShown(slot_, &last)) >= 10; });
        EXPECT_EQ(worker.framesWritten(), 0);
        EXPECT_EQ(worker.problem(), RecordingProblem::NoFrameOfCaptureSize);
        EXPECT_GE(shown, 10);  // shown all the same
        ASSERT_TRUE(last.has_value());
        ASSERT_EQ(last->frame.size(), cv::Size(352, 288));
        // with the grey banner across its middle that says it is not recorded
        const cv::Vec3b banner = last->frame.at<cv::Vec3b>(288 / 4 + 2, 5);
        EXPECT_EQ(banner, cv::Vec3b(110, 110, 110));
    }
    {
        SCOPED_TRACE("no folder to write into");
        configure(camera.url(), "352,288");
        settings_.setText(kKeySaveFolder, (dir_ / "missing").string());
        RecordingWorker worker(inputs(), slot_, sensor_);
        int shown = 0;
        record(worker, 3, [&] { return (shown += framesShown(slot_)) >= 10; });
        EXPECT_EQ(worker.framesWritten(), 0);
        EXPECT_EQ(worker.problem(), RecordingProblem::WriterNotOpen);
        EXPECT_GE(shown, 10);
    }
}

TEST_F(RecordingTest, AStalledStreamHoldsNeitherStartNorStopBeyondTheTimeouts) {
    SilentServer server;
    configure(server.url());
    RecordingWorker worker(inputs(), slot_, sensor_);
    const auto start = std::chrono::steady_clock::now();
    worker.start(1);
    // A start that waited for the stream would take its whole open time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(kStreamOpenTimeoutMs));
    worker.requestStop();
    EXPECT_TRUE(worker.waitFinished(kStreamOpenTimeoutMs + kStreamReadTimeoutMs + 5000));
    EXPECT_EQ(worker.problem(), RecordingProblem::CameraNotOpen);

    // A stream that stops sending in the middle of a recording.
    DemoCamera camera({"--size", "640x480"});
    configure(camera.url());
    worker.start(2);
    ASSERT_TRUE(eventually([&] { return worker.framesWritten() > 0; }));
    ::kill(camera.pid(), SIGSTOP);
    std::this_thread::sleep_for(500ms);  // the stop comes while the reader waits on the stream
    worker.requestStop();
    const bool finished = worker.waitFinished(kStreamReadTimeoutMs + 5000);
    ::kill(camera.pid(), SIGCONT);
    EXPECT_TRUE(finished);
    EXPECT_GT(worker.framesWritten(), 0);
    EXPECT_EQ(probeVideo(worker.recordingPath())["nb_read_frames"],
              std::to_string(worker.framesWritten()));
}

TEST_F(RecordingTest, AStreamThatComesBackAfterAGapIsRecordedAgain) {
    DemoCamera camera({"--size", "640x480"});
    configure(camera.url());
    RecordingWorker worker(inputs(), slot_, sensor_);
    worker.start(3);
    ASSERT_TRUE(eventually([&] { return worker.framesWritten() > 0; }));
    // Longer than the read time-out, with room for the pictures a slow
    // reader may still find in the socket buffers. (A capture whose read
    // timed out never delivers again unless it is opened anew.)
    ::kill(camera.pid(), SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(kStreamReadTimeoutMs + 4000));
    const long beforeResume = worker.framesWritten();
    ::kill(camera.pid(), SIGCONT);
    EXPECT_TRUE(eventually([&] { return worker.framesWritten() - beforeResume > 30; }));
    worker.requestStop();
    ASSERT_TRUE(worker.waitFinished(10000));

    const auto frames = decodeAllFrames(worker.recordingPath());
    ASSERT_EQ(long(frames.size()), worker.framesWritten());
    std::optional<std::uint32_t> previous;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto code = readFrameCode(frames[i]);
        ASSERT_TRUE(code.has_value()) << "frame " << i;
        if (previous) {
            ASSERT_GT(*code, *previous) << "repeat at frame " << i;
        }
        previous = code;
    }
}

TEST_F(RecordingTest, PreviewShowsTheCameraWithTheHeadFigureAndEndsLightBlue) {
    DemoCamera camera({"--size", "320x240"});
    configure(camera.url());
    PreviewWorker preview(inputs(), slot_, sensor_);
    preview.start();
    std::optional<PictureContent> frame;
    for (int i = 0; i < 500 && !(frame && frame->kind == PictureContent::Kind::Frame); ++i) {
        std::this_thread::sleep_for(10ms);
        frame = slot_.take();
    }
    ASSERT_TRUE(frame && frame->kind == PictureContent::Kind::Frame);
    EXPECT_EQ(frame->frame.size(), cv::Size(640, 480));  // scaled like a recording
    EXPECT_TRUE(frame->smoothScaling);
    EXPECT_FALSE(frame->manualGrid);
    EXPECT_GT(meanGrey(frame->frame, {74, 74, 9, 9}), 230);     // the head figure's square
    EXPECT_GT(meanGrey(frame->frame, {5, 4, 5, 5}), 150);       // but no posture mark
    EXPECT_LT(meanGrey(frame->frame, {0, 461, 142, 19}), 170);  // and no ID box

    preview.requestStop();
    ASSERT_TRUE(preview.waitFinished(5000));
    std::optional<PictureContent> last;
    framesShown(slot_, &last);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->kind, PictureContent::Kind::Fill);
    EXPECT_EQ(last->fillRgb, 0xC8C8FFu);
    EXPECT_TRUE(last->clearLeftStrip);
    EXPECT_EQ(sensor_.stops, 1);

    // Handed over to a recording that is about to start, the last picture stays.
    // A picture is waiting in the slot at the hand-over (taken and put back,
    // so a slow machine cannot leave it empty), and none replaces it by the
    // light blue fill of a preview that ends.
    preview.start();
    ASSERT_TRUE(eventually([&] {
        auto shown = slot_.take();
        if (shown) slot_.put(std::move(*shown));
        return shown.has_value();
    }));
    preview.handOverToRecording();
    ASSERT_TRUE(preview.waitFinished(5000));
    last.reset();
    framesShown(slot_, &last);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->kind, PictureContent::Kind::Frame);
}

TEST_F(RecordingTest, OneRecordingAtATime) {
    DemoCamera camera({"--size", "320x240"});
    configure(camera.url());
    RecordingWorker worker(inputs(), slot_, sensor_);
    worker.start(11);
    ASSERT_TRUE(eventually([&] { return !worker.recordingPath().empty(); }));
    const std::string first = worker.recordingPath();
    worker.start(12);  // ignored while the first one runs
    EXPECT_EQ(worker.recordingPath(), first);
    worker.requestStop();
    ASSERT_TRUE(worker.waitFinished(10000));
    EXPECT_EQ(fs::path(first).filename().string().substr(0, 8), "00000011");
}

TEST_F(RecordingTest, ACameraThatComesUpAfterTheStartIsRecordedFromThenOn) {
    const int port = freePort();
    configure("http://127.0.0.1:" + std::to_string(port) + "/?action=stream");
    RecordingWorker worker(inputs(), slot_, sensor_);
    worker.start(21);
    // Meanwhile the picture area says that no picture comes.
    EXPECT_TRUE(eventually([&] {
        auto content = slot_.take();
        return content && isWaitingPicture(*content);
    }));
    EXPECT_EQ(worker.framesWritten(), 0);

    DemoCamera camera({"--port", std::to_string(port), "--size", "640x480"});
    ASSERT_EQ(camera.port(), port);
    EXPECT_TRUE(eventually([&] { return worker.framesWritten() > 30; }));
    worker.requestStop();
    ASSERT_TRUE(worker.waitFinished(10000));

    EXPECT_EQ(worker.problem(), RecordingProblem::None);
    EXPECT_GT(worker.framesWritten(), 30);
    const auto frames = decodeAllFrames(worker.recordingPath());
    ASSERT_EQ(long(frames.size()), worker.framesWritten());
    std::optional<std::uint32_t> previous;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto code = readFrameCode(frames[i]);
        ASSERT_TRUE(code.has_value()) << "frame " << i << " is no camera picture";
        if (previous) {
            ASSERT_EQ(*code, *previous + 1) << "gap or repeat at frame " << i;
        }
        previous = code;
    }
}

TEST_F(RecordingTest, DamagedPicturesAreRecordedAndCountedInTheFrameAccounting) {
    // Thirty pictures at the camera's pace, five of the first twenty with a
    // garbled body; then the camera sends nothing more.
    const std::string whole = partWithLength(detailedJpeg(320, 240));
    const std::string garbled = partWithLength(withGarbledBody(detailedJpeg(320, 240), 3));
    std::atomic<bool> served{false};
    ScriptedStreamServer camera([&](ScriptedStreamServer::Connection& c) {
        if (!c.send(kMultipartHead)) return;
        if (served.exchange(true)) {
            while (!c.stopping()) std::this_thread::sleep_for(10ms);
            return;
        }
        for (int i = 0; i < 30; ++i) {
            if (!c.send(i < 20 && i % 4 == 1 ? garbled : whole)) return;
            std::this_thread::sleep_for(33ms);
        }
    });
    configure(camera.url());
    RecordingWorker worker(inputs(), slot_, sensor_);
    // Until the camera has closed its stream: every picture has been read.
    record(worker, 4321, [&] { return log_.count("camera lost (the camera closed") > 0; });
    const std::optional<FrameAccounting> accounting = frameAccounting(log_, worker.recordingPath());
    ASSERT_TRUE(accounting) << log_.text();
    EXPECT_EQ(accounting->damaged, 5);
    EXPECT_EQ(accounting->fromCamera, 30);
    EXPECT_EQ(log_.count("camera picture damaged, kept as decoded ("), 1) << log_.text();
}

// The head track beside the file: a row for every stored frame, and each
// frame's figure is the one its row's head draws, while the examiner's
// presets change the head many times during the recording.
TEST_F(RecordingTest, TheHeadTrackHasARowPerStoredFrameAndEachFigureIsItsRowsHead) {
    DemoCamera camera;
    configure(camera.url());
    RecordingWorker worker(inputs(), slot_, sensor_);
    const Quaternion turned = headPreset(1);
    const Quaternion other = headPreset(9);
    std::atomic<bool> stop{false};
    std::thread examiner([&] {
        for (int i = 0; !stop; ++i) {
            head_.writeHead(i % 2 ? other : turned);
            std::this_thread::sleep_for(std::chrono::milliseconds(70));
        }
    });
    record(worker, 1234, [&] { return worker.framesWritten() >= 60; });
    stop = true;
    examiner.join();

    const std::string path = worker.recordingPath();
    const auto rows = readHeadTrack(path);
    ASSERT_TRUE(rows) << "no track beside " << path;
    const auto frames = decodeAllFrames(path);
    ASSERT_EQ(long(frames.size()), worker.framesWritten());
    ASSERT_EQ(rows->size(), frames.size());
    const int posture = currentPosture(settings_);
    const cv::Rect figure(0, 0, 84, 84);
    const auto distance = [&](const cv::Mat& frame, const Quaternion& head) {
        cv::Mat drawn = frame.clone();
        drawHeadFigure(drawn, posture, head, headModel_);
        return cv::norm(frame(figure), drawn(figure), cv::NORM_L1);
    };
    int changes = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const HeadTrackRow& row = (*rows)[i];
        EXPECT_EQ(row.frame, long(i));
        EXPECT_EQ(row.source, "preset");
        EXPECT_EQ(row.posture, posture == 2 ? "seated" : "supine");
        const bool isTurned = row.x == turned.x && row.w == turned.w;
        EXPECT_TRUE(isTurned || (row.x == other.x && row.w == other.w));
        if (i > 0 && row.x != (*rows)[i - 1].x) ++changes;
        const Quaternion own{row.w, row.x, row.y, row.z};
        EXPECT_LT(distance(frames[i], own), distance(frames[i], isTurned ? other : turned));
    }
    EXPECT_GE(changes, 3);  // the head did change under the recording
}

// The live eye trace takes every picture the recording stores from its
// queue and the recording never waits for it: with the trace on, the file
// keeps every frame as without it, and each stored frame was either traced
// or counted as dropped. TARVIX_LIVE_PROOF_SECONDS sets how long each
// recording runs (3 s unless set; 600 for the ten-minute proof, run by
// hand); the frame accounting lines are printed to compare.
class LiveTraceRecordingTest : public RecordingTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LiveTraceRecordingTest, KeepsEveryFrameWithTheLiveTraceOnOrOff) {
    const bool liveTrace = GetParam();
    const char* seconds = std::getenv("TARVIX_LIVE_PROOF_SECONDS");
    const int recordMs = 1000 * (seconds ? std::max(1, std::atoi(seconds)) : 3);
    DemoCamera camera({"--slow-phase", "40"});
    configure(camera.url());
    LiveFrameQueue frames;
    LiveEyeTracker tracker(frames, FrameEncoder::kFramesPerSecond, log_);
    RecordingWorker worker(inputs(), slot_, sensor_);
    worker.setLiveFrames(&frames);
    if (liveTrace) {
        ASSERT_TRUE(tracker.start());
    }
    const long expected = recordMs * 30L / 1000;
    // Judged by what was stored (see `record`), the bound long enough for
    // the ten-minute run.
    worker.start(4321);
    eventually([&] { return worker.framesWritten() >= expected && worker.elapsedMs() >= recordMs; },
               std::chrono::milliseconds(recordMs * 3 + 60'000));
    worker.requestStop();
    ASSERT_TRUE(worker.waitFinished(15000));
    const std::string path = worker.recordingPath();
    const long written = worker.framesWritten();
    EXPECT_GE(written, expected);

    const std::optional<FrameAccounting> accounting = frameAccounting(log_, path);
    ASSERT_TRUE(accounting) << log_.text();
    for (const std::string& line : log_.formatted()) {
        if (line.find("stopped: ") != std::string::npos) {
            std::printf("live trace %s: %s\n", liveTrace ? "on" : "off", line.c_str());
        }
    }
    EXPECT_EQ(accounting->stored, written);
    const long paced = accounting->fromCamera + accounting->repeated - accounting->dropped;
    EXPECT_GE(paced, written);
    EXPECT_LE(paced, written + 2);
    EXPECT_EQ(accounting->gaps, 0);
    EXPECT_EQ(accounting->damaged, 0);
    EXPECT_EQ(probeVideo(path)["nb_read_frames"], std::to_string(written));
    if (!liveTrace) {
        EXPECT_FALSE(frames.isOpen());
        return;
    }

    tracker.requestStop();
    ASSERT_TRUE(tracker.waitFinished(15000));
    std::optional<LiveEyeSnapshot> last = tracker.takeSnapshot();
    ASSERT_TRUE(last);
    std::printf("live trace: %ld of %ld stored frames traced, %ld dropped\n", last->framesTraced,
                written, last->framesDropped);
    EXPECT_EQ(last->framesTraced + last->framesDropped, written);
    // The trace runs to the last frame taken, each at its number in the file.
    EXPECT_LE(long(last->trace->samples.size()), written);
    EXPECT_GE(last->framesTraced, written / 2);
    // The demo eye beats to the picture's right at 40 px/s.
    EXPECT_NEAR(last->recent.whole.pixels.slowPhaseHorizontal, -40, 6);
}

INSTANTIATE_TEST_SUITE_P(Recording, LiveTraceRecordingTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "LiveTraceOn" : "LiveTraceOff";
                         });
