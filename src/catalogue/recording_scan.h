#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "util/diagnostics_log.h"

namespace tarvix {

// True for the name of a recording as the scan counts it: exactly 26 bytes,
// holding ".avi" or ".wmv" anywhere.
bool isRecordingFileName(std::string_view name);

// Every recording file in `folder` and its subfolders, as full paths spelled
// folder + '/' + name (pathInFolder, the recorder's own spelling).
//
// Depth first, in the order the file system lists each folder: a subfolder
// is scanned when it is met, before the next entry of its parent. A
// recording is an entry with a recording's name (isRecordingFileName) that is
// a regular file or a link to one; folders, dangling links, pipes and
// devices named like recordings are not (a pipe would hang the video
// reader). Links to folders are followed, but no folder is scanned twice
// (known by device and inode), so a link loop ends and a folder reached
// through two links lists its files once. A folder that cannot be opened
// is skipped and reported to `log`; a listing that fails half way keeps the
// entries read before the failure and is reported as well. Throws nothing
// but std::bad_alloc; holds at most one folder open at a time, however deep
// the tree.
std::vector<std::string> findRecordingFiles(const std::string& folder,
                                            DiagnosticsLog& log = nullLog());

// The files of `files` that no all-list row names, oldest start time first
// (from the name; equal times keep their order in `files`), so that adding
// them one by one at the top of the all list puts the newest on top.
//
// A row names a file when its path is the same text, or, failing that, when
// both paths lead to the same file (device and inode): a recording listed
// as "./gazou/x" or through a linked folder is not listed a second time. Of
// several paths to one unlisted file only the first is given.
std::vector<std::string> recordingsWithoutRow(const Catalogue& catalogue,
                                              const std::vector<std::string>& files);

}  // namespace tarvix
