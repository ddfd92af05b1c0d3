#pragma once
// Stream servers for camera tests: an independent MJPEG server (FFmpeg) and
// a socket that accepts connections and never answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace tarvix::testing {

// A socket listening on 127.0.0.1 on a port the system chose; gives the port.
inline int listenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, 8);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// A TCP port on 127.0.0.1 that was free a moment ago.
inline int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// True once something listens on the port (read from /proc, so that no
// connection is used up: the FFmpeg server serves exactly one).
inline bool isListening(int port) {
    std::ifstream tcp("/proc/net/tcp");
    std::string line;
    char wanted[40];
    std::snprintf(wanted, sizeof wanted, ":%04X 00000000:0000 0A", port);
    while (std::getline(tcp, line)) {
        if (line.find(wanted) != std::string::npos) return true;
    }
    return false;
}

// `ffmpeg -re -f lavfi -i testsrc=... -f mpjpeg -listen 1 http://127.0.0.1:PORT/`
class FfmpegMjpegServer {
  public:
    explicit FfmpegMjpegServer(const std::string& size = "320x240") : port_(freePort()) {
        const std::string source = "testsrc=size=" + size + ":rate=30";
        const std::string url = "http://127.0.0.1:" + std::to_string(port_) + "/";
        std::vector<std::string> args{"ffmpeg", "-nostdin", "-loglevel", "error", "-re",
                                      "-f",     "lavfi",    "-i",        source,  "-f",
                                      "mpjpeg", "-listen",  "1",         url};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (pid_ > 0 && !isListening(port_) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~FfmpegMjpegServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    FfmpegMjpegServer(const FfmpegMjpegServer&) = delete;
    FfmpegMjpegServer& operator=(const FfmpegMjpegServer&) = delete;

    bool listening() const { return pid_ > 0 && isListening(port_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    int port_;
    pid_t pid_ = -1;
};

// Accepts connections (the kernel does, through the backlog) and never
// sends a byte: the stalled IP camera.
class SilentServer {
  public:
    SilentServer() { fd_ = listenOnLoopback(port_); }
    ~SilentServer() { ::close(fd_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/?action=stream";
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace tarvix::testing
