#include "sensors/com_ports.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace tarvix {
namespace {

constexpr int kProbeAttempts = 10;

struct DeviceRange {
    int firstPort;
    int lastPort;
    const char* prefix;
};
constexpr DeviceRange kDeviceRanges[] = {
    {1, 100, "/dev/ttyS"},
    {101, 200, "/dev/ttyUSB"},
    {201, 256, "/dev/ttyACM"},
};

bool validPattern(const std::string& pattern) {
    const auto at = pattern.find("%d");
    if (at == std::string::npos) return false;
    // Any other '%' would be a second conversion, or a literal nobody means.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i != at) return false;
    }
    return true;
}

// Sets the line; each step that fails is skipped, as a port that cannot be
// configured (a pseudo-terminal: no baud rate, no modem lines) still reads.
void configureLine(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) == 0) {
        cfmakeraw(&t);
        cfsetispeed(&t, B115200);
        cfsetospeed(&t, B115200);
        t.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
        t.c_cflag |= CS8 | CLOCAL | CREAD;
        t.c_iflag &= ~(IXON | IXOFF | IXANY);
        tcsetattr(fd, TCSANOW, &t);
    }
    int dtr = TIOCM_DTR;
    ioctl(fd, TIOCMBIC, &dtr);  // ENOTTY on a pseudo-terminal
    int rts = TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &rts);
}

}  // namespace

std::string comDevicePath(int port, const std::string& pattern) {
    if (port < kFirstComPort || port > kLastComPort) return {};
    if (!pattern.empty()) {
        std::string path = pattern;
        path.replace(path.find("%d"), 2, std::to_string(port));
        return path;
    }
    for (const DeviceRange& r : kDeviceRanges) {
        if (port <= r.lastPort) return r.prefix + std::to_string(port - r.firstPort);
    }
    return {};
}

std::string comDevicePatternFromEnvironment() {
    const char* value = std::getenv("TARVIX_COM_DEVICE");
    if (!value || !validPattern(value)) return {};
    return value;
}

ComPortTable::ComPortTable(std::string devicePattern)
    : pattern_(validPattern(devicePattern) ? std::move(devicePattern) : std::string()) {}

ComPortTable::~ComPortTable() {
    for (int port = kFirstComPort; port <= kLastComPort; ++port) close(port);
}

int ComPortTable::open(int port) {
    if (!valid(port)) return kRefusedNumber;
    std::lock_guard lock(mutex_);
    Entry& e = entries_[static_cast<std::size_t>(port - 1)];
    if (e.open) return kAlreadyOpen;
    // Non-blocking: a missing carrier must not hold the open, and the reader
    // waits with poll, which also hears a stop request.
    const int fd = ::open(devicePath(port).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return kSystemRefused;
    // Only a terminal is a serial port, and only one program may use it.
    if (!isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return kSystemRefused;
    }
    ioctl(fd, TIOCEXCL);
    e.fd = fd;
    e.open = true;
    configureLine(fd);
    return kOpened;
}

int ComPortTable::close(int port) {
    if (!valid(port)) return kNotOpen;
    std::lock_guard lock(mutex_);
    Entry& e = entries_[static_cast<std::size_t>(port - 1)];
    if (!e.open) return kNotOpen;
    // Unread input is of no use to the next reader. (Output is never left
    // pending: the one byte ever sent is drained when it is written.)
    tcflush(e.fd, TCIFLUSH);
    const int result = ::close(e.fd);
    // Linux releases the descriptor even when close reports an error, so the
    // entry must not keep a number that may soon belong to another file.
    e.fd = -1;
    e.open = false;
    return result == 0 ? kClosed : kCloseFailed;
}

bool ComPortTable::probe(int port) {
    for (int attempt = 0; attempt < kProbeAttempts; ++attempt) {
        if (open(port) == kOpened) {
            close(port);
            return true;
        }
    }
    return false;
}

int ComPortTable::find() {
    for (int port = kHighestSearchedPort; port >= kFirstComPort; --port) {
        if (open(port) == kOpened) {
            close(port);
            return port;
        }
    }
    return 0;
}

bool ComPortTable::isOpen(int port) const {
    if (!valid(port)) return false;
    std::lock_guard lock(mutex_);
    return entries_[static_cast<std::size_t>(port - 1)].open;
}

int ComPortTable::descriptor(int port) const {
    if (!valid(port)) return -1;
    std::lock_guard lock(mutex_);
    return entries_[static_cast<std::size_t>(port - 1)].fd;
}

}  // namespace tarvix

namespace tarvix {

std::optional<int> checkedComPort(ComPortTable& ports, int configured) {
    if (ports.probe(configured)) return configured;
    if (const int found = ports.find()) return found;
    return std::nullopt;
}

std::optional<int> nextComPortDown(ComPortTable& ports, int current) {
    if (ports.find() == 0) return std::nullopt;
    const auto opensAndCloses = [&ports](int port) {
        if (ports.open(port) != ComPortTable::kOpened) return false;
        ports.close(port);
        return true;
    };
    for (int port = current - 1; port >= kFirstComPort; --port) {
        if (opensAndCloses(port)) return port;
    }
    for (int port = kHighestSearchedPort; port >= kFirstComPort; --port) {
        if (opensAndCloses(port)) return port;
    }
    return std::nullopt;  // the one port found has gone since
}

}  // namespace tarvix
