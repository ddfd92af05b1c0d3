#include "catalogue/catalogue_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "util/atomic_file.h"

namespace tarvix {

CatalogueFileContent parseCatalogueText(TextBlock text, const ReadStop& stop) {
    CatalogueFileContent content;
    content.lineCount = content.rows.readText(
        std::move(text), [&](std::string_view line) { content.keptLines.emplace_back(line); },
        stop);
    if (content.lineCount < 0) {
        content = CatalogueFileContent{};
        content.stopped = true;
    }
    return content;
}

CatalogueFileContent parseCatalogueText(std::string_view text) {
    return parseCatalogueText(TextBlock(text));
}

std::optional<CatalogueFileContent> readCatalogueFile(const std::string& path,
                                                      const ReadStop& stop) {
    // Plain reads so that every failure shows (a folder at the path, an I/O
    // error); a stream would end quietly and look like an empty catalogue.
    // The bytes go straight into the block the rows will keep: no copy
    // through a small buffer. A file that grows meanwhile is read to its end;
    // memory that cannot be had is a failed read, like an I/O error.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    TextBlock text;
    struct stat info {};
    const std::size_t expected =
        ::fstat(fd, &info) == 0 && info.st_size > 0 ? std::size_t(info.st_size) : 0;
    bool ok = text.reserve(expected + 1);  // + 1: the end is seen without growing
    // Read in pieces, so that a stop is seen between them (a file on a slow
    // or hung disk, or one of gigabytes).
    constexpr std::size_t kPieceBytes = 16u << 20;
    bool stopped = false;
    while (ok) {
        if (stop && stop()) {
            stopped = true;
            break;
        }
        if (text.size() == text.capacity() && !text.reserve(2 * text.capacity())) {
            ok = false;
            break;
        }
        const ssize_t n = ::read(fd, text.data() + text.size(),
                                 std::min(kPieceBytes, text.capacity() - text.size()));
        if (n > 0) {
            text.resize(text.size() + static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ok = false;
        }
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    if (stopped) {
        CatalogueFileContent content;
        content.stopped = true;
        return content;
    }
    return parseCatalogueText(std::move(text), stop);
}

namespace {

// One line of the file: the fields `field(column)` joined by the separator.
template <typename Field>
void appendLine(std::string& text, Field field) {
    for (int column = 0; column < kCatalogueColumnCount; ++column) {
        if (column > 0) text += kFieldSeparator;
        text += field(column);
    }
    text += "\r\n";
}

// The file text of `rows` rows whose fields `field(row, column)` gives.
template <typename Field>
std::string fileText(const std::vector<std::string>& keptLines, std::size_t rows, Field field) {
    std::size_t size = 0;
    for (const auto& line : keptLines) size += line.size() + 2;
    for (std::size_t row = 0; row < rows; ++row) {
        for (int column = 0; column < kCatalogueColumnCount; ++column)
            size += field(row, column).size();
    }
    size += rows * (4 * kFieldSeparator.size() + 2);
    std::string text;
    text.reserve(size);
    for (const auto& line : keptLines) {
        text += line;
        text += "\r\n";
    }
    for (std::size_t row = 0; row < rows; ++row)
        appendLine(text, [&](int column) { return field(row, column); });
    return text;
}

}  // namespace

std::string catalogueFileText(const std::vector<std::string>& keptLines,
                              const RowStore& rowsInFileOrder) {
    std::string room;
    return fileText(keptLines, rowsInFileOrder.size(), [&](std::size_t row, int column) {
        return rowsInFileOrder.field(row, column, room);
    });
}

std::string catalogueFileText(const std::vector<std::string>& keptLines,
                              const std::vector<CatalogueRow>& rowsInFileOrder) {
    return fileText(keptLines, rowsInFileOrder.size(), [&](std::size_t row, int column) {
        return std::string_view(rowsInFileOrder[row].field(column));
    });
}

bool writeCatalogueFile(const std::string& path, const std::vector<std::string>& keptLines,
                        const RowStore& rowsInFileOrder) {
    // Pieces of about a megabyte: few writes, and little memory beside the rows.
    constexpr std::size_t kPieceBytes = 1 << 20;
    bool keptWritten = false;
    std::size_t row = 0;
    std::string room;
    return writeFileAtomicallyInPieces(path, [&](std::string& piece) {
        if (!keptWritten) {
            keptWritten = true;
            for (const auto& line : keptLines) {
                piece += line;
                piece += "\r\n";
            }
        }
        for (; row < rowsInFileOrder.size() && piece.size() < kPieceBytes; ++row) {
            appendLine(piece, [&](int column) { return rowsInFileOrder.field(row, column, room); });
        }
        return !piece.empty();
    });
}

bool appendCatalogueLine(const std::string& path, std::string_view line) {
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok && info.st_size > 0) {
        char last = 0;
        ok = ::pread(fd, &last, 1, info.st_size - 1) == 1 && (last == '\n' || last == '\r');
    }
    if (ok) {
        ssize_t n = -1;
        do {
            n = ::write(fd, line.data(), line.size());
        } while (n < 0 && errno == EINTR);
        ok = n == static_cast<ssize_t>(line.size()) && ::fdatasync(fd) == 0;
        // A part of the line, or a line the disk did not confirm, is taken
        // back: the file holds the row whole or not at all. Should that fail
        // too, the whole write that follows a failed append replaces the file.
        if (!ok && n > 0) (void)::ftruncate(fd, info.st_size);
    }
    if (::close(fd) != 0) ok = false;
    return ok;
}

}  // namespace tarvix
