#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tarvix {

enum class CopyOutcome {
    Copied,        // the copy is complete under the recording's name
    AlreadyThere,  // something of that name is in the folder: left alone
    Failed,        // nothing new under the recording's name; `reason` says why
    Stopped,       // a stop came during the copy: nothing new under the name
};

struct CopyResult {
    CopyOutcome outcome = CopyOutcome::Failed;
    std::string reason;
};

// The name a copy has in the backup folder while it is being written:
// hidden and not a recording's name, so neither the next backup nor a scan
// takes a half copy for a recording.
std::string partialCopyName(const std::string& fileName);

// Copies `source` into `folder` under its own file name, unless an entry of
// that name is there already (then nothing is touched). The bytes go to
// partialCopyName first, are synced to the disk, and only then is the copy
// renamed to the recording's name (never over an entry that appeared
// meanwhile). A failure at any step (missing folder, full disk, unplugged
// drive, unreadable source) or a stop removes the partial copy.
// `stopRequested` is asked between blocks of a few megabytes. With
// `folderFileSystem` given, a copy that finds itself created on another file
// system (the drive was unmounted under the backup) is removed and failed.
CopyResult copyIntoFolder(const std::string& source, const std::string& folder,
                          const std::function<bool()>& stopRequested,
                          std::optional<std::uint64_t> folderFileSystem = std::nullopt);

}  // namespace tarvix
