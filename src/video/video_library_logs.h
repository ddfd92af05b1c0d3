#pragma once
#include <chrono>
#include <map>
#include <string>
#include <string_view>

namespace tarvix {

// OpenCV and FFmpeg write their own complaints to stderr, which a program
// started from the desktop sends to the session's journal. They quote a
// camera's address whole, password and all, and repeat themselves at every
// attempt to open a camera that is not there (five times a second). Once per
// process, before any camera is opened: OpenCV's own log is silenced (the
// diagnostics log says what the examiner's camera did; OPENCV_LOG_LEVEL
// brings OpenCV's lines back for a diagnosis), and FFmpeg's lines go through
// stderr with every address's password masked and a line already written
// within a minute left out.
void tameVideoLibraryLogs();

// Which library lines are written: a line is left out when the same line
// (its object addresses aside, which differ at every attempt) was written
// within `quietPeriod`. Remembers at most `kRemembered` lines, forgetting the
// oldest.
class RepeatedLineFilter {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kRemembered = 64;

    explicit RepeatedLineFilter(Clock::duration quietPeriod) : quietPeriod_(quietPeriod) {}

    // True when `line` is to be written now (and it is remembered as written).
    bool admit(std::string_view line, Clock::time_point now);

  private:
    Clock::duration quietPeriod_;
    std::map<std::string, Clock::time_point> written_;
};

}  // namespace tarvix
