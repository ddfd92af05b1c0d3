#include "backup/backup_selection.h"

#include <unordered_set>

#include "catalogue/recording_names.h"

namespace tarvix {
namespace {

// Date, time and extension at the end of a recording's name.
constexpr std::size_t kDateTail = 18;

}  // namespace

std::vector<std::string> selectBackupFiles(const std::vector<std::string>& paths,
                                           std::string_view prefixText) {
    std::vector<std::string> selected;
    std::unordered_set<std::string_view> taken;
    for (const std::string& path : paths) {
        // The copy takes the file's own name; a row whose name is not a
        // recording's would give a copy under a wrong or clashing name.
        if (fileNameOf(path).size() != kRecordingNameLength) continue;
        const std::string_view tail = std::string_view(path).substr(path.size() - kDateTail);
        if (!tail.starts_with(prefixText)) continue;
        if (taken.insert(path).second) selected.push_back(path);
    }
    return selected;
}

}  // namespace tarvix
