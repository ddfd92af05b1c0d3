#pragma once
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/length_probe.h"
#include "util/diagnostics_log.h"

namespace tarvix {

// What the adoption at start did.
struct AdoptionReport {
    int adopted = 0;   // recordings that got a row
    int repaired = 0;  // of them, files a crash had cut, made whole first
    int leftOut = 0;   // files named like recordings that hold no frame or do not open
};

// Gives a row to every recording in `folder` and its subfolders that the
// catalogue does not list: the recording a crash or a power cut stopped
// before it got its row, or one whose row could not be written. A file the
// crash left without its index and length is repaired first (a verified
// copy replaces it, see repairRecording), so that it plays in Review and
// shows its real length; a file that cannot be repaired is listed as it is.
// Files that hold no frame at all (a recording cut before its first second)
// are left where they are, unlisted, and reported to `log` -- nothing is
// ever deleted here. The oldest recording is adopted first, so the newest
// ends on top of the whole list.
// Repairs `path` when a crash cut it (it holds frames but no index or
// length); true when a repair replaced it. Anything else is left as it is.
bool repairIfCut(const std::string& path, DiagnosticsLog& log);

AdoptionReport adoptRecordingsWithoutRow(Catalogue& catalogue, const std::string& folder,
                                         LengthProbe& lengthProbe, DiagnosticsLog& log);

}  // namespace tarvix
