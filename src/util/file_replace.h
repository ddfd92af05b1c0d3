#pragma once
#include <sys/stat.h>

#include <string>

namespace tarvix {

// What became of a replacement.
enum class ReplaceOutcome {
    Replaced,  // `path` now names the replacement; the file it named is gone
    PathGone,  // nothing is at `path` any more (deleted or renamed away)
    // Another file is at `path` (renamed over it): it stays there, and the
    // replacement stays at its own name.
    PathChanged,
    Failed,  // the rename failed (errno says why); both names as they were
    // The exchange worked, the file that came back was not the one meant,
    // and putting it back failed: that other file is now at the
    // replacement's name and must not be removed.
    ForeignFileAtReplacement,
};

struct ReplaceResult {
    ReplaceOutcome outcome = ReplaceOutcome::Failed;
    int error = 0;  // errno of a failure
};

// Renames `replacement` over `path` only while `path` still names the file
// open as `original` (the same device and inode), the file the replacement
// was made from: another program may rename another file over it, or delete
// it, while the replacement is made, and that file must neither be
// destroyed nor a deleted one brought back. `original` must have been open
// all along: an open file keeps its inode number, which a deleted one gives
// to the next new file.
//
// The two names are exchanged atomically (renameat2 RENAME_EXCHANGE) and the
// file that came back to `replacement` is checked: the one meant is then
// removed, any other is exchanged back. On a filesystem without the
// exchange, `path` is checked just before a plain rename.
ReplaceResult replaceIfStillSame(const std::string& replacement, const std::string& path,
                                 int original);

}  // namespace tarvix
