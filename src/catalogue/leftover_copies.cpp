#include "catalogue/leftover_copies.h"

#include <filesystem>

#include "catalogue/recording_scan.h"

namespace tarvix {
namespace {

constexpr std::string_view kTagsSuffix = ".tags";
constexpr std::string_view kCopySuffix = ".copy";

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

bool isLeftoverWorkingFileName(std::string_view name) {
    if (name.empty() || name.front() != '.') return false;
    name.remove_prefix(1);
    if (!endsWith(name, kTagsSuffix) && !endsWith(name, kCopySuffix)) return false;
    name.remove_suffix(kTagsSuffix.size());  // both suffixes are five bytes
    return isRecordingFileName(name);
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
        if (!entry.is_regular_file(typeError) || entry.is_symlink(typeError)) continue;
        if (!isLeftoverWorkingFileName(entry.path().filename().string())) continue;
        const std::string path = entry.path().string();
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
    if (ec && ec != std::errc::no_such_file_or_directory) {
        log.warn("leftover", "looking for working files a crash left in " + folder +
                                 " stopped: " + ec.message());
    }
    return removed;
}

}  // namespace tarvix
