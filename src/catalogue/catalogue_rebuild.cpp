/*
 * Builds a new catalogue from the recordings found in a folder and words the outcome for the user.
 * scanForCatalogue turns paths into rows through rowFor and gathers tag faults beside them,
 * writeRebuiltCatalogue puts the result on disk, and rebuildCatalogue runs the two in that order.
 * The field scanFinished links them: it stays false after a stop, and the write then refuses the
 * partial rows. hasRecordings is a separate, cheaper check that ends at the first match.
 */
#include "catalogue/catalogue_rebuild.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_row.h"
#include "catalogue/recording_names.h"
#include "catalogue/recording_scan.h"
#include "util/atomic_file.h"
#include "util/text.h"

namespace tarvix {
namespace {

// Files named in the one message about unreadable tags; the rest are counted.
constexpr std::size_t kNamedTagFaults = 5;

CatalogueRow rowFor(const std::string& path, LengthProbe& lengths, MemoTags& tags,
                    std::vector<TagReadFault>& faults) {
    CatalogueRow row;
    std::string label;
    // The size test guards assign(label, 9), which throws for a shorter label. The first 8
    // characters become the ID, the one at index 8 is dropped and the rest is the start time. A
    // name that fails the test still gets a row, with both fields empty.
    if (parseRecordingName(fileNameOf(path), nullptr, &label) >= 0 && label.size() >= 9) {
        row.id.assign(label, 0, 8);
        row.takenAt.assign(label, 9);
    }
    const VideoLength length = lengths.probe(path);
    row.length = lengthTextOf(length.frameCount, length.fps);
    const MemoTagResult memo = tags.readMemo(path);
    if (memo.ok()) {
        // A tag may hold line breaks or the separator, which would break up the row's line in the
        // file.
        row.memo = toStorableField(memo.memo);
    } else {
        faults.push_back({path, memoTagMessage(memo)});
    }
    // The path is not cut to kMaxFieldBytes, since it must go on naming the file. A separator in
    // it is kept on reading because the path is the last field.
    row.path = path;
    return row;
}

}  // namespace

bool hasRecordings(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!contains(name, ".avi") && !contains(name, ".wmv")) continue;
        if (entry->d_type == DT_DIR) continue;
        // Some file systems report no type, and a link is reported as a link, so stat follows it
        // to the target: a link to a folder is skipped. If stat fails, the entry counts as a
        // recording.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info {};
            const std::string path = pathInFolder(folder, name);
            if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
        }
        found = true;
        break;
    }
    ::closedir(dir);
    return found;
}

RebuildResult scanForCatalogue(const std::string& recordingFolder, LengthProbe& lengths,
                               MemoTags& tags, std::atomic<int>& count,
                               const std::function<bool()>& stopRequested, DiagnosticsLog& log,
                               const RecordingMender& mend) {
    RebuildResult result;
    count = 0;
    for (const std::string& path : findRecordingFiles(recordingFolder, log)) {
        if (stopRequested()) {
            log.warn("rebuild", "catalogue rebuild stopped after " +
                                    std::to_string(result.rows.size()) +
                                    " recordings; the old catalogue is kept");
            // The rows gathered so far are returned, but scanFinished is still false and
            // recordings still 0.
            return result;
        }
        // A line break would end the row's line early, and the next load would see two lines.
        if (path.find_first_of("\r\n") != std::string::npos) {
            log.warn("rebuild",
                     "catalogue rebuild: a path with a line break cannot be listed: " + path);
            continue;
        }
        // Comes before rowFor so that length and memo are read from the mended file. An empty
        // function tests false and is skipped.
        if (mend) mend(path);
        result.rows.push_back(rowFor(path, lengths, tags, result.tagFaults));
        // Raised once the row is in place; skipped paths are not counted, so the number matches
        // result.rows.size().
        ++count;
    }
    result.scanFinished = true;
    result.recordings = static_cast<int>(result.rows.size());
    return result;
}

bool writeRebuiltCatalogue(const std::string& catalogueFile, const RebuildResult& scan,
                           DiagnosticsLog& log) {
    if (!scan.scanFinished) return false;
    // No kept lines are passed, so the new file holds the rows of the scan and nothing else.
    if (writeFileAtomically(catalogueFile, catalogueFileText({}, scan.rows))) {
        log.info("rebuild", "catalogue rebuilt: " + std::to_string(scan.rows.size()) +
                                " recordings written to " + catalogueFile);
        return true;
    }
    log.error("rebuild", "catalogue rebuild: cannot write " + catalogueFile);
    return false;
}

RebuildResult rebuildCatalogue(const std::string& recordingFolder, const std::string& catalogueFile,
                               LengthProbe& lengths, MemoTags& tags, std::atomic<int>& count,
                               const std::function<bool()>& stopRequested, DiagnosticsLog& log) {
    RebuildResult result =
        scanForCatalogue(recordingFolder, lengths, tags, count, stopRequested, log);
    result.written = writeRebuiltCatalogue(catalogueFile, result, log);
    return result;
}

std::string rebuildProgressText(int count, bool finished) {
    char text[32];
    // The 4 is a least width, not a limit: 12345 is printed whole, and 32 bytes have room for
    // that.
    std::snprintf(text, sizeof text, finished ? "done : %04d" : "---> : %04d", count);
    return text;
}

std::string tagFaultsMessage(const std::vector<TagReadFault>& faults) {
    if (faults.empty()) return "";
    // Equal messages are counted together, and the map lists them in sorted order.
    std::map<std::string, int> reasons;
    for (const TagReadFault& fault : faults) ++reasons[fault.message];
    std::string text = "The memo could not be read from " + std::to_string(faults.size()) +
                       " recording(s); they are listed with an empty memo.\n";
    for (const auto& [reason, n] : reasons) text += reason + " : " + std::to_string(n) + "\n";
    // With 7 faults, five paths are named and the last line reads "... and 2 more"; with exactly 5
    // that line is left out.
    for (std::size_t i = 0; i < faults.size() && i < kNamedTagFaults; ++i)
        text += "\n" + faults[i].path;
    if (faults.size() > kNamedTagFaults)
        text += "\n... and " + std::to_string(faults.size() - kNamedTagFaults) + " more";
    return text;
}

}  // namespace tarvix
