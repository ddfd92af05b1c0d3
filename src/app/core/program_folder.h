#pragma once
#include <string>

namespace tarvix {

// The current directory when the main window initialised. The settings file,
// the catalogue and the default recording folder "gazou" live there.
std::string programFolder();
void setProgramFolder(const std::string& folder);
// Captures the current directory as the program folder (at most 300 bytes).
void captureProgramFolder();

}  // namespace tarvix
