// Hostile catalogue files through the reader and the writer. Beyond "no
// crash, no undefined behaviour" it checks what the program relies on:
//
// - Lines are those of fuzz::referenceLines, all counted. A line holding the
//   separator "<tvx>" is a row; any other line that is not empty is kept as
//   text; empty lines hold nothing.
// - Well-formed row line: one holding the separator at least four times. A
//   save right after the load writes it back byte for byte, ended by CR LF,
//   and so every kept text line. A row line with fewer separators comes back
//   with the missing (empty) fields added and nothing else changed. The save
//   is exactly: the kept lines, then the rows, in file order.
// - No field holds a line break; the first four hold no separator.
// - load(save(load(x))) == load(x).
// - A text the program makes storable (toStorableField) is a sound cut to
//   299 bytes of the text with line breaks and separators taken out, and
//   comes back from the file unchanged in every field.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "catalogue/catalogue_file.h"
#include "catalogue/catalogue_row.h"
#include "fuzz_support.h"

namespace {

using namespace tarvix;

std::size_t separatorCount(std::string_view line) {
    std::size_t count = 0;
    for (std::size_t at = line.find(kFieldSeparator); at != std::string_view::npos;
         at = line.find(kFieldSeparator, at + kFieldSeparator.size())) {
        ++count;
    }
    return count;
}

bool sameContent(const CatalogueFileContent& a, const CatalogueFileContent& b) {
    return a.rows == b.rows && a.keptLines == b.keptLines;
}

void checkArbitraryFile(std::string_view text) {
    const CatalogueFileContent content = parseCatalogueText(std::string(text));
    const std::vector<std::string> lines = fuzz::referenceLines(text);
    check(content.lineCount == static_cast<int>(lines.size()));

    std::string keptText;
    std::string rowText;
    std::size_t keptCount = 0;
    std::size_t rowCount = 0;
    for (const std::string& line : lines) {
        const std::size_t separators = separatorCount(line);
        if (separators > 0) {
            rowText += line;
            for (std::size_t missing = separators; missing < 4; ++missing)
                rowText += kFieldSeparator;
            rowText += "\r\n";
            ++rowCount;
        } else if (!line.empty()) {
            check(keptCount < content.keptLines.size() && content.keptLines[keptCount] == line);
            keptText += line + "\r\n";
            ++keptCount;
        }
    }
    check(keptCount == content.keptLines.size() && rowCount == content.rows.size());

    std::string room;
    for (std::size_t row = 0; row < content.rows.size(); ++row) {
        for (int column = 0; column < kCatalogueColumnCount; ++column) {
            const std::string_view field = content.rows.field(row, column, room);
            check(field.find_first_of("\r\n") == std::string::npos);
            if (column < kCatalogueColumnCount - 1)
                check(field.find(kFieldSeparator) == std::string::npos);
        }
    }

    const std::string saved = catalogueFileText(content.keptLines, content.rows);
    check(saved == keptText + rowText);

    const CatalogueFileContent again = parseCatalogueText(saved);
    check(sameContent(again, content));
    check(again.lineCount == static_cast<int>(keptCount + rowCount));
}

void checkStorableFields(FuzzedDataProvider& in) {
    CatalogueRow row;
    for (int column = 0; column < kCatalogueColumnCount; ++column) {
        std::vector<unsigned> codePoints;
        const std::size_t count = in.ConsumeIntegralInRange<std::size_t>(0, 200);
        for (std::size_t k = 0; k < count && in.remaining_bytes() > 0; ++k)
            codePoints.push_back(in.ConsumeIntegral<unsigned>());
        const std::string original =
            in.ConsumeBool() ? fuzz::utf8Of(codePoints) : in.ConsumeRandomLengthString(800);
        const std::string storable = toStorableField(original);
        check(isStorableField(storable));

        // What the cut starts from: line breaks as blanks, separators out.
        std::string cleaned = original;
        for (char& c : cleaned) {
            if (c == '\r' || c == '\n') c = ' ';
        }
        for (std::size_t at; (at = cleaned.find(kFieldSeparator)) != std::string::npos;)
            cleaned.erase(at, kFieldSeparator.size());
        check(fuzz::isSoundCut(cleaned, storable, kMaxFieldBytes));
        row.field(column) = storable;
    }
    const CatalogueFileContent back = parseCatalogueText(catalogueLine(row));
    check(back.rows.size() == 1 && back.rows[0] == row && back.keptLines.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkArbitraryFile(std::string_view(reinterpret_cast<const char*>(data), size));
    FuzzedDataProvider fields(data, size);
    checkStorableFields(fields);
    return 0;
}
