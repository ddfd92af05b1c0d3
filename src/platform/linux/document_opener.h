#pragma once
#include <sys/types.h>

#include <string>

namespace tarvix {

// Hands a local file to the desktop's opener (xdg-open) as its own process,
// and tells afterwards how it ended. QDesktopServices reports only that the
// opener started: on a machine with xdg-open and no browser, xdg-open ends
// at once with an error and the examiner would be left with nothing shown
// and nothing said. An opener still running is never killed (it may be the
// browser itself), and one that ended is reaped.
class DocumentOpener {
  public:
    enum class State { None, Running, Opened, Failed };

    DocumentOpener() = default;
    DocumentOpener(const DocumentOpener&) = delete;
    DocumentOpener& operator=(const DocumentOpener&) = delete;

    // Starts xdg-open on `target` (a file:// URL, as Qt hands it over);
    // false when none is on the PATH or it cannot be started (the caller
    // then tries another way).
    bool start(const std::string& target);
    // Without waiting: the opener's state. Failed once it ended with a
    // status other than 0; `exitText` then says how.
    State poll();
    const std::string& exitText() const { return exitText_; }

  private:
    pid_t pid_ = -1;
    State state_ = State::None;
    std::string exitText_;
};

}  // namespace tarvix
