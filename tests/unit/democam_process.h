#pragma once
// Starts the demo camera (tools/democam) as a child process for a test and
// stops it again; the port is the one it reports on its first output line.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace tarvix::testing {

inline std::string democamBinary() {
    return std::string(TARVIX_BUILD_DIR) + "/tools/democam/democam";
}

class DemoCamera {
public:
    // Extra arguments such as {"--size", "320x240"}; the port is always free.
    explicit DemoCamera(std::vector<std::string> args = {}) {
        args.insert(args.begin(), {democamBinary(), "--port", "0"});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        std::string line;
        char c = 0;
        pollfd p{out[0], POLLIN, 0};
        while (pid_ > 0 && line.find('\n') == std::string::npos && ::poll(&p, 1, 5000) > 0 &&
               ::read(out[0], &c, 1) == 1) {
            line += c;
        }
        ::close(out[0]);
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
