#pragma once
#include <string>
#include <vector>

namespace tarvix {

// Where the program's own files (the tag module, the help page) lie,
// relative to the folder of its executable. In a build folder they lie
// beside the executable; installed as a package (/usr/bin/tarvix2) the tag
// module is in ../lib/tarvix2 and the help page in ../share/tarvix2. The
// folder beside the executable comes first, so a build folder never takes
// an installed copy.

// The places of the tag module, in the order they are tried.
std::vector<std::string> tagModulePlaces(const std::string& executableFolder);

// The folder that holds `helpPage` (a path relative to it, named by the
// window's Help command) as installed with the program: the first place
// that holds it, else the executable's folder (where Help then finds
// nothing and says so).
std::string installedHelpFolder(const std::string& executableFolder, const std::string& helpPage);

}  // namespace tarvix
