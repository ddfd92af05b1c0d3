// The command line: --folder DIR, the menu's --default-folder (~/Tarvix2,
// made on first start), --folder winning over it, and the refusals.
#include "app/core/command_line.h"

#include <gtest/gtest.h>

using namespace tarvix;
using Action = CommandLine::Action;

TEST(CommandLineTest, TheProgramFolderComesFromTheOptions) {
    // The home folder is handed in as a value, so the cases do not depend on the environment of
    // the test run.
    struct Case {
        std::vector<std::string> arguments;
        std::string home;
        Action action;
        std::string folder;
        bool make;
    };
    // The order of the two folder options does not matter, and an empty home is refused only when
    // --default-folder has to use it. An empty folder means the current directory, while an empty
    // value after --folder is refused. --version leaves the folder empty even when --folder came
    // before it.
    const Case cases[] = {
        {{}, "/home/ex", Action::Run, "", false},  // a terminal start: the current directory
        {{"-platform", "offscreen"}, "/home/ex", Action::Run, "", false},  // Qt's own
        {{"--folder", "/data/room1"}, "/home/ex", Action::Run, "/data/room1", false},
        {{"--default-folder"}, "/home/ex", Action::Run, "/home/ex/Tarvix2", true},
        {{"--default-folder", "--folder", "/r"}, "/home/ex", Action::Run, "/r", false},
        {{"--folder", "/r", "--default-folder"}, "/home/ex", Action::Run, "/r", false},
        {{"--folder", "/r"}, "", Action::Run, "/r", false},
        {{"--folder"}, "/home/ex", Action::Refuse, "", false},
        {{"--folder", ""}, "/home/ex", Action::Refuse, "", false},
        {{"--default-folder"}, "", Action::Refuse, "", false},
        {{"--folder", "/r", "--version"}, "/home/ex", Action::ShowVersion, "", false},
        {{"--help"}, "/home/ex", Action::ShowUsage, "", false},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments) shown += a + " ";
        SCOPED_TRACE(shown + "HOME=" + c.home);
        const CommandLine line = readCommandLine(c.arguments, c.home);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.folder, c.folder);
        EXPECT_EQ(line.makeFolder, c.make);
        // The fault text is present exactly when the action is Refuse, so a caller can rely on
        // having a message to show.
        EXPECT_EQ(line.fault.empty(), c.action != Action::Refuse);
    }
}
