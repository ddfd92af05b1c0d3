#pragma once
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

namespace tarvix {

// What support needs afterwards to understand a lost or damaged recording:
// camera gaps, recordings started and stopped with the frames stored, write
// failures, catalogue write failures, repairs and adoptions at start. Any
// thread may write; a line is never mixed with another.
class DiagnosticsLog {
  public:
    virtual ~DiagnosticsLog() = default;
    // One event, written as one line with the local time in front.
    virtual void write(std::string_view event) = 0;
};

// Writes nothing: for tests and for code run without a log.
class NullLog final : public DiagnosticsLog {
  public:
    void write(std::string_view) override {}
};
NullLog& nullLog();

// A log file that never grows without bound: when it passes `maxBytes` it
// becomes "<path>.1" (replacing the older one) and a new file is started, so
// at most about twice `maxBytes` stay on disk. Each line is flushed at once:
// the lines before a crash are the ones support needs most. A log that
// cannot be written (no folder, a full disk) is silently skipped; logging
// must never stop a recording.
class RotatingFileLog final : public DiagnosticsLog {
  public:
    static constexpr std::uintmax_t kDefaultMaxBytes = 1024 * 1024;

    explicit RotatingFileLog(std::string path, std::uintmax_t maxBytes = kDefaultMaxBytes);
    void write(std::string_view event) override;
    const std::string& path() const { return path_; }

  private:
    void openForAppend();

    const std::string path_;
    const std::uintmax_t maxBytes_;
    std::mutex mutex_;
    std::ofstream file_;
    std::uintmax_t size_ = 0;
};

// The log's place: $XDG_STATE_HOME/tarvix2/tarvix2.log, or
// ~/.local/state/tarvix2/tarvix2.log. Not the program folder: that may be
// read-only, and the log must still tell what went wrong there.
std::string defaultLogPath();

// "2026-12-15 09:36:16.123 " for the time point now, local time.
std::string logTimestampNow();

}  // namespace tarvix
