#pragma once
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

namespace tarvix {

// How much an event matters to support: INFO tells what happened (a
// recording stopped, a file moved to the trash), WARN something that went
// wrong and was handled (a camera gap, a copy refused), ERROR something
// that lost or may have lost work (a write failed, a worker did not stop).
enum class LogLevel { Info, Warn, Error };

// What support needs afterwards to understand a lost or damaged recording:
// camera gaps, recordings started and stopped with their frame accounting,
// every change to a file with its outcome, write failures, repairs and
// adoptions at start. Any thread may write; a line is never mixed with
// another. A line is
//   2026-12-15 22:40:01.123 INFO  record  stopped: 1800 frames from camera (0 damaged), ...
// the local time, the level, the module (one word) and the event, separated
// by spaces, so that a line splits into its fields with any tool. Never a
// secret in an event: no password of a camera address, no memo text.
class DiagnosticsLog {
  public:
    virtual ~DiagnosticsLog() = default;
    // One event, written as one line with the local time, `level` and
    // `module` in front.
    virtual void write(LogLevel level, std::string_view module, std::string_view event) = 0;

    void info(std::string_view module, std::string_view event) {
        write(LogLevel::Info, module, event);
    }
    void warn(std::string_view module, std::string_view event) {
        write(LogLevel::Warn, module, event);
    }
    void error(std::string_view module, std::string_view event) {
        write(LogLevel::Error, module, event);
    }
};

// Writes nothing: for tests and for code run without a log.
class NullLog final : public DiagnosticsLog {
  public:
    using DiagnosticsLog::write;
    void write(LogLevel, std::string_view, std::string_view) override {}
};
NullLog& nullLog();

// Forwards to another log until cut off. For a run that may outlive the
// log it was given (a write left to end by itself on a stuck disk): once
// `cutOff` has returned, no line reaches the other log any more, and a line
// being written then has been written whole.
class ForwardingLog final : public DiagnosticsLog {
  public:
    explicit ForwardingLog(DiagnosticsLog& to) : to_(&to) {}
    using DiagnosticsLog::write;
    void write(LogLevel level, std::string_view module, std::string_view event) override {
        std::lock_guard lock(mutex_);
        if (to_) to_->write(level, module, event);
    }
    void cutOff() {
        std::lock_guard lock(mutex_);
        to_ = nullptr;
    }

  private:
    std::mutex mutex_;
    DiagnosticsLog* to_;
};

// "INFO  record  stopped: ..." : the line after its time stamp, without the
// line end (the one format, also for logs kept in memory).
std::string logLineText(LogLevel level, std::string_view module, std::string_view event);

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
    using DiagnosticsLog::write;
    void write(LogLevel level, std::string_view module, std::string_view event) override;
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
