/*
 * Converts between a catalogue row and its line of text. Parsing first makes views into the line,
 * and copy turns them into strings that outlive it. toStorableField prepares a text so that it
 * comes back from such a line unchanged, and isStorableField tests for the same rules.
 */
#include "catalogue/catalogue_row.h"

#include "util/text.h"

namespace tarvix {

const std::string& CatalogueRow::field(int column) const {
    switch (column) {
        case 0:
            return id;
        case 1:
            return takenAt;
        case 2:
            return length;
        case 3:
            return memo;
        // Any column outside 0 to 3 gives the path, so a wrong column number goes unnoticed here.
        default:
            return path;
    }
}

std::string& CatalogueRow::field(int column) {
    // Casting const away is allowed because this overload is called on a row that is not const.
    return const_cast<std::string&>(static_cast<const CatalogueRow&>(*this).field(column));
}

std::string catalogueLine(const CatalogueRow& row) {
    std::string line;
    line.reserve(row.id.size() + row.takenAt.size() + row.length.size() + row.memo.size() +
                 row.path.size() + 4 * kFieldSeparator.size() + 2);
    for (int column = 0; column < kCatalogueColumnCount; ++column) {
        if (column > 0) line += kFieldSeparator;
        line += row.field(column);
    }
    line += "\r\n";
    return line;
}

std::string_view CatalogueRowView::field(int column) const {
    switch (column) {
        case 0:
            return id;
        case 1:
            return takenAt;
        case 2:
            return length;
        case 3:
            return memo;
        default:
            return path;
    }
}

CatalogueRow CatalogueRowView::copy() const {
    // The order must follow the members of CatalogueRow, as the values are matched by position.
    return {std::string(id), std::string(takenAt), std::string(length), std::string(memo),
            std::string(path)};
}

std::optional<CatalogueRowView> parseCatalogueLineView(std::string_view line) {
    if (!contains(line, kFieldSeparator)) return std::nullopt;
    std::string_view fields[kCatalogueColumnCount];
    int column = 0;
    // "a<tvx>b" stops at column 1 with "b" as the rest. With six parts the loop ends at column 4,
    // and the path becomes "e<tvx>f".
    for (; column < kCatalogueColumnCount - 1; ++column) {
        const std::size_t at = line.find(kFieldSeparator);
        if (at == std::string_view::npos) break;
        fields[column] = line.substr(0, at);
        line.remove_prefix(at + kFieldSeparator.size());
    }
    // The rest of the line is the field after the last separator found;
    // the fields after it stay empty.
    fields[column] = line;
    return CatalogueRowView{fields[0], fields[1], fields[2], fields[3], fields[4]};
}

std::optional<CatalogueRow> parseCatalogueLine(std::string_view line) {
    const std::optional<CatalogueRowView> view = parseCatalogueLineView(line);
    if (!view) return std::nullopt;
    return view->copy();
}

bool isStorableField(std::string_view text) {
    return text.size() <= kMaxFieldBytes && !contains(text, kFieldSeparator) &&
           text.find_first_of("\r\n") == std::string_view::npos;
}

std::string toStorableField(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    // The search starts from the front each time because an erase can join a new separator:
    // "<t<tvx>vx>" becomes "<tvx>", which the next round removes.
    for (std::size_t at; (at = out.find(kFieldSeparator)) != std::string::npos;) {
        out.erase(at, kFieldSeparator.size());
    }
    // Cutting comes last, so removed separators do not use up the limit, and a shortened text
    // cannot gain a new separator.
    return cutUtf8(out, kMaxFieldBytes);
}

}  // namespace tarvix
