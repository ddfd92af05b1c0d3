#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarvix {

inline constexpr const char* kCatalogueFileName = "Tarvix2list.txt";
inline constexpr std::string_view kFieldSeparator = "<tvx>";
// The limit of a field that the program itself puts into the catalogue.
inline constexpr std::size_t kMaxFieldBytes = 299;
inline constexpr const char* kUnmeasuredLength = "0";

// One recording in the catalogue: one line of the catalogue file and one row
// of the all list.
struct CatalogueRow {
    std::string id;       // eight digits
    std::string takenAt;  // "YYYY-MM-DD hh:mm"
    std::string length;   // "0" until measured, then a length text
    std::string memo;
    std::string path;

    bool operator==(const CatalogueRow&) const = default;

    // Column 0..4 in the order of the file and of the all list.
    const std::string& field(int column) const;
    std::string& field(int column);
};

// The columns of a row, in the order of the file and of the all list. An
// enum without a scope: a column is also the index `field` takes.
enum CatalogueColumn : int {
    kIdColumn = 0,
    kTakenAtColumn = 1,
    kLengthColumn = 2,
    kMemoColumn = 3,
    kPathColumn = 4,
};
inline constexpr int kCatalogueColumnCount = 5;

// "%s<tvx>%s<tvx>%s<tvx>%s<tvx>%s" followed by CR LF.
std::string catalogueLine(const CatalogueRow& row);

// A row's fields as views into the line they were read from.
struct CatalogueRowView {
    std::string_view id, takenAt, length, memo, path;

    std::string_view field(int column) const;
    CatalogueRow copy() const;
};

// A line (without its line end) read back as a row. A line holding the
// separator at least once is a row: it is split at the first four separators
// (so the path keeps any further ones) and missing trailing fields are empty.
// A line without any separator is not a row.
std::optional<CatalogueRow> parseCatalogueLine(std::string_view line);
// The same, the fields left in the line.
std::optional<CatalogueRowView> parseCatalogueLineView(std::string_view line);

// True when `text` can be stored as a field and read back unchanged: no line
// break, no separator, at most 299 bytes.
bool isStorableField(std::string_view text);

// `text` made storable: line breaks become blanks, separators are taken out,
// and the result is cut to 299 bytes without splitting a character.
std::string toStorableField(std::string_view text);

}  // namespace tarvix
