#pragma once
// Starting a test's helper program as a child process whose standard output
// the test reads.
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace tarvix::testing {

// Starts `args` (the program first) with its standard output into a pipe.
// Gives the child's pid (-1 when it did not start) and the read end of the
// pipe (-1 likewise), which the caller closes.
inline int spawnWithOutputPipe(std::vector<std::string> args, pid_t& pid) {
    pid = -1;
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (pid <= 0) {
        ::close(out[0]);
        return -1;
    }
    return out[0];
}

}  // namespace tarvix::testing
