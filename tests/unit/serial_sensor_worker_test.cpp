// The serial worker on a real pseudo-terminal: it wakes the board, follows
// its packets into the head, keeps its synchronisation across workers,
// stops at once, and survives the board being unplugged.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "config/config_store.h"
#include "lines_log.h"
#include "pseudo_terminal.h"
#include "sensors/serial_sensor_worker.h"
#include "test_folder.h"

using namespace tarvix;
using namespace tarvix::testing;
using Clock = std::chrono::steady_clock;

namespace {

bool eventually(const std::function<bool()>& condition, int ms = 3000) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

bool sampleIs(const HeadOrientation& head, float w, float x, float y, float z) {
    const Quaternion s = head.sample();
    return s.w == w && s.x == x && s.y == y && s.z == z;
}

class SerialWorkerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        settings_.setText(kKeySensorMode, "1");
        settings_.setText(kKeyComPort, "5");
        board_->linkAs(link());
    }
    std::filesystem::path link() const { return folder_.path() / "com5"; }
    // The worker has opened the port when its start byte arrives.
    void expectStartByte() const { EXPECT_EQ(board_->receive(2000), 'r'); }

    TestFolder folder_{"tarvix_serial_", false};
    std::unique_ptr<PseudoTerminal> board_ = std::make_unique<PseudoTerminal>();
    ConfigStore settings_;
    HeadOrientation head_;
    LinesLog log_;
    ComPortTable ports_{(folder_.path() / "com%d").string()};
    SerialSensorWorker worker_{settings_, head_, ports_, log_};
};

}  // namespace

TEST_F(SerialWorkerTest, WakesTheBoardAndTheHeadFollowsItsPackets) {
    worker_.startSerial();
    expectStartByte();
    const auto straight = boardPacket(16384, 0, 0, 0);
    board_->send(straight);  // synchronises
    board_->send(straight);
    EXPECT_TRUE(eventually([&] { return sampleIs(head_, 1, 0, 0, 0); }));
    board_->send(boardPacket(8192, -8192, 4096, -16384));
    EXPECT_TRUE(eventually([&] { return sampleIs(head_, 0.5f, -0.5f, 0.25f, -1.0f); }));
    worker_.stopSerial();
    EXPECT_TRUE(worker_.waitSerialFinished(1000));
    EXPECT_FALSE(ports_.isOpen(5));  // the run closes its port
}

TEST_F(SerialWorkerTest, AStopEndsTheRunWithoutWaitingForTheReadTimeOut) {
    worker_.startSerial();
    expectStartByte();
    // A worker that waited for its read to time out would still be running
    // when this wait gives up.
    worker_.stopSerial();
    ASSERT_TRUE(worker_.waitSerialFinished(SerialSensorWorker::kReadTimeoutMs));
}

TEST_F(SerialWorkerTest, ALaterWorkerNeedsNoSecondSynchronisation) {
    worker_.startSerial();
    expectStartByte();
    board_->send(boardPacket(16384, 0, 0, 0));
    board_->send(boardPacket(16384, 0, 0, 0));
    ASSERT_TRUE(eventually([&] { return sampleIs(head_, 1, 0, 0, 0); }));
    worker_.stopSerial();
    ASSERT_TRUE(worker_.waitSerialFinished(1000));

    // A restart: one packet is enough now (a synchronising reader would
    // spend it on the framing checks).
    worker_.startSerial();
    expectStartByte();
    board_->send(boardPacket(-16384, 0, 0, 0));
    EXPECT_TRUE(eventually([&] { return sampleIs(head_, -1, 0, 0, 0); }));
}

TEST_F(SerialWorkerTest, OnlyWakesTheBoardOutsideTheBoardMode) {
    settings_.setText(kKeySensorMode, "0");
    worker_.startSerial();
    expectStartByte();
    EXPECT_TRUE(worker_.waitSerialFinished(1000));
    EXPECT_FALSE(ports_.isOpen(5));
}

TEST_F(SerialWorkerTest, AStopBeforeTheRunBeginsStillWakesTheBoard) {
    // The start-up does exactly this: open, send the start byte, close.
    worker_.startSerial();
    worker_.stopSerial();
    expectStartByte();
    EXPECT_TRUE(worker_.waitSerialFinished(1000));
    EXPECT_FALSE(ports_.isOpen(5));
}

TEST_F(SerialWorkerTest, ARefusedPortIsNeverReadAndTheRunStillStops) {
    for (const char* port : {"0", "300"}) {
        SCOPED_TRACE(port);
        settings_.setText(kKeyComPort, port);
        worker_.startSerial();
        EXPECT_TRUE(worker_.active());
        EXPECT_EQ(board_->receive(200), -1);  // nothing opened COM5
        worker_.stopSerial();
        EXPECT_TRUE(worker_.waitSerialFinished(500));
    }
}

TEST_F(SerialWorkerTest, AnUnpluggedBoardLeavesTheHeadAndIsFoundAgainWhenPluggedBackIn) {
    worker_.startSerial();
    expectStartByte();
    board_->send(boardPacket(16384, 0, 0, 0));
    board_->send(boardPacket(8192, 8192, 0, 0));
    ASSERT_TRUE(eventually([&] { return sampleIs(head_, 0.5f, 0.5f, 0, 0); }));

    board_->closeTerminalSide();
    board_->unplug();
    // An unplugged board's node is gone. The link stands in for it: left
    // dangling, it would point at a terminal number the system may hand to
    // another test's terminal running at the same time.
    std::filesystem::remove(link());
    ASSERT_TRUE(eventually([&] { return log_.countContaining("lost") == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(log_.countContaining("lost"), 1);  // no storm of retries
    EXPECT_TRUE(worker_.active());
    EXPECT_TRUE(sampleIs(head_, 0.5f, 0.5f, 0, 0));

    // The same port comes back (a new node behind the same name).
    board_ = std::make_unique<PseudoTerminal>();
    board_->linkAs(link());
    EXPECT_EQ(board_->receive(2500), 'r');
    board_->send(boardPacket(-8192, 0, 0, 0));
    EXPECT_TRUE(eventually([&] { return sampleIs(head_, -0.5f, 0, 0, 0); }));
    EXPECT_EQ(log_.countContaining("opened again"), 1);

    worker_.stopSerial();
    EXPECT_TRUE(worker_.waitSerialFinished(1500));
}

TEST_F(SerialWorkerTest, NoiseAsFastAsThePortTakesItNeitherStallsTheStopNorSticks) {
    worker_.startSerial();
    expectStartByte();
    std::vector<std::uint8_t> noise(256 * 1024);
    unsigned seed = 12345;
    for (auto& b : noise) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(seed >> 16);
    }
    board_->send(noise);  // blocks while the worker is behind: full rate
    const Quaternion s = head_.sample();
    for (float v : {s.w, s.x, s.y, s.z}) EXPECT_TRUE(v >= -2.0f && v < 2.0f) << v;
    // Clean packets after the noise are read exactly (one may go to
    // ending a misframed one).
    for (int i = 0; i < 3; ++i) board_->send(boardPacket(4096, 0, -4096, 0));
    EXPECT_TRUE(eventually([&] { return sampleIs(head_, 0.25f, 0, -0.25f, 0); }));

    std::thread flood([&] { board_->send(noise, 1500); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    worker_.stopSerial();
    EXPECT_TRUE(worker_.waitSerialFinished(SerialSensorWorker::kReadTimeoutMs));
    flood.join();  // gives up once nobody reads
}

TEST_F(SerialWorkerTest, NoiseAfterAGoodStartLeavesTheHeadAtItsLastGoodSampleAndIsCounted) {
    worker_.startSerial();
    expectStartByte();
    for (int i = 0; i < 2; ++i) board_->send(boardPacket(8192, 0, 0, 0));
    ASSERT_TRUE(eventually([&] { return sampleIs(head_, 0.5f, 0, 0, 0); }));
    const std::uint64_t goodSamples = head_.samplesCombined();
    std::vector<std::uint8_t> noise(64 * 1024);
    unsigned seed = 777;
    for (auto& b : noise) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(seed >> 16);
    }
    board_->send(noise);
    // Some 250 '$' in the noise began packets; none reached the head.
    EXPECT_TRUE(eventually([&] { return worker_.packetsRefused() > 150; }))
        << worker_.packetsRefused();
    EXPECT_EQ(head_.samplesCombined(), goodSamples);
    EXPECT_TRUE(sampleIs(head_, 0.5f, 0, 0, 0));
    worker_.stopSerial();
    EXPECT_TRUE(worker_.waitSerialFinished(SerialSensorWorker::kReadTimeoutMs));
}
