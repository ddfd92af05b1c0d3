#include "app/core/program_version.h"

namespace tarvix {

// TARVIX_VERSION is given to this file alone, so a new version rebuilds one
// file.
const char* programVersion() {
    return TARVIX_VERSION;
}

}  // namespace tarvix
