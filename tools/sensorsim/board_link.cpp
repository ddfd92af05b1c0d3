#include "board_link.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace tarvix::sim {
namespace {

constexpr std::uint8_t kStart = 0x24;  // '$'

// The board's value for v in 1/16384ths. A '$' byte among the values would
// restart the packet at the reader, so such a value moves by the smallest
// step that avoids it (the real board does not bother; the figure cannot
// show the difference).
std::uint16_t boardValue(float v) {
    long n = std::lround(static_cast<double>(v) * 16384.0);
    n = std::clamp(n, -32768L, 32767L);
    auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(n));
    if ((u >> 8) == kStart) u = (u & 0xFF) < 0x80 ? 0x23FF : 0x2500;
    if ((u & 0xFF) == kStart) u = static_cast<std::uint16_t>(u + 1);
    return u;
}

}  // namespace

BoardLink::~BoardLink() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    if (!link_.empty()) {
        std::error_code ignored;
        std::filesystem::remove(link_, ignored);
    }
}

bool BoardLink::open(const std::string& link) {
    char name[128] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        error_ = std::string("no pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    path_ = name;
    termios t{};
    tcgetattr(slave_, &t);
    cfmakeraw(&t);  // a 0x0D must not become a line end before the program opens it
    tcsetattr(slave_, TCSANOW, &t);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (!link.empty()) {
        std::error_code ec;
        std::filesystem::remove(link, ec);
        std::filesystem::create_symlink(path_, link, ec);
        if (ec) {
            error_ = "cannot link " + link + ": " + ec.message();
            return false;
        }
        link_ = link;
    }
    return true;
}

void BoardLink::send(const Quaternion& q) {
    std::uint8_t p[14] = {kStart, 0x02};
    int at = 2;
    for (float v : {q.w, q.x, q.y, q.z}) {
        const std::uint16_t u = boardValue(v);
        p[at++] = static_cast<std::uint8_t>(u >> 8);
        p[at++] = static_cast<std::uint8_t>(u & 0xFF);
    }
    p[10] = p[11] = 0;
    p[12] = 0x0D;
    p[13] = 0x0A;
    // A full terminal drops the packet; the next one is 20 ms away.
    [[maybe_unused]] const ssize_t n = ::write(master_, p, sizeof p);
}

void BoardLink::sendBytes(const std::vector<std::uint8_t>& bytes) {
    // As with packets, what a full terminal does not take is dropped.
    [[maybe_unused]] const ssize_t n = ::write(master_, bytes.data(), bytes.size());
}

std::vector<std::uint8_t> NoiseBytes::next(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes) {
        state_ = state_ * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(state_ >> 24);
    }
    return bytes;
}

bool BoardLink::pollStartByte() {
    std::uint8_t bytes[64];
    bool started = false;
    ssize_t n = 0;
    while ((n = ::read(master_, bytes, sizeof bytes)) > 0) {
        started = started || std::memchr(bytes, 'r', static_cast<std::size_t>(n)) != nullptr;
    }
    return started;
}

}  // namespace tarvix::sim
