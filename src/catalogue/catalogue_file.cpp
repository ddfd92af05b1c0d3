#include "catalogue/catalogue_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "util/text_lines.h"

namespace tarvix {
namespace {

// A row written by the program (an eight-digit ID, a date, a length and a
// full path) takes more than this.
constexpr std::size_t kFewestBytesOfARow = 64;

}  // namespace

CatalogueFileContent parseCatalogueText(std::string_view text) {
    CatalogueFileContent content;
    // Room for every row at once: growing a vector of a million rows step by
    // step copies it again and again and holds the old and the new copy.
    // The cap keeps a hostile file of empty lines from reserving many times
    // its size (more rows still fit, by growing).
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    content.rows.reserve(std::min(lines, text.size() / kFewestBytesOfARow));
    while (!text.empty()) {
        const std::string_view line = takeLine(text);
        ++content.lineCount;
        if (auto row = parseCatalogueLine(line)) {
            content.rows.push_back(std::move(*row));
        } else if (!line.empty()) {
            content.keptLines.emplace_back(line);
        }
    }
    return content;
}

std::optional<CatalogueFileContent> readCatalogueFile(const std::string& path) {
    // Plain reads so that every failure shows (a folder at the path, an I/O
    // error); a stream would end quietly and look like an empty catalogue.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string text;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return parseCatalogueText(text);
}

std::string catalogueFileText(const std::vector<std::string>& keptLines,
                              const std::vector<CatalogueRow>& rowsInFileOrder) {
    std::string text;
    std::size_t size = 0;
    for (const auto& line : keptLines) size += line.size() + 2;
    for (const auto& row : rowsInFileOrder) {
        size += row.id.size() + row.takenAt.size() + row.length.size() + row.memo.size() +
                row.path.size() + 22;
    }
    text.reserve(size);
    for (const auto& line : keptLines) {
        text += line;
        text += "\r\n";
    }
    for (const auto& row : rowsInFileOrder) text += catalogueLine(row);
    return text;
}

}  // namespace tarvix
