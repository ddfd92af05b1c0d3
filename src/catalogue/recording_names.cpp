#include "catalogue/recording_names.h"

#include <cctype>
#include <cfloat>
#include <cstdio>
#include <filesystem>

#include "config/config_store.h"
#include "config/program_folder.h"
#include "util/text.h"

namespace tarvix {
namespace {

constexpr const char* kNameFormat = "%08d%04d%02d%02d%02d%02d%02d.wmv";
constexpr const char* kLabelFormat = "%08d %04d-%02d-%02d %02d:%02d";
constexpr const char* kNoId = "00000000";
constexpr std::size_t kIdDigits = 8;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads up to `width` digits at `pos`. False (and `pos` unchanged) when there
// is no digit there.
bool readDigits(std::string_view text, std::size_t& pos, std::size_t width, int& value) {
    std::size_t end = pos;
    int v = 0;
    while (end < text.size() && end - pos < width && isDigit(text[end])) {
        v = v * 10 + (text[end] - '0');
        ++end;
    }
    if (end == pos) return false;
    value = v;
    pos = end;
    return true;
}

// The seven numeric fields of a name in order; returns how many were read.
int readNameFields(std::string_view name, RecordingName& f, std::size_t& pos) {
    int* fields[] = {&f.id, &f.year, &f.month, &f.day, &f.hour, &f.minute, &f.second};
    constexpr std::size_t widths[] = {8, 4, 2, 2, 2, 2, 2};
    int read = 0;
    for (int i = 0; i < 7; ++i) {
        if (!readDigits(name, pos, widths[i], *fields[i])) break;
        ++read;
    }
    return read;
}

std::string formatName(int id, int year, int month, int day, int hour, int minute, int second) {
    char buf[64];
    std::snprintf(buf, sizeof buf, kNameFormat, id, year, month, day, hour, minute, second);
    return buf;
}

bool isId(int id) {
    return id >= 0 && id <= kMaxId;
}

// A NUL byte ends a path for the system: the file checked or written would
// not be the one named, so no path with one is ever handed out.
bool hasNul(std::string_view path) {
    return path.find('\0') != std::string_view::npos;
}

// True when a file name at least as long as a recording name ends `path`, so
// that the fixed positions counted from the end lie inside the name.
bool nameHoldsFixedFields(std::string_view path) {
    return fileNameOf(path).size() >= kRecordingNameLength;
}

// True when something (a file, a folder, even a dangling link) has this path.
// A path that cannot be checked is an error: guessing "free" could overwrite
// a file, guessing "taken" forever would never end.
bool pathTaken(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        throw TrimNameError("cannot check " + path + ": " + ec.message());
    }
    return std::filesystem::exists(status);
}

}  // namespace

std::string eightDigitId(int id) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08d", id);
    return buf;
}

std::string pathInFolder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

std::string recordingFolder(std::string_view saveFolder, std::string_view programFolder) {
    std::string folder(saveFolder);
    if (folder.empty()) return pathInFolder(programFolder, kRecordingFolderName);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string recordingFolder(const ConfigStore& settings, const ProgramFolder& programFolder) {
    return recordingFolder(settings.text(kKeySaveFolder), programFolder.get());
}

std::string makeRecordingPath(std::string_view folder, int id, const std::tm& t) {
    const int year = t.tm_year + 1900;
    const bool timeFits = year >= 0 && year <= 9999 && t.tm_mon >= 0 && t.tm_mon <= 11 &&
                          t.tm_mday >= 1 && t.tm_mday <= 31 && t.tm_hour >= 0 && t.tm_hour <= 23 &&
                          t.tm_min >= 0 && t.tm_min <= 59 && t.tm_sec >= 0 && t.tm_sec <= 60;
    if (!isId(id) || !timeFits) return {};
    std::string path = pathInFolder(
        folder, formatName(id, year, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec));
    if (path.size() > kMaxPathBytes || hasNul(path)) return {};
    return path;
}

std::string fileNameOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

int parseRecordingName(std::string_view name, RecordingName* out, std::string* label) {
    if (name.size() < 5 || name.size() > kMaxNameBytes || contains(name, "/")) return -1;
    RecordingName f;
    std::size_t pos = 0;
    if (readNameFields(name, f, pos) == 7) {
        // Like a "%s" scan: blanks skipped, then up to the next blank.
        while (pos < name.size() && std::isspace(static_cast<unsigned char>(name[pos]))) ++pos;
        std::size_t end = pos;
        while (end < name.size() && !std::isspace(static_cast<unsigned char>(name[end]))) ++end;
        f.rest = std::string(name.substr(pos, end - pos));
    }
    if (label) {
        char buf[64];
        std::snprintf(buf, sizeof buf, kLabelFormat, f.id, f.year, f.month, f.day, f.hour,
                      f.minute);
        *label = buf;
    }
    if (out) *out = f;
    return f.id;
}

int idOfName(std::string_view name) {
    int id = 0;
    std::size_t pos = 0;
    readDigits(name, pos, kIdDigits, id);
    return id;
}

bool isReferenceName(std::string_view pathOrName) {
    return pathOrName.size() >= kIdFromEnd && pathOrName[pathOrName.size() - kIdFromEnd] == '9';
}

std::optional<std::string> referenceCopyPath(std::string_view path) {
    if (path.size() > kMaxPathBytes || hasNul(path) || !nameHoldsFixedFields(path)) {
        return std::nullopt;
    }
    if (!contains(path, ".avi") && !contains(path, ".wmv")) return std::nullopt;
    if (path[path.size() - kYearFromEnd] != '2') return std::nullopt;
    std::string copy(path);
    copy.replace(copy.size() - kIdFromEnd, kIdDigits, eightDigitId(kReferenceCopyId));
    return copy;
}

std::string pathWithId(std::string_view path, int newId) {
    if (!isId(newId) || hasNul(path) || !nameHoldsFixedFields(path)) return {};
    std::string out(path);
    out.replace(out.size() - kIdFromEnd, kIdDigits, eightDigitId(newId));
    return out;
}

std::string trimmedCopyPath(std::string_view path, int offsetSeconds) {
    const std::string name = fileNameOf(path);
    if (path.size() > kMaxPathBytes || name.size() > kMaxNameBytes ||
        name.size() < kRecordingNameLength || hasNul(path)) {
        throw TrimNameError("not a recording name: " + name);
    }
    RecordingName f;
    std::size_t pos = 0;
    std::size_t yearPos = path.size() - kYearFromEnd;
    int year = 0;
    if (readNameFields(name, f, pos) != 7 || !readDigits(path, yearPos, 4, year) ||
        yearPos != path.size() - kYearFromEnd + 4) {
        throw TrimNameError("not a recording name: " + name);
    }
    if (year < 1970 || f.month < 1 || f.month > 12 || f.day < 1 || f.day > 31 || f.hour > 23 ||
        f.minute > 59 || f.second > 59) {
        throw TrimNameError("the start time of " + name + " is out of range");
    }

    std::tm start{};
    start.tm_year = year - 1900;
    start.tm_mon = f.month - 1;
    start.tm_mday = f.day;
    start.tm_hour = f.hour;
    start.tm_min = f.minute;
    start.tm_sec = f.second;
    start.tm_isdst = -1;  // the system decides whether daylight saving applies
    std::time_t t = std::mktime(&start);
    if (t == static_cast<std::time_t>(-1)) {
        throw TrimNameError("the start time of " + name + " cannot be converted");
    }
    if (offsetSeconds == 0) {
        t += 1;
    } else if (offsetSeconds > 0) {
        t += offsetSeconds;
    }

    const std::string folder(path.substr(0, path.size() - name.size()));
    // Every step takes a name that did not exist; a folder would need this
    // many copies of one recording within a day to make the bound matter.
    constexpr int kMaxSteps = 86400;
    for (int step = 0; step < kMaxSteps; ++step, ++t) {
        std::tm local{};
        if (!localtime_r(&t, &local) || local.tm_year + 1900 > 9999) {
            throw TrimNameError("the trimmed start time cannot be converted");
        }
        std::string candidate =
            folder + formatName(f.id, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                local.tm_hour, local.tm_min, local.tm_sec);
        if (candidate.size() > kMaxPathBytes) {
            throw TrimNameError("the trimmed copy's path is too long");
        }
        if (!pathTaken(candidate)) return candidate;
    }
    throw TrimNameError("no free name for the trimmed copy of " + name);
}

std::string lengthText(float seconds) {
    // 2^31 as a float: the largest whole-second count the text is made for.
    constexpr float kLimit = 2147483648.0f;
    if (!(seconds >= 0.0f) || !(seconds < kLimit)) return kUnknownLengthText;
    char buf[32];
    if (seconds == 0.0f) {
        std::snprintf(buf, sizeof buf, " %02ds", 1);
    } else if (seconds >= 60.0f) {
        const long whole = static_cast<long>(seconds);
        std::snprintf(buf, sizeof buf, "%ldm%02lds", whole / 60, whole % 60);
    } else {
        std::snprintf(buf, sizeof buf, " %02ds", static_cast<int>(seconds));
    }
    return buf;
}

std::string lengthTextOf(double frameCount, double fps) {
    // Both are converted to float first, as the length is measured in single
    // precision; values a float cannot hold count as unreadable.
    if (!(frameCount >= 0.0 && frameCount <= FLT_MAX) || !(fps > 0.0 && fps <= FLT_MAX)) {
        return kUnknownLengthText;
    }
    const float rate = static_cast<float>(fps);
    if (!(rate > 0.0f)) return kUnknownLengthText;
    return lengthText(static_cast<float>(frameCount) / rate);
}

std::string rememberId(std::string_view history, std::string_view id) {
    if (contains(id, kNoId) || id.size() != kIdDigits) return std::string(history);
    for (char c : id) {
        if (!isDigit(c)) return std::string(history);
    }
    // Whole entries are compared, so an ID never matches part of another.
    std::string result(id);
    std::size_t start = 0;
    while (start <= history.size()) {
        std::size_t comma = history.find(',', start);
        if (comma == std::string_view::npos) comma = history.size();
        const std::string_view entry = history.substr(start, comma - start);
        if (entry != id && !(entry.empty() && comma == history.size())) {
            result += ',';
            result += entry;
        }
        start = comma + 1;
    }
    return cutUtf8(result, kIdHistoryMaxBytes);
}

}  // namespace tarvix
