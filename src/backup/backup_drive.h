#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tarvix {

// The file system a folder lies on (its device number), nothing when the
// folder cannot be looked at. A backup drive that is unplugged or unmounted
// leaves its mount point behind as a plain folder of the system disk: the
// path still works, only the device number tells that it is no longer the
// drive the backup started on.
std::optional<std::uint64_t> fileSystemOf(const std::string& folder);

// Whether two folders lie on one file system. A backup there protects
// nothing against that disk failing. False when either cannot be looked at.
bool onSameFileSystem(const std::string& a, const std::string& b);

}  // namespace tarvix
