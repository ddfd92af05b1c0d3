#pragma once
// Starts the demo camera (tools/democam) as a child process for a test and
// stops it again; the port is the one it reports on its first output line.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"

namespace tarvix::testing {

inline std::string democamBinary() {
    return std::string(TARVIX_BUILD_DIR) + "/tools/democam/democam";
}

class DemoCamera {
  public:
    // Extra arguments such as {"--size", "320x240"}; the port is always free.
    explicit DemoCamera(std::vector<std::string> args = {}) {
        args.insert(args.begin(), {democamBinary(), "--port", "0"});
        const int out = spawnWithOutputPipe(std::move(args), pid_);
        if (out < 0) return;
        std::string line;
        char c = 0;
        pollfd p{out, POLLIN, 0};
        while (line.find('\n') == std::string::npos && ::poll(&p, 1, 5000) > 0 &&
               ::read(out, &c, 1) == 1) {
            line += c;
        }
        ::close(out);
        std::sscanf(line.c_str(), "democam listening on port %d", &port_);
    }
    ~DemoCamera() { stop(); }
    DemoCamera(const DemoCamera&) = delete;
    DemoCamera& operator=(const DemoCamera&) = delete;

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/?action=stream";
    }

    // Sends SIGTERM and waits up to `timeout`; the exit status, or -1 when
    // it did not end in time (it is then killed).
    int stop(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        if (pid_ <= 0) return -1;
        ::kill(pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                pid_ = -1;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace tarvix::testing
