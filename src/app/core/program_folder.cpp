/*
 * Keeps one process-wide folder string behind a mutex, handing out copies so that no caller reads
 * it unlocked.
 */
#include "app/core/program_folder.h"

#include <filesystem>
#include <mutex>

namespace tarvix {
namespace {
std::mutex folderMutex;
std::string folderValue;
}  // namespace

std::string programFolder() {
    std::lock_guard lock(folderMutex);
    return folderValue;
}

void setProgramFolder(const std::string& folder) {
    std::lock_guard lock(folderMutex);
    folderValue = folder;
}

void captureProgramFolder() {
    std::error_code ec;
    // A failed lookup does not throw; it stores an empty folder.
    setProgramFolder(std::filesystem::current_path(ec).string());
}

}  // namespace tarvix
