// The serial port table: the port-to-device mapping, the open and close
// results, the line settings, and the searches, on real pseudo-terminals.
#include <gtest/gtest.h>
#include <termios.h>

#include <fstream>
#include <memory>

#include "pseudo_terminal.h"
#include "sensors/com_ports.h"
#include "test_folder.h"

using namespace tarvix;
using namespace tarvix::testing;

// Each range starts again at device 0: ports 1 to 100 become ttyS(port - 1), 101 to 200
// ttyUSB(port - 101) and 201 to 256 ttyACM(port - 201).
TEST(ComPortMapping, UsbBoardsSitAboveTheOnBoardPorts) {
    const std::pair<int, const char*> cases[] = {
        {1, "/dev/ttyS0"},
        {100, "/dev/ttyS99"},
        {101, "/dev/ttyUSB0"},
        {200, "/dev/ttyUSB99"},
        {201, "/dev/ttyACM0"},
        {255, "/dev/ttyACM54"},
        {256, "/dev/ttyACM55"},
        {0, ""},
        {257, ""},
        {-1, ""},
    };
    for (const auto& [port, device] : cases) EXPECT_EQ(comDevicePath(port), device) << port;
    EXPECT_EQ(comDevicePath(5, "/tmp/x/com%d"), "/tmp/x/com5");
    // A pattern changes the names but not the range: 300 is above 256, so the result is empty
    // although the pattern could hold the number.
    EXPECT_EQ(comDevicePath(300, "/tmp/x/com%d"), "");
}

// A pattern that cannot be used is no error: the table falls back to the built-in mapping, where
// port 7 is ttyS6.
TEST(ComPortMapping, OnlyAPatternWithOnePortNumberReplacesTheMapping) {
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/x/com%d", "/tmp/x/com7"},
        {"/tmp/x/com", "/dev/ttyS6"},      // no number
        {"/tmp/%s/com%d", "/dev/ttyS6"},   // a second conversion
        {"/tmp/x/com%d%d", "/dev/ttyS6"},  // two numbers
        {"", "/dev/ttyS6"},
    };
    for (const auto& [pattern, device] : cases) {
        EXPECT_EQ(ComPortTable(pattern).devicePath(7), device) << pattern;
    }
}

// Gives each test its own folder in which a link named comN makes port N exist. A table finds
// these ports only through pattern(), so several tables can work on the same ones.
class ComPortTableTest : public ::testing::Test {
  protected:
    TestFolder folder_{"tarvix_com_", false};
    std::string pattern() const { return (folder_.path() / "com%d").string(); }
    // A pseudo-terminal reachable as COM`port`.
    PseudoTerminal& plugIn(int port) {
        // Held by pointer, so a reference returned earlier stays valid when the vector grows.
        terminals_.push_back(std::make_unique<PseudoTerminal>());
        terminals_.back()->linkAs(folder_.path() / ("com" + std::to_string(port)));
        return *terminals_.back();
    }
    // Declared after folder_, so the terminals are destroyed first, while the folder still exists.
    std::vector<std::unique_ptr<PseudoTerminal>> terminals_;
};

TEST_F(ComPortTableTest, OpenAndCloseResults) {
    plugIn(7);
    // This file exists under a valid port name, so the refusal of port 8 shows that a device must
    // also be a terminal.
    std::ofstream(folder_.path() / "com8") << "not a terminal";
    ComPortTable ports(pattern());
    EXPECT_EQ(ports.open(7), ComPortTable::kOpened);
    EXPECT_TRUE(ports.isOpen(7));
    EXPECT_GE(ports.descriptor(7), 0);
    EXPECT_EQ(ports.open(7), ComPortTable::kAlreadyOpen);
    EXPECT_FALSE(ports.probe(7));  // held open already
    EXPECT_EQ(ports.close(7), ComPortTable::kClosed);
    EXPECT_EQ(ports.close(7), ComPortTable::kNotOpen);
    EXPECT_EQ(ports.descriptor(7), -1);
    EXPECT_EQ(ports.open(6), ComPortTable::kSystemRefused);  // nothing there
    EXPECT_EQ(ports.open(8), ComPortTable::kSystemRefused);  // a plain file
    EXPECT_FALSE(ports.isOpen(8));
}

TEST_F(ComPortTableTest, PortsOutsideOneTo256AreRefusedEverywhere) {
    ComPortTable ports(pattern());
    for (int port : {0, 300, -5, 257}) {
        SCOPED_TRACE(port);
        EXPECT_EQ(ports.open(port), ComPortTable::kRefusedNumber);
        // Closing a number out of range gives the same result as closing an unopened port; only
        // open() tells the two apart.
        EXPECT_EQ(ports.close(port), ComPortTable::kNotOpen);
        EXPECT_FALSE(ports.probe(port));
        EXPECT_FALSE(ports.isOpen(port));
        EXPECT_EQ(ports.descriptor(port), -1);
    }
}

TEST_F(ComPortTableTest, TheLineIsRaw115200EightBitsWithoutFlowControl) {
    plugIn(3);
    ComPortTable ports(pattern());
    ASSERT_EQ(ports.open(3), ComPortTable::kOpened);
    termios t{};
    // The settings are read back through the table's own descriptor, so they are the ones in force
    // after open().
    ASSERT_EQ(tcgetattr(ports.descriptor(3), &t), 0);
    EXPECT_EQ(cfgetispeed(&t), B115200);
    EXPECT_EQ(cfgetospeed(&t), B115200);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL), 0u);  // 0x0D must arrive as it is
    // ICANON would hold bytes back until a line end, and ECHO would send received bytes back to
    // the device.
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
}

TEST_F(ComPortTableTest, APortIsUsedByOneProgramOnly) {
    plugIn(4);
    // Two tables in one process stand for two programs, so the exclusion must work between
    // separate opens, not just between processes.
    ComPortTable first(pattern());
    ComPortTable second(pattern());
    ASSERT_EQ(first.open(4), ComPortTable::kOpened);
    EXPECT_EQ(second.open(4), ComPortTable::kSystemRefused);
    first.close(4);
    EXPECT_EQ(second.open(4), ComPortTable::kOpened);
}

TEST_F(ComPortTableTest, SearchesFindTheHighestPortAndWrapRound) {
    ComPortTable ports(pattern());
    // With no port at all, find() gives 0 while the other two searches give an empty optional.
    EXPECT_EQ(ports.find(), 0);
    EXPECT_EQ(checkedComPort(ports, 3), std::nullopt);
    EXPECT_EQ(nextComPortDown(ports, 3), std::nullopt);

    plugIn(3);
    EXPECT_EQ(ports.find(), 3);
    EXPECT_FALSE(ports.isOpen(3));  // closed again after the search
    // A lone port: nothing below, so the search wraps round to itself.
    EXPECT_EQ(nextComPortDown(ports, 3), 3);
    EXPECT_EQ(checkedComPort(ports, 3), 3);
    // Port 255 does not open, so the result is the highest port found.
    EXPECT_EQ(checkedComPort(ports, 255), 3);

    plugIn(7);
    plugIn(256);  // never reached by a search
    EXPECT_EQ(ports.find(), 7);
    EXPECT_EQ(checkedComPort(ports, 3), 3);  // the stored port opens: kept
    // A stored 256 is tried directly and kept, although find() stops at 7.
    EXPECT_EQ(checkedComPort(ports, 256), 256);
    EXPECT_EQ(checkedComPort(ports, 5), 7);
    EXPECT_EQ(nextComPortDown(ports, 7), 3);
    // Nothing opens at 2 or 1, so the search goes on from the top and meets 7, passing over 256.
    EXPECT_EQ(nextComPortDown(ports, 3), 7);
    EXPECT_EQ(nextComPortDown(ports, 255), 7);
    for (int port : {3, 7, 256}) EXPECT_FALSE(ports.isOpen(port));
}
