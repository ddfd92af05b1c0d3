/*
 * Builds log lines and appends them to a file that is rotated by size. A write puts its whole line
 * together first and takes the lock only for the file work, so the size check, rotation, output
 * and byte count are one step for other threads. File errors are not reported to the caller: the
 * line is dropped and the next write tries again.
 */
#include "util/diagnostics_log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace tarvix {

NullLog& nullLog() {
    static NullLog log;
    return log;
}

RotatingFileLog::RotatingFileLog(std::string path, std::uintmax_t maxBytes)
    : path_(std::move(path)), maxBytes_(maxBytes) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    openForAppend();
}

// The size is read from disk, so lines of an earlier run count towards the limit too; one that
// cannot be read counts as 0.
void RotatingFileLog::openForAppend() {
    file_.close();
    file_.clear();
    file_.open(path_, std::ios::binary | std::ios::app);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path_, ec);
    size_ = ec ? 0 : size;
}

// "record" has 6 letters and gets 8 - 6 = 2 spaces; modules of 7 or more get one.
std::string logLineText(LogLevel level, std::string_view module, std::string_view event) {
    const char* levelText = level == LogLevel::Error  ? "ERROR "
                            : level == LogLevel::Warn ? "WARN  "
                                                      : "INFO  ";
    std::string line = levelText;
    line.append(module);
    // Modules are short words: padded to one column where they fit.
    line.append(module.size() < 7 ? 8 - module.size() : 1, ' ');
    // A line break inside an event would make half a line without a time.
    for (const char c : event) line.push_back(c == '\n' || c == '\r' ? ' ' : c);
    return line;
}

void RotatingFileLog::write(LogLevel level, std::string_view module, std::string_view event) {
    std::string line = logTimestampNow();
    line.append(logLineText(level, module, event));
    line.push_back('\n');
    std::lock_guard lock(mutex_);
    // With a limit of 1000 and 950 bytes in the file, a line of 60 rotates first. An empty file is
    // not rotated, so a line longer than the limit is still written.
    if (size_ + line.size() > maxBytes_ && size_ > 0) {
        file_.close();
        std::error_code ec;
        std::filesystem::rename(path_, path_ + ".1", ec);
        openForAppend();
    }
    if (!file_.is_open()) openForAppend();  // e.g. the folder came back
    if (!file_.is_open()) return;
    file_.write(line.data(), static_cast<std::streamsize>(line.size()));
    file_.flush();
    if (file_) {
        size_ += line.size();
    } else {
        // A stream left in its error state would refuse the later lines as well.
        file_.clear();
    }
}

std::string defaultLogPath() {
    std::string base;
    // A relative or empty value is passed over.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') {
        base = state;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.local/state";
    } else {
        base = "/tmp";
    }
    return base + "/tarvix2/tarvix2.log";
}

std::string logTimestampNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    const int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&t, &local);
    char text[96];  // room for any int the compiler can imagine in each field
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms);
    return text;
}

}  // namespace tarvix
