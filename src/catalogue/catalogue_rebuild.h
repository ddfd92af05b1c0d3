#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/catalogue_row.h"
#include "catalogue/length_probe.h"
#include "catalogue/memo_tags.h"
#include "util/diagnostics_log.h"

namespace tarvix {

// True when `folder` itself (not its subfolders) holds an entry that is not
// a folder and whose name contains ".avi" or ".wmv": the sign that a
// catalogue can be made from it.
bool hasRecordings(const std::string& folder);

// A recording whose memo tag could not be read (its memo stays empty).
struct TagReadFault {
    std::string path;
    std::string message;  // memoTagMessage of the read
};

struct RebuildResult {
    bool scanFinished = false;       // false: stopped before the end, nothing written
    bool written = false;            // the new catalogue replaced the old file
    int recordings = 0;              // rows in the new catalogue
    std::vector<CatalogueRow> rows;  // in the order found (the file's order)
    std::vector<TagReadFault> tagFaults;
};

// Makes a recording whole before it is measured (the repair of a file a
// crash cut); the rebuild lists what it leaves.
using RecordingMender = std::function<void(const std::string& path)>;

// The scan of rebuildCatalogue without the write: the rows of the new
// catalogue (scanFinished false when `stopRequested` ended it early).
// `mend`, when given, sees each recording before it is measured.
RebuildResult scanForCatalogue(const std::string& recordingFolder, LengthProbe& lengths,
                               MemoTags& tags, std::atomic<int>& count,
                               const std::function<bool()>& stopRequested,
                               DiagnosticsLog& log = nullLog(), const RecordingMender& mend = {});

// Replaces `catalogueFile` atomically with the rows of a finished scan;
// false (the old file untouched) for an unfinished scan or a failed write.
bool writeRebuiltCatalogue(const std::string& catalogueFile, const RebuildResult& scan,
                           DiagnosticsLog& log = nullLog());

// Makes the catalogue file `catalogueFile` again from the recordings in
// `recordingFolder` and below (findRecordingFiles, so the adoption at start
// and the rebuild agree on what a recording is): one row per recording in
// the order found, ID and start time from the name, the length through
// `lengths` (a file that does not open gets the unmeasurable length text),
// the memo through `tags`.
//
// The rows are collected first and the file is replaced atomically only
// after the whole scan: a crash, a stop or a failed write leaves the old
// catalogue exactly as it was. `count` is raised after each recording (the
// dialog's progress). `stopRequested` is asked between recordings.
RebuildResult rebuildCatalogue(const std::string& recordingFolder, const std::string& catalogueFile,
                               LengthProbe& lengths, MemoTags& tags, std::atomic<int>& count,
                               const std::function<bool()>& stopRequested,
                               DiagnosticsLog& log = nullLog());

// The progress line under the rebuild dialog's message: "---> : 0012" while
// the scan runs, "done : 0012" once it has ended.
std::string rebuildProgressText(int count, bool finished);

// One message for every tag that could not be read in a rebuild ("" when
// there were none): how many, why, and the first few files, so that a
// folder of unreadable tags does not flood the examiner.
std::string tagFaultsMessage(const std::vector<TagReadFault>& faults);

}  // namespace tarvix
