#pragma once
#include <string>

namespace tarvix {

// Deletion to the desktop's trash, so a discarded recording can still be
// restored by hand.
class Trash {
  public:
    virtual ~Trash() = default;
    // True only when the file is now in the trash (and gone from `path`).
    virtual bool moveToTrash(const std::string& path) = 0;
};

}  // namespace tarvix
