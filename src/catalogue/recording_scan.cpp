#include "catalogue/recording_scan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "catalogue/recording_names.h"
#include "util/text.h"

namespace tarvix {
namespace {

// What identifies a file or folder whatever path leads to it.
using FileId = std::pair<dev_t, ino_t>;

struct Entry {
    std::string name;
    unsigned char type;  // d_type; DT_UNKNOWN where the file system does not say
};

struct ListedFolder {
    std::string path;
    std::vector<Entry> entries;
    std::size_t next = 0;
};

void report(DiagnosticsLog& log, const std::string& what, const std::string& path, int error) {
    log.warn("scan", "recording scan: " + what + " " + path + ": " + std::strerror(error));
}

// Lists `path` unless it was scanned already in this scan. The folder is
// closed again before its entries are looked at, so a deep tree never runs
// out of file handles.
bool listFolder(const std::string& path, std::set<FileId>& scanned, ListedFolder& out,
                DiagnosticsLog& log) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) {
        report(log, "cannot read folder", path, errno);
        return false;
    }
    struct stat info {};
    if (::fstat(::dirfd(dir), &info) != 0) {
        report(log, "cannot read folder", path, errno);
        ::closedir(dir);
        return false;
    }
    if (!scanned.insert({info.st_dev, info.st_ino}).second) {
        log.info("scan", "recording scan: " + path + " leads to a folder already scanned, skipped");
        ::closedir(dir);
        return false;
    }
    out.path = path;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            if (errno != 0) report(log, "listing broke off in", path, errno);
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        out.entries.push_back({std::string(name), entry->d_type});
    }
    ::closedir(dir);
    return true;
}

enum class Kind { Folder, File, Other };

// Links are followed; what cannot be examined (a dangling link) is Other.
Kind kindOf(const std::string& path, unsigned char type) {
    if (type == DT_DIR) return Kind::Folder;
    if (type == DT_REG) return Kind::File;
    if (type != DT_LNK && type != DT_UNKNOWN) return Kind::Other;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return Kind::Other;
    if (S_ISDIR(info.st_mode)) return Kind::Folder;
    return S_ISREG(info.st_mode) ? Kind::File : Kind::Other;
}

std::tuple<int, int, int, int, int, int> startTimeOf(const std::string& path) {
    RecordingName name;
    parseRecordingName(fileNameOf(path), &name);
    return {name.year, name.month, name.day, name.hour, name.minute, name.second};
}

bool fileIdOf(const std::string& path, FileId& id) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    id = {info.st_dev, info.st_ino};
    return true;
}

}  // namespace

bool isRecordingFileName(std::string_view name) {
    return name.size() == kRecordingNameLength &&
           (contains(name, ".avi") || contains(name, ".wmv"));
}

std::vector<std::string> findRecordingFiles(const std::string& folder, DiagnosticsLog& log) {
    std::vector<std::string> found;
    std::set<FileId> scanned;
    // The folders being scanned, the innermost last: an explicit stack, so a
    // hostile depth cannot overflow the call stack.
    std::vector<ListedFolder> pending;
    auto enter = [&](const std::string& path) {
        ListedFolder next;
        if (listFolder(path, scanned, next, log)) pending.push_back(std::move(next));
    };
    enter(folder);
    while (!pending.empty()) {
        ListedFolder& current = pending.back();
        if (current.next == current.entries.size()) {
            pending.pop_back();
            continue;
        }
        const Entry& entry = current.entries[current.next++];
        const bool named = isRecordingFileName(entry.name);
        if (!named && entry.type != DT_DIR && entry.type != DT_LNK && entry.type != DT_UNKNOWN)
            continue;  // neither a recording nor a folder: no need to look closer
        std::string path = pathInFolder(current.path, entry.name);
        const Kind kind = kindOf(path, entry.type);
        if (kind == Kind::Folder) {
            enter(path);  // may grow `pending`: `current` and `entry` are not used after this
        } else if (kind == Kind::File && named) {
            found.push_back(std::move(path));
        }
    }
    return found;
}

std::vector<std::string> recordingsWithoutRow(const Catalogue& catalogue,
                                              const std::vector<std::string>& files) {
    const RowStore& rows = catalogue.allList().rowsInFileOrder();
    // The files are hashed, not the rows: with nothing new in the folder the
    // start costs one look-up per row and no table of a million paths.
    std::unordered_set<std::string_view> withoutRow(files.begin(), files.end());
    std::string room;
    for (std::size_t row = 0; row < rows.size() && !withoutRow.empty(); ++row) {
        withoutRow.erase(rows.field(row, kPathColumn, room));
    }
    std::vector<std::string> unlisted;
    for (const std::string& file : files) {
        if (withoutRow.contains(file)) unlisted.push_back(file);
    }
    if (!unlisted.empty()) {
        // Only now is every row's file looked up: normally all files have
        // rows and the catalogue is never walked on disk.
        std::set<FileId> listed;
        for (std::size_t row = 0; row < rows.size(); ++row) {
            FileId id;
            if (fileIdOf(std::string(rows.field(row, kPathColumn, room)), id)) listed.insert(id);
        }
        std::erase_if(unlisted, [&listed](const std::string& file) {
            FileId id;
            // A file that cannot be examined any more stays: adopting a row
            // for it is safer than hiding a recording.
            return fileIdOf(file, id) && !listed.insert(id).second;
        });
    }
    std::stable_sort(
        unlisted.begin(), unlisted.end(),
        [](const std::string& a, const std::string& b) { return startTimeOf(a) < startTimeOf(b); });
    return unlisted;
}

}  // namespace tarvix
