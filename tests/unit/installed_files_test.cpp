// The installed help page is found from the executable's folder: beside it
// in a build folder, under ../share/tarvix2 when installed; beside wins.
// (The tag module's places: tag_module_test.)
#include "platform/linux/installed_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/core/edit_texts.h"
#include "test_folder.h"

namespace fs = std::filesystem;
using namespace tarvix;
using namespace tarvix::testing;

TEST(InstalledFilesTest, TheHelpPageIsTakenBesideTheExecutableThenFromTheInstalledLayout) {
    struct Case {
        const char* what;
        bool beside;
        bool installed;
        const char* expected;  // below the scratch folder
    };
    const Case cases[] = {
        {"build folder", true, false, "usr/bin"},
        {"installed", false, true, "usr/share/tarvix2"},
        {"both: the build folder's", true, true, "usr/bin"},
        {"none: the executable's folder, where Help says it has none", false, false, "usr/bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFolder folder("tarvix_installed_", false);
        const fs::path bin = folder.path() / "usr/bin";
        fs::create_directories(bin);
        for (const auto& [wanted, base] :
             {std::pair{c.beside, bin},
              std::pair{c.installed, folder.path() / "usr/share/tarvix2"}}) {
            if (!wanted) continue;
            fs::create_directories(base / "Tarvix2_Help");
            std::ofstream(base / kHelpPage) << "<html></html>";
        }
        EXPECT_EQ(installedHelpFolder(bin.string(), kHelpPage),
                  (folder.path() / c.expected).string());
    }
}
