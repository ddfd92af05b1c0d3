#pragma once
#include <optional>
#include <string>
#include <vector>

#include "eye/eye_report.h"

namespace tarvix {

struct EyeCliOptions {
    std::vector<std::string> recordings;
    std::string csvFolder;   // empty: no CSV
    std::string jsonFolder;  // empty: the summaries go to standard output
    std::optional<FrameRange> range;
    bool help = false;
    bool version = false;
};

// The command line (without the program's name); on a mistake, nothing and
// `error` says what is wrong in one line.
std::optional<EyeCliOptions> parseEyeCliOptions(const std::vector<std::string>& args,
                                                std::string& error);

// "FROM:TO": two frame numbers from 0 with FROM <= TO.
std::optional<FrameRange> parseFrameRange(const std::string& text);

extern const char* const kEyeCliUsage;

}  // namespace tarvix
