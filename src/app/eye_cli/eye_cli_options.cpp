/*
 * Turns the argument list into an EyeCliOptions in one pass from left to right, stopping at the
 * first mistake. Option values go through parseFrameRange and frameNumber where a range is wanted;
 * those two only signal failure, and parseEyeCliOptions words the message. `error` is written only
 * when nothing is returned.
 */
#include "app/eye_cli/eye_cli_options.h"

#include <charconv>

namespace tarvix {

const char* const kEyeCliUsage =
    "Usage: tarvix2-eye RECORDING... [--csv DIR] [--json DIR] [--range FROM:TO]\n"
    "Measures the eye movement in each recording as the eye-movement window does\n"
    "(and shares its cache of traces).\n"
    "\n"
    "  --csv DIR        write the trace of each recording to DIR/NAME_eye.csv\n"
    "  --json DIR       write the figures of each recording to DIR/NAME_eye.json\n"
    "                   (without it, they are written to standard output)\n"
    "  --range FROM:TO  also give the figures of frames FROM to TO, both included,\n"
    "                   counted from 0 as in the CSV's frame column\n"
    "  --help           show this text\n"
    "  --version        show the version\n"
    "\n"
    "NAME is the recording's file name without its extension. Progress and errors\n"
    "go to standard error, one line per recording that cannot be analysed.\n"
    "Exit status: 0 when every recording was analysed, 1 when one or more could\n"
    "not be, 2 when the command line is wrong.\n";

namespace {

std::optional<int> frameNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that is no digit, so "12x" is caught by ptr != end;
    // a number too large for int is caught by ec, and "-3" by the sign test.
    if (text.empty() || ec != std::errc() || ptr != end || value < 0) return std::nullopt;
    return value;
}

}  // namespace

std::optional<FrameRange> parseFrameRange(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const auto first = frameNumber(std::string_view(text).substr(0, colon));
    // Only the first colon splits: "1:2:3" leaves "2:3" here, which frameNumber refuses, as it
    // does the empty half of "5:".
    const auto last = frameNumber(std::string_view(text).substr(colon + 1));
    if (!first || !last || *first > *last) return std::nullopt;
    return FrameRange{*first, *last};
}

std::optional<EyeCliOptions> parseEyeCliOptions(const std::vector<std::string>& args,
                                                std::string& error) {
    EyeCliOptions options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and an empty argument count as recordings, and so does everything after "--",
        // which lets a file name begin with a dash.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            options.recordings.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--version") {
            options.version = true;
            continue;
        }
        // "--name VALUE" or "--name=VALUE".
        const std::size_t equals = arg.find('=');
        // Without '=' the find gives npos and substr keeps the whole argument; "--csv=a=b" yields
        // name "--csv" and value "a=b".
        const std::string name = arg.substr(0, equals);
        if (name != "--csv" && name != "--json" && name != "--range") {
            error = "unknown option " + arg;
            return std::nullopt;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // Steps past the value so the loop doesn't read it again; it is taken even when it
            // starts with a dash.
            value = args[++i];
        } else {
            error = name + " needs a value";
            return std::nullopt;
        }
        if (value.empty()) {
            error = name + " needs a value";
            return std::nullopt;
        }
        if (name == "--csv") {
            options.csvFolder = value;
        } else if (name == "--json") {
            // The range is stored and tested at once; when an option is repeated, the last value
            // stands.
            options.jsonFolder = value;
        } else if (!(options.range = parseFrameRange(value))) {
            error = "--range " + value +
                    ": give FROM:TO, two frame numbers from 0 with FROM not after TO";
            return std::nullopt;
        }
    }
    // Checked after the loop, so a mistake elsewhere is reported even alongside --help.
    if (options.recordings.empty() && !options.help && !options.version) {
        error = "no recording given";
        return std::nullopt;
    }
    return options;
}

}  // namespace tarvix
