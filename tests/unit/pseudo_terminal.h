#pragma once
// A pseudo-terminal standing in for the board's serial port: the program
// opens the terminal side through a link named like a port (dir/com5, the
// way TARVIX_COM_DEVICE maps port numbers), the test plays the board on
// the other side.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvix::testing {

class PseudoTerminal {
  public:
    PseudoTerminal() {
        char name[128] = {};
        if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
            throw std::runtime_error("openpty failed");
        }
        path_ = name;
        // Raw from the start: bytes written before the program sets the
        // line must not be turned into line editing.
        termios t{};
        tcgetattr(slave_, &t);
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PseudoTerminal() {
        unplug();
        if (slave_ >= 0) ::close(slave_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& path() const { return path_; }
    // Makes `link` name this terminal (replacing what it named before).
    void linkAs(const std::filesystem::path& link) const {
        std::error_code ignored;
        std::filesystem::remove(link, ignored);
        std::filesystem::create_symlink(path_, link);
    }
    // Writes `bytes`, waiting while the terminal is full, for at most
    // `maxMs` in all.
    void send(const std::vector<std::uint8_t>& bytes, int maxMs = 10000) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        std::size_t done = 0;
        while (done < bytes.size() && std::chrono::steady_clock::now() < end) {
            const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && errno != EAGAIN) {
                return;
            } else {
                pollfd p{master_, POLLOUT, 0};
                ::poll(&p, 1, 100);
            }
        }
    }
    // The next byte the program wrote, or -1 when none comes within `ms`.
    int receive(int ms) const {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return -1;
        unsigned char c = 0;
        return ::read(master_, &c, 1) == 1 ? c : -1;
    }
    // The board's cable pulled: the program's side sees a hang-up.
    void unplug() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }
    // Our own handle on the terminal side, kept open so it keeps its
    // settings between the program's opens; closed to let the node vanish.
    void closeTerminalSide() {
        if (slave_ >= 0) ::close(slave_);
        slave_ = -1;
    }

  private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

// The board's packet for four values in 1/16384ths.
inline std::vector<std::uint8_t> boardPacket(int w, int x, int y, int z) {
    std::vector<std::uint8_t> p = {0x24, 0x02};
    for (int v : {w, x, y, z}) {
        const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
        p.push_back(static_cast<std::uint8_t>(u >> 8));
        p.push_back(static_cast<std::uint8_t>(u & 0xFF));
    }
    for (std::uint8_t tail : {0x00, 0x00, 0x0D, 0x0A}) p.push_back(tail);
    return p;
}

}  // namespace tarvix::testing
