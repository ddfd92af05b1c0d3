/*
 * Searches and changes the catalogue's three lists and tells their observers. The all list keeps
 * its rows in file order, so a shown row is turned into a storage index at each access; the ID and
 * reference lists are filled by filtering that storage. Inserts and removals are announced before
 * and after the rows change, a changed cell only after, and a new set of rows goes in through
 * resetWith. Every change of the all list also raises its version, by which a sort made on a copy
 * finds out that it is stale.
 */
#include "catalogue/catalogue_lists.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "catalogue/recording_names.h"
#include "util/text.h"

namespace tarvix {
namespace {

constexpr std::array<const char*, kCatalogueColumnCount> kAllListHeadings = {
    "ID", "撮影日時", "時間", "メモ情報", "ファイルパス"};

// The first row whose `path` member contains `path`; an empty path matches
// nothing (a plain substring test would match every row).
template <typename Rows>
int firstRowContaining(const Rows& rows, std::string_view path) {
    if (path.empty()) return -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Part of a path is enough for a match, and the lowest matching row wins.
        if (contains(rows[i].path, path)) return static_cast<int>(i);
    }
    return -1;
}

// The first of `rows` (in the order `storageOf` walks them) whose path
// contains `path`; -1 for none and for an empty `path`.
template <typename StorageOf>
int firstPathContaining(const RowStore& rows, std::string_view path, StorageOf storageOf) {
    if (path.empty()) return -1;
    std::string room;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (contains(rows.field(storageOf(row), kPathColumn, room), path))
            return static_cast<int>(row);
    }
    return -1;
}

}  // namespace

std::vector<std::string> takenAtShorterForms(std::string_view t) {
    const auto digitsAt = [t](std::initializer_list<std::size_t> at) {
        return std::all_of(at.begin(), at.end(),
                           [t](std::size_t i) { return t[i] >= '0' && t[i] <= '9'; });
    };
    // The length is tested first, so that no index below reads past the end of a shorter text.
    // Only the shape counts: "2021-99-99 99:99" passes too.
    const bool startTime = t.size() == 16 && digitsAt({0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15}) &&
                           t[4] == '-' && t[7] == '-' && t[10] == ' ' && t[13] == ':';
    if (!startTime) return {};
    return {std::string(t.substr(2)), std::string(t.substr(5))};
}

std::vector<std::string> AllList::shorterForms(int column, std::string_view text) const {
    return column == kTakenAtColumn ? takenAtShorterForms(text) : std::vector<std::string>{};
}

std::string AllList::heading(int column) const {
    return kAllListHeadings.at(column);
}

int AllList::findPath(std::string_view path) const {
    // With three rows the walk reads storage 2, 1, 0, and a hit in storage 2 is returned as shown
    // row 0.
    return firstPathContaining(
        rows_, path, [this](std::size_t row) { return storageIndex(static_cast<int>(row)); });
}

void AllList::replaceAll(RowStore rowsInFileOrder) {
    ++version_;
    resetWith([&] { rows_ = std::move(rowsInFileOrder); });
}

void AllList::insertTop(CatalogueRow row) {
    ++version_;
    notify([](ListObserver& o) { o.rowsAboutToBeInserted(0, 0); });
    // The top row is the last one in storage, so an append puts the row there and every other
    // row's shown number grows by one.
    rows_.append(std::move(row));
    notify([](ListObserver& o) { o.rowsInserted(); });
}

void AllList::remove(int row) {
    ++version_;
    notify([row](ListObserver& o) { o.rowsAboutToBeRemoved(row, row); });
    // Of five rows, shown row 1 is storage 3. The index depends on the size, so it is taken before
    // the erase; `row` must exist, as the unsigned subtraction would wrap.
    rows_.erase(storageIndex(row));
    notify([](ListObserver& o) { o.rowsRemoved(); });
}

void AllList::setCell(int row, int column, std::string text) {
    ++version_;
    rows_.setField(storageIndex(row), column, std::move(text));
    notify([row, column](ListObserver& o) { o.cellChanged(row, column); });
}

bool AllList::replaceOrder(RowStore reordered, std::uint64_t madeAt) {
    // A copy made at version 7 is taken only while the list is at 7. Taking it moves the list to
    // 8, so a second result from version 7 is refused.
    if (madeAt != version_) return false;
    ++version_;
    resetWith([&] { rows_ = std::move(reordered); });
    return true;
}

std::string IdList::heading(int column) const {
    if (column != 0) return {};
    if (!filled_) return "ID";
    char text[32];
    // ID 42 gives "ID : 00000042". A longer number is printed whole and still fits, as an int
    // takes at most 11 characters.
    std::snprintf(text, sizeof text, "ID : %08d", id_);
    return text;
}

void IdList::fill(int id, const AllList& allRows) {
    const std::string idDigits = eightDigitId(id);
    // The all list is walked from the top and each match goes to the top of
    // this list, so this list is the all list's file order, filtered.
    std::vector<Row> rows;
    const RowStore& all = allRows.rowsInFileOrder();
    std::string room;
    for (std::size_t row = 0; row < all.size(); ++row) {
        if (contains(all.field(row, 0, room), idDigits)) {
            rows.push_back({std::string(all.field(row, 1, room)),
                            std::string(all.field(row, kPathColumn, room))});
        }
    }
    // Set before the notice, because an observer may ask for the heading at once and heading()
    // reads both.
    id_ = id;
    filled_ = true;
    notify([](ListObserver& o) { o.headingChanged(0); });
    resetWith([&] { rows_ = std::move(rows); });
}

void IdList::removePath(std::string_view path) {
    const int row = firstRowContaining(rows_, path);
    if (row < 0) return;
    notify([row](ListObserver& o) { o.rowsAboutToBeRemoved(row, row); });
    rows_.erase(rows_.begin() + row);
    notify([](ListObserver& o) { o.rowsRemoved(); });
}

std::string ReferenceList::heading(int column) const {
    return column == 0 ? "参照眼振" : "";
}

void ReferenceList::fillFrom(const AllList& all) {
    const RowStore& store = all.rowsInFileOrder();
    std::vector<std::size_t> references;
    std::string room;
    for (std::size_t i = store.size(); i-- > 0;) {  // from the top
        const std::string_view id = store.field(i, 0, room);
        // The ID's first character decides: "90000001" is taken, "09000001" is not. The empty test
        // comes first, as front() needs a character.
        if (!id.empty() && id.front() == '9') references.push_back(i);
    }
    RowStore rows = store.subset(references);
    resetWith([&] { rows_ = std::move(rows); });
}

void ReferenceList::append(Row row) {
    // The count before the append is the new row's index: this list is stored top row first,
    // unlike the all list.
    const int at = rowCount();
    CatalogueRow whole;
    whole.memo = std::move(row.memo);
    whole.path = std::move(row.path);
    notify([at](ListObserver& o) { o.rowsAboutToBeInserted(at, at); });
    rows_.append(std::move(whole));
    notify([](ListObserver& o) { o.rowsInserted(); });
}

int ReferenceList::findPath(std::string_view path) const {
    return firstPathContaining(rows_, path, [](std::size_t row) { return row; });
}

void ReferenceList::removePath(std::string_view path) {
    const int row = findPath(path);
    if (row < 0) return;
    notify([row](ListObserver& o) { o.rowsAboutToBeRemoved(row, row); });
    rows_.erase(static_cast<std::size_t>(row));
    notify([](ListObserver& o) { o.rowsRemoved(); });
}

void ReferenceList::setMemo(int row, std::string memo) {
    rows_.setField(static_cast<std::size_t>(row), kMemoColumn, std::move(memo));
    // The memo is shown in column 0 here, though it is stored under kMemoColumn.
    notify([row](ListObserver& o) { o.cellChanged(row, 0); });
}

}  // namespace tarvix
