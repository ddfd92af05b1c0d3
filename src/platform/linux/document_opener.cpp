#include "platform/linux/document_opener.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace tarvix {

bool DocumentOpener::start(const std::string& target) {
    // An earlier opener left running (a browser in the foreground) is only
    // reaped if it has ended: the page it shows stays.
    poll();
    std::string program = "xdg-open";
    std::string argument = target;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return false;
    pid_ = pid;
    state_ = State::Running;
    exitText_.clear();
    return true;
}

DocumentOpener::State DocumentOpener::poll() {
    if (state_ != State::Running) return state_;
    int status = 0;
    const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
    if (ended == 0) return state_;
    if (ended < 0) {
        // Not ours to wait for any more (reaped elsewhere): nothing is known.
        state_ = State::Opened;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        state_ = State::Opened;
    } else {
        state_ = State::Failed;
        exitText_ = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                      : "signal " + std::to_string(WTERMSIG(status));
    }
    pid_ = -1;
    return state_;
}

}  // namespace tarvix
