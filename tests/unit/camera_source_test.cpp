/*
 * Checks the way from the camera menu to an open picture stream. A menu command becomes a text
 * stored under kKeyCamera, and openCameraSource uses such a text to pick a device by its number
 * or, when it names the IP camera, the stream address. The stream tests start their own servers
 * and look at the pictures read, or at the time a failing open or read takes.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <vector>

#include "democam_process.h"
#include "stream_servers.h"
#include "video/camera_source.h"
#include "video/frame_code.h"

using namespace tarvix;
using namespace tarvix::testing;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kUsableAddress = "http://127.0.0.1:8080/?action=stream";

// Keeps the order of the entries, so a comparison checks the menu order as well.
std::vector<int> commandsOf(const std::vector<CameraMenuEntry>& entries) {
    std::vector<int> ids;
    for (const auto& e : entries) ids.push_back(e.commandId);
    return ids;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

TEST(CameraMenu, SubmenuKeepsTheProbedDevicesAndAUsableIpCamera) {
    // The first device has a higher id than the second, so the expected menu order is not the
    // numeric order.
    const int c1 = 32817, c2 = 32816, c3 = 32818, c4 = 32819, c5 = 32820, ip = 32849;
    struct Case {
        int count;
        std::string address;
        std::vector<int> expected;
    };
    // Up to 5 devices, the IP entry needs an address of more than 20 characters that contains
    // "http"; the rtsp address has 28 and fails on the second condition alone. With 6 or 10
    // devices the entry is listed even for an empty address.
    const std::vector<Case> cases = {
        {0, "", {}},
        {0, kUsableAddress, {ip}},
        {0, "http://10.0.0.1:8080", {}},          // exactly 20 characters: not offered
        {0, "http://10.0.0.1:80800", {ip}},       // 21
        {0, "rtsp://10.0.0.1:55400/stream", {}},  // no "http"
        {2, "", {c1, c2}},
        {2, kUsableAddress, {c1, c2, ip}},
        {5, "", {c1, c2, c3, c4, c5}},
        {5, kUsableAddress, {c1, c2, c3, c4, c5, ip}},
        {6, "", {c1, c2, c3, c4, c5, ip}},
        {10, "", {c1, c2, c3, c4, c5, ip}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " '" + c.address + "'");
        EXPECT_EQ(commandsOf(cameraSubmenu(c.count, c.address)), c.expected);
    }
    EXPECT_STREQ(cameraSubmenu(1, kUsableAddress).back().text, "IP_Camera");
}

TEST(CameraMenu, CheckMarkFollowsTheKeySevenValue) {
    EXPECT_EQ(checkedCameraCommand(0), 32817);
    EXPECT_EQ(checkedCameraCommand(1), 32816);
    EXPECT_EQ(checkedCameraCommand(4), 32820);
    EXPECT_EQ(checkedCameraCommand(9), 32849);
    // Here the number must be exactly 9: 19 gives no mark, although isIpCameraChoice accepts the
    // text "19".
    for (int none : {5, 19, -1, 99}) EXPECT_EQ(checkedCameraCommand(none), std::nullopt) << none;
}

TEST(CameraMenu, ChoosingWritesTheValueAndRestartsOutsideReview) {
    ConfigStore store;
    // An empty result means the command is no camera command; otherwise the bool says whether to
    // restart. An optional holding false still tests as true, so a caller must look at the value
    // inside.
    EXPECT_EQ(chooseCamera(store, 32849, false), std::optional<bool>(true));
    EXPECT_EQ(store.text(kKeyCamera), "9");
    EXPECT_EQ(chooseCamera(store, 32818, true), std::optional<bool>(false));
    EXPECT_EQ(store.text(kKeyCamera), "2");
    EXPECT_EQ(chooseCamera(store, 12345, false), std::nullopt);
    EXPECT_EQ(store.text(kKeyCamera), "2");
}

TEST(CameraSource, ChoiceTextNamesTheIpCameraByAnyNine) {
    EXPECT_TRUE(isIpCameraChoice("9"));
    EXPECT_TRUE(isIpCameraChoice("19"));
    EXPECT_FALSE(isIpCameraChoice("0"));
    EXPECT_FALSE(isIpCameraChoice("4"));
}

TEST(CameraSource, ProbingCountsOnlyUpToTheFirstGap) {
    std::vector<int> asked;
    // The returned probe copies `present`, which ends with this call, but refers to `asked`, so
    // the test can see which indexes were tried.
    auto devicesAt = [&](std::vector<int> present) {
        asked.clear();
        return [&asked, present](int i) {
            asked.push_back(i);
            return std::find(present.begin(), present.end(), i) != present.end();
        };
    };
    EXPECT_EQ(countConsecutiveCameras(devicesAt({})), 0);
    EXPECT_EQ(asked, std::vector<int>{0});
    EXPECT_EQ(countConsecutiveCameras(devicesAt({0, 2})), 1);
    EXPECT_EQ(asked, (std::vector<int>{0, 1}));
    // Eleven devices are present, but index 10 is not asked for: counting stops at ten.
    EXPECT_EQ(countConsecutiveCameras(devicesAt({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})), 10);
    EXPECT_EQ(asked.size(), 10u);
}

TEST(CameraSource, ADeviceThatIsNotThereDoesNotOpen) {
    // This machine has no capture device, so every index fails like an
    // index beyond the attached devices; a choice that is no number too.
    for (const char* choice : {"0", "3", "abc"}) {
        cv::VideoCapture capture;
        openCameraSource(capture, choice, kUsableAddress);
        EXPECT_FALSE(capture.isOpened()) << choice;
    }
}

TEST(CameraSource, OpensAnIndependentMjpegServer) {
    FfmpegMjpegServer server;
    ASSERT_TRUE(server.listening());
    cv::VideoCapture capture;
    openCameraSource(capture, "9", server.url());
    ASSERT_TRUE(capture.isOpened());
    cv::Mat frame;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(capture.read(frame)) << i;
        EXPECT_EQ(frame.size(), cv::Size(320, 240));
        EXPECT_EQ(frame.type(), CV_8UC3);
    }
}

TEST(CameraSource, OpensTheDemoCameraFromTheSettings) {
    DemoCamera camera({"--size", "320x240"});
    ConfigStore store;
    store.setText(kKeyCamera, "9");
    store.setText(kKeyIpCamera, camera.url());
    cv::VideoCapture capture;
    openCameraSource(capture, store);
    ASSERT_TRUE(capture.isOpened());
    cv::Mat frame;
    ASSERT_TRUE(capture.read(frame));
    // The demo camera draws a code into its pictures, so a readable one shows that the picture
    // came from the address in the store.
    EXPECT_TRUE(readFrameCode(frame).has_value());
}

// The time-outs exist so that these cannot hang; the bounds below are the
// time-outs plus a wide margin, far below the 30 s OpenCV would otherwise wait.
TEST(CameraSource, AStreamThatNeverAnswersFailsWithinTheOpenTimeout) {
    SilentServer server;
    const auto start = Clock::now();
    cv::VideoCapture capture;
    openCameraSource(capture, "9", server.url());
    EXPECT_FALSE(capture.isOpened());
    EXPECT_LT(secondsSince(start), kStreamOpenTimeoutMs / 1000.0 + 5);
}

TEST(CameraSource, AStreamThatStallsAfterOpeningFailsAReadWithinTheReadTimeout) {
    DemoCamera camera({"--size", "320x240"});
    cv::VideoCapture capture;
    openCameraSource(capture, "9", camera.url());
    ASSERT_TRUE(capture.isOpened());
    cv::Mat frame;
    // One good read first, then the camera is frozen, not ended: SIGSTOP leaves its sockets open,
    // so the reader meets silence instead of a closed connection.
    ASSERT_TRUE(capture.read(frame));
    ::kill(camera.pid(), SIGSTOP);
    const auto start = Clock::now();
    bool stillReading = true;
    // Pictures already in the socket may still come; then the reads must fail.
    for (int i = 0; i < 200 && stillReading; ++i) stillReading = capture.read(frame);
    // EXPECT rather than ASSERT: a failure must not leave the test before the SIGCONT below, or
    // the camera process would stay frozen.
    EXPECT_FALSE(stillReading);
    EXPECT_LT(secondsSince(start), kStreamReadTimeoutMs / 1000.0 + 5);
    ::kill(camera.pid(), SIGCONT);
}
