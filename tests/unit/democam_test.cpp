/*
 * Runs the real demo camera program and checks its stream, its timing, its files and its exit
 * status. The stream tests start it through DemoCamera, which learns the port from the program's
 * first output line, and then read pictures over HTTP with OpenCV. Each picture carries its frame
 * number as a readable code, which lets the tests detect lost or repeated pictures and match a
 * picture to its line in the truth file. Tests of runs that end by themselves start the program
 * directly and wait for its exit status.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <spawn.h>
#include <filesystem>
#include <fstream>
#include <opencv2/videoio.hpp>

#include "config/config_store.h"
#include "democam_process.h"
#include "eye/pupil_tracker.h"
#include "video/frame_code.h"

using namespace tarvix;
using tarvix::testing::DemoCamera;

namespace {

// The timeouts of five seconds make a camera that does not answer fail the test instead of holding
// it up.
cv::VideoCapture openStream(const std::string& url) {
    cv::VideoCapture capture;
    capture.open(url, cv::CAP_ANY,
                 {cv::CAP_PROP_OPEN_TIMEOUT_MSEC, 5000, cv::CAP_PROP_READ_TIMEOUT_MSEC, 5000});
    return capture;
}

// Reads `count` frames and returns their frame codes (-1 for an unreadable one).
std::vector<long> readCodes(cv::VideoCapture& capture, int count, cv::Size* size = nullptr) {
    std::vector<long> codes;
    cv::Mat frame;
    // A failed read ends the loop early, so a result shorter than `count` means that the stream
    // broke off.
    for (int i = 0; i < count && capture.read(frame); ++i) {
        if (size) *size = frame.size();
        const auto code = readFrameCode(frame);
        codes.push_back(code ? long(*code) : -1);
    }
    return codes;
}

// The first number is free, because a viewer may join a camera that is already running; after it
// each step must be exactly 1. A failed ASSERT here leaves only this function, and the calling
// test goes on.
void expectConsecutive(const std::vector<long>& codes, std::size_t expected) {
    ASSERT_EQ(codes.size(), expected);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        ASSERT_GE(codes[i], 0) << "frame " << i << " has no code";
        if (i > 0) {
            ASSERT_EQ(codes[i], codes[i - 1] + 1) << "frame " << i;
        }
    }
}

// A viewer that sends its request and then never reads a byte.
int connectStalledViewer(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // A small receive buffer fills sooner, so the server soon feels that nobody reads. It is set
    // before connect(), when TCP settles the window with the other side.
    int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
    // The array ends with a zero byte that is no part of the request, hence the size less one in
    // send().
    const char request[] = "GET /?action=stream HTTP/1.1\r\nHost: x\r\n\r\n";
    ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
    return fd;
}

}  // namespace

TEST(DemoCamera, TwoViewersAtOnceEachGetEveryFrameInOrder) {
    DemoCamera camera({"--size", "320x240"});
    ASSERT_GT(camera.port(), 0);
    cv::VideoCapture first = openStream(camera.url());
    // The second viewer asks for another path and must get the same stream.
    cv::VideoCapture second =
        openStream("http://127.0.0.1:" + std::to_string(camera.port()) + "/any/path/at/all");
    ASSERT_TRUE(first.isOpened());
    ASSERT_TRUE(second.isOpened());
    std::vector<long> a, b;
    cv::Size size;
    // Both streams are read at the same time, so neither viewer falls behind while the other is
    // served. `b` belongs to the thread until join().
    std::thread other([&] { b = readCodes(second, 45); });
    a = readCodes(first, 45, &size);
    other.join();
    EXPECT_EQ(size, cv::Size(320, 240));
    expectConsecutive(a, 45);
    expectConsecutive(b, 45);
}

TEST(DemoCamera, AViewerThatStallsHoldsUpNobodyAndReconnectingWorks) {
    DemoCamera camera({"--size", "640x480", "--fps", "30"});
    // Connected first, so the stalled viewer is there during everything the other viewers do.
    const int stalled = connectStalledViewer(camera.port());
    ASSERT_GE(stalled, 0);
    {
        // The block closes this viewer at its end, so the next one is a real reconnection.
        cv::VideoCapture viewer = openStream(camera.url());
        ASSERT_TRUE(viewer.isOpened());
        // Four seconds: longer than the stalled viewer's socket buffers and
        // its queue can hold, so the server must be dropping its pictures.
        expectConsecutive(readCodes(viewer, 120), 120);
    }
    cv::VideoCapture again = openStream(camera.url());
    ASSERT_TRUE(again.isOpened());
    expectConsecutive(readCodes(again, 10), 10);
    ::close(stalled);
    EXPECT_EQ(camera.stop(), 0);
}

TEST(DemoCamera, EndsCleanlyOnSigtermWithViewersConnected) {
    DemoCamera camera;
    cv::VideoCapture viewer = openStream(camera.url());
    ASSERT_TRUE(viewer.isOpened());
    const int stalled = connectStalledViewer(camera.port());
    cv::Mat frame;
    // A picture received proves that streaming is under way when the signal comes.
    ASSERT_TRUE(viewer.read(frame));
    // 0 means that the program ended by itself within five seconds; if it had to be killed, stop()
    // gives -1.
    EXPECT_EQ(camera.stop(std::chrono::seconds(5)), 0);
    ::close(stalled);
}

TEST(DemoCamera, PacesAtTheChosenRateAndSize) {
    // Taken before the program starts, so the measured time can be longer than the camera's own
    // running time but never shorter.
    const auto launched = std::chrono::steady_clock::now();
    DemoCamera camera({"--size", "352x288", "--fps", "10"});
    cv::VideoCapture viewer = openStream(camera.url());
    ASSERT_TRUE(viewer.isOpened());
    cv::Size size;
    const auto codes = readCodes(viewer, 21, &size);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - launched).count();
    EXPECT_EQ(size, cv::Size(352, 288));
    expectConsecutive(codes, 21);
    // The camera sends picture N no sooner than N periods after its start,
    // which came after `launched`: at 10 fps the last one read is at least
    // N / 10 s old; unpaced or at the default 30 fps it would come in a third
    // of that. Only this lower bound: a loaded machine may make the camera
    // and the reader later, never sooner (pictures queued for a slow reader
    // are still counted from the camera's start).
    ASSERT_FALSE(codes.empty());
    // If the first picture read is number 0, the last of the 21 is number 20 and at least 2
    // seconds must have passed.
    EXPECT_GE(seconds, codes.back() / 10.0);
}

TEST(DemoCamera, WriteConfigPointsTheIpCameraAtTheUrlAndKeepsOtherKeys) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("democam_cfg_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / kConfigFileName).string();
    // With --write-config the program ends by itself, so its exit status is awaited without a
    // signal.
    auto run = [&](const std::string& url) {
        pid_t pid = 0;
        std::string bin = tarvix::testing::democamBinary();
        std::vector<std::string> args{bin, "--write-config", file, "--url", url};
        std::vector<char*> argv;
        // The pointers lead into the strings of `args`, which must stay unchanged until the
        // program has started.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, bin.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(run("http://127.0.0.1:8080/?action=stream"), 0);  // creates the file
    ConfigStore store;
    ASSERT_EQ(store.load(file), ConfigLoadResult::Loaded);
    EXPECT_EQ(store.text(kKeyCamera), "9");
    EXPECT_EQ(store.text(kKeyIpCamera), "http://127.0.0.1:8080/?action=stream");
    // Two unrelated keys are changed between the runs, so a second run that wrote a fresh file
    // would lose them.
    store.setText(kKeyPosture, "2");
    store.setText(kKeyIdHistory, "00000042");
    ASSERT_TRUE(store.save(file));

    ASSERT_EQ(run("http://127.0.0.1:9000/?action=stream"), 0);  // updates it
    ConfigStore again;
    ASSERT_EQ(again.load(file), ConfigLoadResult::Loaded);
    EXPECT_EQ(again.text(kKeyIpCamera), "http://127.0.0.1:9000/?action=stream");
    EXPECT_EQ(again.text(kKeyPosture), "2");
    EXPECT_EQ(again.text(kKeyIdHistory), "00000042");
    EXPECT_EQ(again.text(kKeyCamera), "9");
    fs::remove_all(dir);
}

// The eye options reach the picture, and the truth file names the pupil
// centre of every picture served, by its frame number.
TEST(DemoCamera, TheTruthFileNamesThePupilOfEachPictureServed) {
    namespace fs = std::filesystem;
    const fs::path truthFile =
        fs::temp_directory_path() / ("democam_truth_" + std::to_string(::getpid()) + ".csv");
    // Indexed by frame number; a negative x marks a picture that was not read or had no pupil
    // found.
    std::vector<cv::Point2d> tracked(200, {-1, -1});
    {
        DemoCamera camera({"--slow-phase", "45", "--beat", "up", "--beat-rate", "3", "--wander",
                           "0", "--truth", truthFile.string()});
        ASSERT_GT(camera.port(), 0);
        cv::VideoCapture stream = openStream(camera.url());
        ASSERT_TRUE(stream.isOpened());
        PupilTracker tracker;
        cv::Mat frame;
        for (int i = 0; i < 30 && stream.read(frame); ++i) {
            const auto code = readFrameCode(frame);
            // Tracks every picture, even one whose code cannot be read, so the tracker sees the
            // stream without gaps.
            const PupilSample s = tracker.track(frame);
            if (code && *code < tracked.size() && s.found) tracked[*code] = s.centre;
        }
        // The truth file is opened only after the program has ended, when nothing more is written
        // to it.
        EXPECT_EQ(camera.stop(), 0);
    }
    std::ifstream in(truthFile);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "frame,x,y,visible");
    int compared = 0;
    // Starting from opposite extremes, the first line sets both. Their final distance is the
    // height of the beat: 45 * (1/3 - 0.06) = 12.3 pixels.
    double lowest = 1e9, highest = -1e9;
    while (std::getline(in, line)) {
        unsigned frame = 0;
        double x = 0, y = 0;
        int visible = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%u,%lf,%lf,%d", &frame, &x, &y, &visible), 4) << line;
        EXPECT_EQ(visible, 1);
        EXPECT_DOUBLE_EQ(x, 320);  // an up-beating eye without wander keeps its column
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        // Lines for pictures that were not tracked still count for the range above, but have
        // nothing to be compared with.
        if (frame >= tracked.size() || tracked[frame].x < 0) continue;
        EXPECT_LE(cv::norm(tracked[frame] - cv::Point2d(x, y)), 1.0) << "frame " << frame;
        ++compared;
    }
    // Guards against a test that passes with nothing compared: of the 30 pictures asked for, 25
    // must match a line.
    EXPECT_GE(compared, 25);
    // 45 px/s over the 0.273 s slow phase of a 3 Hz beat.
    EXPECT_NEAR(highest - lowest, 45 * (1 / 3.0 - 0.06), 0.5);
    fs::remove(truthFile);
}

TEST(DemoCamera, RefusesEyeOptionsItCannotUse) {
    const std::vector<std::vector<std::string>> refused = {
        {"--beat", "sideways"}, {"--slow-phase", "-1"},   {"--beat-rate", "0"}, {"--wander", "2"},
        {"--blink-every", "x"}, {"--blink-length", "1s"}, {"--truth"},
    };
    for (const auto& options : refused) {
        std::vector<std::string> args{tarvix::testing::democamBinary(), "--port", "0"};
        args.insert(args.end(), options.begin(), options.end());
        pid_t pid = -1;
        // Started without DemoCamera, whose stop() would send a signal; here the program must end
        // on its own. A valid descriptor says only that it started, not that it took the options.
        const int out = tarvix::testing::spawnWithOutputPipe(args, pid);
        ASSERT_GE(out, 0);
        ::close(out);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Exit status 2 marks refused options, so a crash or another failure does not pass for a
        // refusal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << options[0];
    }
}
