#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "democam_process.h"
#include "hostile_stream_servers.h"
#include "lines_log.h"
#include "stream_servers.h"
#include "video/camera_reader.h"
#include "video/frame_code.h"
#include "video/waiting_picture.h"

using namespace tarvix;
using namespace tarvix::testing;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

using tarvix::testing::LinesLog;

struct ReadTally {
    int frames = 0;
    int empty = 0;
    cv::Size lastSize;
};

// Reads until `frames` frames came and `empty` reads gave none, or `limit`
// passed: how many a given time brings depends on the machine's load.
ReadTally readUntilBoth(CameraReader& reader, int frames, int empty,
                        std::chrono::milliseconds limit) {
    ReadTally tally;
    const auto end = Clock::now() + limit;
    cv::Mat frame;
    while ((tally.frames < frames || tally.empty < empty) && Clock::now() < end) {
        if (reader.read(frame)) {
            ++tally.frames;
            tally.lastSize = frame.size();
        } else {
            ++tally.empty;
        }
    }
    return tally;
}

// Reads for `duration`, whatever comes.
ReadTally readFor(CameraReader& reader, std::chrono::milliseconds duration) {
    return readUntilBoth(reader, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                         duration);
}

// Reads until a read fails or `limit` passed; true when one failed.
bool readUntilAFailure(CameraReader& reader, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    cv::Mat frame;
    while (Clock::now() < end) {
        if (!reader.read(frame)) return true;
    }
    return false;
}

// Reads until `frames` frames came or `limit` passed; the frames read. A
// busy machine may take long to connect, which is not what is tested.
int readUntil(CameraReader& reader, int frames, std::chrono::milliseconds limit) {
    return readUntilBoth(reader, frames, 0, limit).frames;
}

// The peak memory of reading `url` for `ms`, measured in a fresh process
// (this test binary again, running only ChildProcess.ReadsTheStreamNamedByTheEnvironment)
// so that nothing this process did before counts.
struct ChildResult {
    long maxRssKb = -1;
    int frames = -1;
};

ChildResult readInChildProcess(const std::string& url, int ms) {
    std::vector<std::string> args{
        "/proc/self/exe", "--gtest_filter=ChildProcess.ReadsTheStreamNamedByTheEnvironment"};
    std::vector<std::string> env{"TARVIX_CHILD_READ_URL=" + url,
                                 "TARVIX_CHILD_READ_MS=" + std::to_string(ms)};
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; spawned == 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, std::size_t(n));
    }
    ::close(out[0]);
    if (spawned == 0) ::waitpid(pid, nullptr, 0);
    ChildResult result;
    const auto at = output.find("child-result ");
    if (at != std::string::npos) {
        std::sscanf(output.c_str() + at, "child-result maxrss_kb=%ld frames=%d", &result.maxRssKb,
                    &result.frames);
    }
    return result;
}

constexpr long kMemoryBoundKb = 300 * 1024;

}  // namespace

// Runs only as the child of readInChildProcess.
TEST(ChildProcess, ReadsTheStreamNamedByTheEnvironment) {
    const char* url = std::getenv("TARVIX_CHILD_READ_URL");
    const char* ms = std::getenv("TARVIX_CHILD_READ_MS");
    if (!url || !ms) GTEST_SKIP() << "started by the hostile stream tests only";
    CameraReader reader;
    reader.open("9", url);
    const ReadTally tally = readFor(reader, std::chrono::milliseconds(std::atoi(ms)));
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("child-result maxrss_kb=%ld frames=%d\n", usage.ru_maxrss, tally.frames);
    std::fflush(stdout);
}

TEST(HostileStream, APartAnnouncingTwoGigabytesCostsNoMemoryAndNoFrame) {
    ScriptedStreamServer server(sendHugePart);
    const ChildResult child = readInChildProcess(server.url(), 4000);
    ASSERT_GT(child.maxRssKb, 0) << "the child reported nothing";
    EXPECT_LT(child.maxRssKb, kMemoryBoundKb);
    EXPECT_EQ(child.frames, 0);
    EXPECT_GE(server.connections(), 2);  // refused, then tried again

    LinesLog log;
    CameraReader reader(log);
    reader.open("9", server.url());
    EXPECT_EQ(readFor(reader, 500ms).frames, 0);
    // Refused and reported (as a failed open when the part comes in the
    // same bytes as the response head, as a loss when it comes later: the
    // timing decides), and never read into memory.
    EXPECT_GE(log.countContaining("part announces 2147483648 bytes"), 1)
        << ::testing::PrintToString(log.lines());
}

TEST(HostileStream, GiantPicturesAreRefusedUndecodedAndTheStreamGoesOn) {
    ScriptedStreamServer server(sendGiantPictures);
    const ChildResult child = readInChildProcess(server.url(), 3000);
    ASSERT_GT(child.maxRssKb, 0) << "the child reported nothing";
    EXPECT_LT(child.maxRssKb, kMemoryBoundKb);
    EXPECT_EQ(child.frames, 0);

    // Giant and sane pictures in turn: only the sane ones come through, on
    // the same connection.
    const std::string giant = partWithLength(jpegAnnouncing(16000, 16000));
    const std::string sane = partWithLength(jpegAnnouncing(64, 48));
    ScriptedStreamServer mixed([&](ScriptedStreamServer::Connection& c) {
        if (!c.send(kMultipartHead)) return;
        while (c.send(giant) && c.send(sane)) std::this_thread::sleep_for(10ms);
    });
    LinesLog log;
    CameraReader reader(log);
    ASSERT_TRUE(reader.open("9", mixed.url()));
    const ReadTally tally = readUntilBoth(reader, 11, 11, 15000ms);
    EXPECT_GT(tally.frames, 10);
    EXPECT_GT(tally.empty, 10);
    EXPECT_EQ(tally.lastSize, cv::Size(64, 48));
    EXPECT_EQ(mixed.connections(), 1);
    EXPECT_EQ(log.count("camera picture refused (a picture of 16000 x 16000"),
              1);  // once, not per picture
}

TEST(HostileStream, DamagedPicturesComeThroughCountedAndLoggedOnce) {
    // Ten pictures, every third with a garbled body, then nothing more (a
    // reconnection gets no picture either): each is read, the damaged ones
    // counted, and the log says it once per connection.
    const std::string whole = partWithLength(detailedJpeg(64, 48));
    const std::string garbled = partWithLength(withGarbledBody(detailedJpeg(64, 48), 7));
    std::atomic<bool> served{false};
    ScriptedStreamServer server([&](ScriptedStreamServer::Connection& c) {
        if (!c.send(kMultipartHead)) return;
        if (!served.exchange(true)) {
            for (int i = 0; i < 10; ++i) {
                if (!c.send(i % 3 == 1 ? garbled : whole)) return;
            }
            return;  // closed: the server takes the next connection
        }
        while (!c.stopping()) std::this_thread::sleep_for(10ms);
    });
    LinesLog log;
    CameraReader reader(log);
    ASSERT_TRUE(reader.open("9", server.url()));
    const ReadTally tally = readUntilBoth(reader, 10, 0, 15000ms);
    EXPECT_EQ(tally.frames, 10);
    EXPECT_EQ(tally.lastSize, cv::Size(64, 48));
    EXPECT_EQ(reader.damagedPictures(), 3);
    EXPECT_EQ(log.count("camera picture damaged, kept as decoded ("), 1) << log.text();
    // A new open counts afresh.
    reader.open("9", server.url());
    EXPECT_EQ(reader.damagedPictures(), 0);
}

TEST(CameraReader, ReadsTheDemoCameraAndFfmpegFrameByFrame) {
    DemoCamera camera({"--size", "320x240"});
    CameraReader reader;
    ASSERT_TRUE(reader.open("9", camera.url()));
    cv::Mat frame;
    std::optional<std::uint32_t> previous;
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(reader.read(frame)) << i;
        ASSERT_EQ(frame.size(), cv::Size(320, 240));
        const auto code = readFrameCode(frame);
        ASSERT_TRUE(code.has_value()) << i;
        if (previous) {
            ASSERT_EQ(*code, *previous + 1) << "gap or repeat at " << i;
        }
        previous = code;
    }

    FfmpegMjpegServer server("352x288");
    ASSERT_TRUE(server.listening());
    CameraReader ffmpegReader;
    ASSERT_TRUE(ffmpegReader.open("9", server.url()));
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(ffmpegReader.read(frame)) << i;
        ASSERT_EQ(frame.size(), cv::Size(352, 288));
    }
}

TEST(CameraReader, ACameraThatComesUpLateIsOpenedAndGapsAreLogged) {
    const int port = freePort();
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/?action=stream";
    LinesLog log;
    CameraReader reader(log);
    EXPECT_FALSE(reader.open("9", url));
    EXPECT_EQ(readFor(reader, 700ms).frames, 0);
    EXPECT_FALSE(reader.opened());

    std::optional<DemoCamera> camera;
    camera.emplace(std::vector<std::string>{"--port", std::to_string(port), "--size", "320x240"});
    ASSERT_EQ(camera->port(), port);
    EXPECT_GT(readUntil(reader, 11, 15000ms), 10);
    EXPECT_TRUE(reader.opened());

    camera.reset();  // unplugged ...
    // Frames already on their way are still read (a busy reader lags behind
    // the camera); then the reads fail, and nothing comes while it is gone.
    EXPECT_TRUE(readUntilAFailure(reader, 15000ms));
    EXPECT_EQ(readFor(reader, 600ms).frames, 0);
    camera.emplace(std::vector<std::string>{"--port", std::to_string(port), "--size", "320x240"});
    EXPECT_GT(readUntil(reader, 11, 15000ms), 10);  // ... and back

    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_TRUE(lines[0].starts_with("camera not opened (")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("), trying again every 200 ms: IP camera " + url)) << lines[0];
    EXPECT_EQ(lines[1], "camera opened: IP camera " + url);
    EXPECT_TRUE(lines[2].starts_with("camera lost (")) << lines[2];
    EXPECT_TRUE(lines[3].starts_with("camera reopened after a gap of ")) << lines[3];
    EXPECT_TRUE(lines[3].ends_with(" ms: IP camera " + url)) << lines[3];
}

TEST(CameraReader, AStopDuringThePauseEndsReadingAtOnce) {
    // A server that hangs up at once: every open fails, and is counted.
    ScriptedStreamServer server([](ScriptedStreamServer::Connection&) {});
    std::vector<int> pauses;
    bool stop = false;
    CameraReader reader(nullLog(), [&](int ms) {
        pauses.push_back(ms);
        return !stop;
    });
    EXPECT_FALSE(reader.open("9", server.url()));
    cv::Mat frame;
    EXPECT_FALSE(reader.read(frame));
    EXPECT_FALSE(reader.read(frame));
    EXPECT_EQ(pauses, (std::vector<int>{200, 200}));  // every failed attempt pauses
    stop = true;
    EXPECT_FALSE(reader.read(frame));
    const int attempts = server.connections();
    EXPECT_EQ(attempts, 4);  // one in open, three in the reads
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(reader.read(frame));
    EXPECT_EQ(pauses.size(), 3u);               // the stopped reader neither pauses ...
    EXPECT_EQ(server.connections(), attempts);  // ... nor tries again
}

// A camera that accepts the connection and then says nothing (a stalled IP
// camera): a stop ends the wait for its answer instead of the 3 s open
// time-out, and a stop is no camera failure -- nothing is logged, and the
// stopped reader never connects again.
TEST(CameraReader, AStopEndsTheWaitOnAStalledCameraWithoutLoggingAFailure) {
    SilentServer silent;
    LinesLog log;
    int asked = 0;
    // The worker's stop flag, set after the reader has looked a few times
    // (each look is at most 50 ms into the wait).
    CameraReader reader(log, {}, [&] { return ++asked > 3; });
    EXPECT_FALSE(reader.open("9", silent.url()));
    EXPECT_GT(asked, 3);
    cv::Mat frame;
    const int askedAfterOpen = asked;
    EXPECT_FALSE(reader.read(frame));
    EXPECT_EQ(asked, askedAfterOpen);  // stopped: the read does not even try
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.lines());
}

TEST(CameraReader, ADeviceThatIsNotThereIsTriedAgainAndLoggedOnce) {
    LinesLog log;
    int pauses = 0;
    CameraReader reader(log, [&](int) {
        ++pauses;
        return true;
    });
    EXPECT_FALSE(reader.open("4", ""));
    cv::Mat frame;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(reader.read(frame));
    EXPECT_EQ(pauses, 3);
    EXPECT_FALSE(reader.opened());
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"camera not opened, trying again every 200 ms: device 4"});
}

TEST(WaitingPicture, IsAGreyPictureWithTextAndNoFrameCode) {
    for (const cv::Size size : {cv::Size(640, 480), cv::Size(320, 240), cv::Size(1920, 1080)}) {
        const cv::Mat picture = waitingPicture(size);
        ASSERT_EQ(picture.size(), size);
        ASSERT_EQ(picture.type(), CV_8UC3);
        const cv::Scalar mean = cv::mean(picture);
        EXPECT_LT(mean[0], 160);  // not the white of an empty picture area
        EXPECT_GT(mean[0], 60);
        double lo = 0, hi = 0;
        cv::minMaxLoc(picture.reshape(1), &lo, &hi);
        EXPECT_GT(hi, 240);  // the white text is there
        // The text lies in the middle band, not in the corners.
        EXPECT_EQ(cv::mean(picture(cv::Rect(0, 0, size.width / 10, size.height / 10)))[0], 110);
        EXPECT_FALSE(readFrameCode(picture).has_value());
    }
    EXPECT_TRUE(waitingPicture(cv::Size(0, 480)).empty());
}

TEST(WaitingPicture, IsShownAfterAShortGapThenAFewTimesASecond) {
    const Clock::time_point t0{};
    auto at = [&](int ms) { return t0 + std::chrono::milliseconds(ms); };
    WaitingPictureSchedule schedule(t0);
    struct Step {
        int ms;
        bool gotFrame;
        bool shown;
    };
    const std::vector<Step> steps = {
        {0, false, false},    {100, false, false},
        {250, false, true},  // no frame since the start
        {300, false, false},  {700, false, false},
        {750, false, true},  // repeated every 500 ms
        {800, true, false},   {900, false, false},
        {1040, false, false},  // one missed picture: no flash
        {1050, false, true},  {1100, true, false},
    };
    for (const auto& s : steps) EXPECT_EQ(schedule.due(s.gotFrame, at(s.ms)), s.shown) << s.ms;
}
