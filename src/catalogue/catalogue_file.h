#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_row.h"
#include "catalogue/row_store.h"

namespace tarvix {

// What the catalogue file holds.
//
// Lines are read whole, however long, and may end in LF, CR LF or a lone CR
// (see takeLine), mixed in one file; a last line without a line end is a line
// too. A CR is never part of a field: the program stores no line break in a
// field, so a lone CR is a line end of a list made elsewhere, and the text on
// both sides of it comes back as two lines. Every other byte is kept as it is
// (invalid UTF-8 and NUL included), so nothing is cut and a save writes back
// what was read, each line ended by CR LF.
// A line with the separator is a row (see parseCatalogueLine). A line without
// it is not a row, but it is kept verbatim in `keptLines` and written back at
// the top of the file, so that no text a user had is lost by the next save.
// Empty lines hold nothing and are dropped.
struct CatalogueFileContent {
    RowStore rows;  // in file order (the all list shows them reversed)
    std::vector<std::string> keptLines;
    int lineCount = 0;     // every line read, rows or not
    bool stopped = false;  // the reading was stopped: nothing was read
};

// Asked now and then during a long read; true ends it (a termination signal).
using ReadStop = std::function<bool()>;

// Takes the text over: the rows keep their fields in its bytes.
CatalogueFileContent parseCatalogueText(TextBlock text, const ReadStop& stop = {});
// The same for a copy of `text`.
CatalogueFileContent parseCatalogueText(std::string_view text);

// Nothing when the file cannot be opened or read.
std::optional<CatalogueFileContent> readCatalogueFile(const std::string& path,
                                                      const ReadStop& stop = {});

// The file text: the kept lines first, then one line per row in file order
// (the reverse of the all list), every line ended by CR LF.
std::string catalogueFileText(const std::vector<std::string>& keptLines,
                              const RowStore& rowsInFileOrder);
// Replaces the file at `path` atomically with that text, made and written a
// piece at a time. False, and the old file stays, when anything failed.
bool writeCatalogueFile(const std::string& path, const std::vector<std::string>& keptLines,
                        const RowStore& rowsInFileOrder);
std::string catalogueFileText(const std::vector<std::string>& keptLines,
                              const std::vector<CatalogueRow>& rowsInFileOrder);

// Adds `line` (one row's line, with its CR LF) at the end of the existing file
// at `path`, made durable, in one write: a kill cannot cut a write of a
// regular file, and ext4 in its default (ordered) mode commits a longer size
// only after the data under it. False,
// and the file as it was, when there is no such file, when its last line has
// no line end (the row would join it), or when the write or the flush fails.
bool appendCatalogueLine(const std::string& path, std::string_view line);

}  // namespace tarvix
