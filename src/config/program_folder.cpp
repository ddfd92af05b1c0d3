/*
 * Stores the working directory; a failed lookup stores an empty string.
 */
#include "config/program_folder.h"

#include <filesystem>

namespace tarvix {

void ProgramFolder::capture() {
    std::error_code ec;
    set(std::filesystem::current_path(ec).string());
}

}  // namespace tarvix
