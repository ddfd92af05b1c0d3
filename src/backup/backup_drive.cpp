/*
 * Tells file systems apart by the device number that stat reports for a folder.
 */
#include "backup/backup_drive.h"

#include <sys/stat.h>

namespace tarvix {

std::optional<std::uint64_t> fileSystemOf(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_dev);
}

bool onSameFileSystem(const std::string& a, const std::string& b) {
    const std::optional<std::uint64_t> first = fileSystemOf(a);
    // Without the test of `first`, two folders that both fail stat would compare equal.
    return first && first == fileSystemOf(b);
}

}  // namespace tarvix
