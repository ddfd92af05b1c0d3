#pragma once
#include <string>

#include "platform/core/trash.h"
#include "util/diagnostics_log.h"

namespace tarvix {

// The freedesktop.org trash of the user (QFile::moveToTrash), checked: the
// file must have left its place and arrived in a trash "files" folder. Each
// move is logged with its outcome (module "trash").
class FreedesktopTrash : public Trash {
  public:
    explicit FreedesktopTrash(DiagnosticsLog& log = nullLog()) : log_(log) {}
    bool moveToTrash(const std::string& path) override;

  private:
    // Empty when `path` is now in the trash (`where` then names its place),
    // otherwise why not.
    static std::string move(const std::string& path, std::string& where);

    DiagnosticsLog& log_;
};

}  // namespace tarvix
