/*
 * Turns the executable's folder into an ordered pair of candidate folders, beside it and under the
 * prefix, which both lookups share. The module lookup returns both candidates unchecked, while the
 * help lookup tests the disk.
 */
#include "platform/linux/installed_files.h"

#include <filesystem>

#include "platform/linux/tag_module_memo_tags.h"

namespace tarvix {
namespace {

namespace fs = std::filesystem;

// The executable's folder, then the folder under the installation prefix
// (`prefixFolder` below <prefix>, the executable being in <prefix>/bin).
std::vector<fs::path> places(const std::string& executableFolder, const char* prefixFolder) {
    const fs::path beside(executableFolder);
    // Normalising works on the text alone, without reading the disk: "/usr/bin" with "lib/tarvix2"
    // gives "/usr/lib/tarvix2".
    return {beside, (beside / ".." / prefixFolder).lexically_normal()};
}

}  // namespace

std::vector<std::string> tagModulePlaces(const std::string& executableFolder) {
    std::vector<std::string> result;
    for (const fs::path& folder : places(executableFolder, "lib/tarvix2")) {
        result.push_back((folder / kTagModuleFileName).string());
    }
    return result;
}

std::string installedHelpFolder(const std::string& executableFolder, const std::string& helpPage) {
    for (const fs::path& folder : places(executableFolder, "share/tarvix2")) {
        std::error_code ec;
        // The error code keeps an unreadable folder from throwing; it counts as not holding the
        // page.
        if (fs::is_regular_file(folder / helpPage, ec)) return folder.string();
    }
    return executableFolder;
}

}  // namespace tarvix
