#pragma once
#include <string>

#include "platform/core/trash.h"
#include "util/diagnostics_log.h"

namespace tarvix {

// Moves a recording to the trash and its head track after it, so that a
// recording restored by hand finds its track beside it again. True when
// the recording is in the trash; a track that stays behind is logged.
bool trashRecording(Trash& trash, const std::string& path, DiagnosticsLog& log);

}  // namespace tarvix
