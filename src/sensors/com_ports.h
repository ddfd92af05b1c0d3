#pragma once
#include <array>
#include <mutex>
#include <optional>
#include <string>

namespace tarvix {

// Port numbers as the settings store them (key 4): COM1 .. COM256.
inline constexpr int kFirstComPort = 1;
inline constexpr int kLastComPort = 256;
// The search never reaches COM256: it starts one below.
inline constexpr int kHighestSearchedPort = 255;
// Key 4's value for "no port found"; the indicator shows "???".
inline constexpr int kNoComPortFound = 255;

// The fixed mapping from port number to device node. A search runs from
// COM255 down, so the USB boards (ttyACM, ttyUSB) are found before a
// legacy on-board UART (ttyS):
//   COM1..COM100    /dev/ttyS0   .. /dev/ttyS99
//   COM101..COM200  /dev/ttyUSB0 .. /dev/ttyUSB99
//   COM201..COM256  /dev/ttyACM0 .. /dev/ttyACM55
// `pattern`, when not empty, replaces the mapping: its one "%d" becomes the
// port number (tests and the simulator point it at pseudo-terminals).
// "" for a number outside 1..256.
std::string comDevicePath(int port, const std::string& pattern = {});

// TARVIX_COM_DEVICE when it holds exactly one "%d" and no other '%', else "".
std::string comDevicePatternFromEnvironment();

// The open serial ports of the program, one entry per port number. Every
// operation refuses numbers outside 1..256. The UI thread probes and
// searches while no serial worker runs; the worker opens, reads and closes
// its one port. Entries are guarded by a lock; reads on an open port's
// descriptor happen outside it.
class ComPortTable {
  public:
    enum OpenResult { kOpened = 0, kRefusedNumber = 1, kAlreadyOpen = 2, kSystemRefused = 3 };
    enum CloseResult { kClosed = 0, kNotOpen = 1, kCloseFailed = 2 };

    explicit ComPortTable(std::string devicePattern = comDevicePatternFromEnvironment());
    ~ComPortTable();
    ComPortTable(const ComPortTable&) = delete;
    ComPortTable& operator=(const ComPortTable&) = delete;

    // Opens the port's device exclusively and sets the line: 115200 8N1, no
    // flow control, DTR off, RTS on. Failures to set the line (a
    // pseudo-terminal has no modem lines) leave the port open.
    int open(int port);
    int close(int port);
    // Opens and closes the port again; up to ten attempts in a row. A port
    // this table holds open already counts as a failure.
    bool probe(int port);
    // The highest port from COM255 down that opens (closed again), or 0.
    int find();

    bool isOpen(int port) const;
    // The open port's descriptor (non-blocking), or -1.
    int descriptor(int port) const;
    std::string devicePath(int port) const { return comDevicePath(port, pattern_); }

  private:
    struct Entry {
        int fd = -1;
        bool open = false;
    };
    static bool valid(int port) { return port >= kFirstComPort && port <= kLastComPort; }

    const std::string pattern_;
    mutable std::mutex mutex_;
    std::array<Entry, kLastComPort> entries_{};
};

}  // namespace tarvix

namespace tarvix {

// The port the board is used on: `configured` when it opens, else the
// highest that does; none when no port opens.
std::optional<int> checkedComPort(ComPortTable& ports, int configured);

// One port down from `current`: the next lower port that opens, wrapping
// round from COM255 when none below does (so a lone port finds itself);
// none when no port opens at all.
std::optional<int> nextComPortDown(ComPortTable& ports, int current);

}  // namespace tarvix
