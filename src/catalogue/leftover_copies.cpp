/*
 * Removes the hidden working files that an interrupted copy or memo write leaves behind. There are
 * two ways in: a walk through a folder tree, which takes only names built from a recording's or
 * its head track's, and a journal naming one file, for which the outer form of the name is enough.
 * Both delete regular files only, log the outcome, and report failures through error codes instead
 * of exceptions.
 */
#include "catalogue/leftover_copies.h"

#include <filesystem>
#include <fstream>

#include "catalogue/head_track.h"
#include "catalogue/recording_scan.h"

namespace tarvix {
namespace {

constexpr std::string_view kTagsSuffix = ".tags";
constexpr std::string_view kCopySuffix = ".copy";

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// ".NAME.copy" or ".NAME.tags", NAME anything.
bool hasWorkingFileForm(std::string_view name) {
    // The strict comparison demands at least one character between the dot and the suffix, so
    // ".copy" and ".tags" alone do not match.
    return name.size() > 1 + kTagsSuffix.size() && name.front() == '.' &&
           (endsWith(name, kTagsSuffix) || endsWith(name, kCopySuffix));
}

}  // namespace

bool isLeftoverWorkingFileName(std::string_view name) {
    if (!hasWorkingFileForm(name)) return false;
    name.remove_prefix(1);
    name.remove_suffix(kTagsSuffix.size());  // both suffixes are five bytes
    if (isRecordingFileName(name)) return true;
    // A recording's head track, copied with it.
    if (!isHeadTrackName(name)) return false;
    // headTrackPath dropped the recording's extension, so ".wmv" is put back to test the stem:
    // ".NAME.head.csv.copy" is judged as "NAME.wmv".
    name.remove_suffix(std::string_view(kHeadTrackSuffix).size());
    return isRecordingFileName(std::string(name) + ".wmv");
}

std::vector<std::string> removeLeftoverWorkingFiles(const std::string& folder,
                                                    DiagnosticsLog& log) {
    namespace fs = std::filesystem;
    std::vector<std::string> removed;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        std::error_code typeError;
        // is_regular_file follows links, so a link to a regular file passes it; the second test is
        // what keeps links out.
        if (!entry.is_regular_file(typeError) || entry.is_symlink(typeError)) continue;
        if (!isLeftoverWorkingFileName(entry.path().filename().string())) continue;
        const std::string path = entry.path().string();
        // Taken before the removal, since afterwards there is no file to measure; an unreadable
        // size is logged as 0 and does not stop the removal.
        const auto size = entry.file_size(typeError);
        std::error_code removeError;
        if (fs::remove(entry.path(), removeError)) {
            log.info("leftover", "removed a working file a crash left: " + path + ", " +
                                     std::to_string(typeError ? 0 : size) + " bytes");
            removed.push_back(path);
        } else {
            log.warn("leftover", "a working file a crash left could not be removed: " + path +
                                     ": " + removeError.message());
        }
    }
    // A folder that does not exist is no event worth logging. Any other error ends the walk early,
    // and the files removed so far are still returned.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        log.warn("leftover", "looking for working files a crash left in " + folder +
                                 " stopped: " + ec.message());
    }
    return removed;
}

bool removeJournalledWorkingFile(const std::string& journal, DiagnosticsLog& log) {
    namespace fs = std::filesystem;
    std::string path;
    {
        std::ifstream in(journal);
        if (!in) return false;
        std::getline(in, path);
    }
    bool removed = false;
    std::error_code ec;
    // symlink_status looks at the link itself, so a link standing at the named path is not a
    // regular file and is left alone.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (!path.empty() && fs::is_regular_file(status) &&
        hasWorkingFileForm(fs::path(path).filename().string())) {
        const auto size = fs::file_size(path, ec);
        if (fs::remove(path, ec)) {
            log.info("leftover", "removed a working file a crash left: " + path + ", " +
                                     std::to_string(ec ? 0 : size) + " bytes");
            removed = true;
        } else {
            log.warn("leftover", "a working file a crash left could not be removed: " + path +
                                     ": " + ec.message());
        }
    }
    // The journal is removed whatever became of the file it names, so a failed removal is logged
    // but not tried again from this journal.
    fs::remove(journal, ec);
    return removed;
}

}  // namespace tarvix
