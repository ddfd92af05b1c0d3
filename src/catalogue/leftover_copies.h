#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "util/diagnostics_log.h"

namespace tarvix {

// True for the name of a hidden working file the program makes beside a
// recording and renames over it (or to the copy's name) once it is
// complete: ".NAME.tags" (a memo being written into the recording NAME) or
// ".NAME.copy" (a copy to the reference list, or a save as, named NAME),
// NAME a recording's name (isRecordingFileName) or its head track's
// (the track is copied with the recording). A kill or a power cut in
// the middle leaves one: a whole recording's size, invisible to the
// examiner. Nothing else matches.
bool isLeftoverWorkingFileName(std::string_view name);

// Removes every such leftover in `folder` and its subfolders (regular files
// only, links neither followed nor removed) and logs each with its size; a
// removal that fails is logged too. Gives the paths removed.
//
// Removing is always the sound end: the recording is only replaced, and a
// copy only named, once the working file is complete and checked, so a
// leftover never holds the one copy of anything (a memo not yet in the
// file is not in the catalogue either).
std::vector<std::string> removeLeftoverWorkingFiles(const std::string& folder, DiagnosticsLog& log);

// The working file the file job's journal names (FileJob::setJournal: a
// save as may write into any folder) removed, when it is still there, is a
// regular file and has the working files' form (".NAME.copy" or
// ".NAME.tags"); then the journal goes. Logged like the above; true when a
// file was removed.
bool removeJournalledWorkingFile(const std::string& journal, DiagnosticsLog& log);

}  // namespace tarvix
