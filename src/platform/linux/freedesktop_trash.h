#pragma once
#include "platform/core/trash.h"

namespace tarvix {

// The freedesktop.org trash of the user (QFile::moveToTrash), checked: the
// file must have left its place and arrived in a trash "files" folder.
class FreedesktopTrash : public Trash {
  public:
    bool moveToTrash(const std::string& path) override;
};

}  // namespace tarvix
