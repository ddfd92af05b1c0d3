#include "catalogue/catalogue_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "util/atomic_file.h"

namespace tarvix {

CatalogueFileContent parseCatalogueText(std::string text) {
    CatalogueFileContent content;
    content.lineCount = content.rows.readText(
        std::move(text), [&](std::string_view line) { content.keptLines.emplace_back(line); });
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
    return parseCatalogueText(std::move(text));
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
    return fileText(keptLines, rowsInFileOrder.size(), [&](std::size_t row, int column) {
        return rowsInFileOrder.field(row, column);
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
    return writeFileAtomicallyInPieces(path, [&](std::string& piece) {
        if (!keptWritten) {
            keptWritten = true;
            for (const auto& line : keptLines) {
                piece += line;
                piece += "\r\n";
            }
        }
        for (; row < rowsInFileOrder.size() && piece.size() < kPieceBytes; ++row) {
            appendLine(piece, [&](int column) { return rowsInFileOrder.field(row, column); });
        }
        return !piece.empty();
    });
}

}  // namespace tarvix
