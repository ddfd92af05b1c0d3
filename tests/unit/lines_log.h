#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "util/diagnostics_log.h"

namespace tarvix::testing {

// A diagnostics log kept in memory, for tests that check what was logged.
// Any thread may write.
class LinesLog final : public DiagnosticsLog {
  public:
    using DiagnosticsLog::write;
    void write(LogLevel level, std::string_view module, std::string_view event) override {
        std::lock_guard lock(mutex_);
        events_.emplace_back(event);
        lines_.push_back(logLineText(level, module, event));
    }
    // The events alone, in order.
    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Whole lines without the time: "WARN  trash   not moved ...".
    std::vector<std::string> formatted() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Lines (level and module included) holding `text`.
    int countContaining(std::string_view text) const {
        int n = 0;
        for (const auto& line : formatted()) n += line.find(text) != std::string::npos;
        return n;
    }
    // Events beginning with `start`.
    int count(std::string_view start) const {
        int n = 0;
        for (const auto& event : lines()) n += event.starts_with(start);
        return n;
    }
    bool mentions(std::string_view text) const { return countContaining(text) > 0; }
    void clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
        lines_.clear();
    }
    // Every line, one a line, for failure messages.
    std::string text() const {
        std::string all;
        for (const auto& line : formatted()) all.append(line).append("\n");
        return all;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    std::vector<std::string> lines_;
};

}  // namespace tarvix::testing
