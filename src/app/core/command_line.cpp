/*
 * Turns the arguments into one result that tells the caller to run, print something or refuse, and
 * composes the help text. It prints nothing and makes no folder itself; the caller acts on the
 * result.
 */
#include "app/core/command_line.h"

#include "util/program_version.h"

namespace tarvix {

// The first --version, --help or incomplete --folder ends the reading, and later arguments no
// longer count. With --folder given twice, the last folder stays.
CommandLine readCommandLine(const std::vector<std::string>& arguments, const std::string& home) {
    CommandLine line;
    bool defaultFolder = false;
    bool folderGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--version") return {CommandLine::Action::ShowVersion, {}, false, {}};
        if (argument == "--help") return {CommandLine::Action::ShowUsage, {}, false, {}};
        if (argument == "--default-folder") {
            defaultFolder = true;
        } else if (argument == "--folder") {
            // The end test must come first, as it keeps the next argument from being read past the
            // end.
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                return {CommandLine::Action::Refuse, {}, false, "--folder needs a folder"};
            }
            // Stepping i on keeps the folder's name from being read as an option.
            line.folder = arguments[++i];
            folderGiven = true;
        }
    }
    // Decided after the loop, so the order of the two folder options does not matter. An empty
    // home is refused only when it is needed.
    if (defaultFolder && !folderGiven) {
        if (home.empty()) {
            return {CommandLine::Action::Refuse,
                    {},
                    false,
                    "no home folder (HOME) for the default program folder"};
        }
        line.folder = home + "/" + kDefaultFolderName;
        line.makeFolder = true;
    }
    return line;
}

std::string usageText() {
    // Starting from a std::string lets + join the pieces; two plain character pointers cannot be
    // added.
    return std::string(
               "Usage: tarvix2 [--folder DIR | --default-folder]\n"
               "Records an eye-movement camera into WMV2 files (version ") +
           programVersion() +
           ").\n"
           "  --folder DIR      use DIR as the program folder (settings, catalogue,\n"
           "                    gazou/); without it, the current directory\n"
           "  --default-folder  use ~/" +
           kDefaultFolderName +
           ", made on first start (the desktop menu's start)\n"
           "  --version         print the version and end\n"
           "  --help            print this text and end\n";
}

}  // namespace tarvix
