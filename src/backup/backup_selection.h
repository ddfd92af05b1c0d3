#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tarvix {

// The catalogue paths (all list, in display order) of the recordings whose
// start date begins with `prefixText` ("2020", "202012", "20201205"): the
// path must end in a recording's 26-byte name and the last 18 bytes (date,
// time, extension) must begin with the prefix. Every match is taken, however
// many; a path that appears twice is taken once.
std::vector<std::string> selectBackupFiles(const std::vector<std::string>& paths,
                                           std::string_view prefixText);

}  // namespace tarvix
