#pragma once
#include <string>
#include <vector>

namespace tarvix {

// What the command line asks the program to do. Options it does not know
// are left to Qt (e.g. -platform).
struct CommandLine {
    enum class Action { Run, ShowVersion, ShowUsage, Refuse };
    Action action = Action::Run;
    // The program folder to enter before the window starts; empty: the
    // current directory (a start from a terminal or a script).
    std::string folder;
    // The folder is the default one and is made when it is missing.
    bool makeFolder = false;
    // Why the command line was refused (Action::Refuse).
    std::string fault;
};

// The folder name below the home folder that a start from the desktop menu
// uses (--default-folder): a menu start has no current directory that means
// anything to the examiner.
inline constexpr const char* kDefaultFolderName = "Tarvix2";

// Reads the arguments after the program name. `home` is the user's home
// folder, for --default-folder. --folder DIR wins over --default-folder.
CommandLine readCommandLine(const std::vector<std::string>& arguments, const std::string& home);

// The text of --help.
std::string usageText();

}  // namespace tarvix
