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
        if (contains(rows[i].path, path)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

std::string AllList::heading(int column) const {
    return kAllListHeadings.at(column);
}

int AllList::findPath(std::string_view path) const {
    if (path.empty()) return -1;
    for (int row = 0; row < rowCount(); ++row) {
        if (contains(at(row).path, path)) return row;
    }
    return -1;
}

void AllList::replaceAll(std::vector<CatalogueRow> rowsInFileOrder) {
    resetWith([&] { rows_ = std::move(rowsInFileOrder); });
}

void AllList::insertTop(CatalogueRow row) {
    notify([](ListObserver& o) { o.rowsAboutToBeInserted(0, 0); });
    rows_.push_back(std::move(row));
    notify([](ListObserver& o) { o.rowsInserted(); });
}

void AllList::remove(int row) {
    notify([row](ListObserver& o) { o.rowsAboutToBeRemoved(row, row); });
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(storageIndex(row)));
    notify([](ListObserver& o) { o.rowsRemoved(); });
}

void AllList::setCell(int row, int column, std::string text) {
    rows_[storageIndex(row)].field(column) = std::move(text);
    notify([row, column](ListObserver& o) { o.cellChanged(row, column); });
}

void AllList::sortByColumn(int column, bool descending) {
    // Sort an index in display order, so that rows with equal texts keep the
    // order they were shown in, then move the rows once.
    const std::size_t n = rows_.size();
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = n - 1 - i;  // display order
    // std::string compares through char_traits<char>, which compares bytes as
    // unsigned values; a text that is the beginning of another comes first.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const std::string& ta = rows_[a].field(column);
        const std::string& tb = rows_[b].field(column);
        return descending ? tb.compare(ta) < 0 : ta.compare(tb) < 0;
    });
    std::vector<CatalogueRow> sorted;
    sorted.reserve(n);
    for (std::size_t i = n; i-- > 0;) sorted.push_back(std::move(rows_[order[i]]));
    resetWith([&] { rows_ = std::move(sorted); });
}

std::string IdList::heading(int column) const {
    if (column != 0) return {};
    if (!filled_) return "ID";
    char text[32];
    std::snprintf(text, sizeof text, "ID : %08d", id_);
    return text;
}

void IdList::fill(int id, const AllList& all) {
    const std::string idDigits = eightDigitId(id);
    // The all list is walked from the top and each match goes to the top of
    // this list, so this list is the all list's file order, filtered.
    std::vector<Row> rows;
    for (const CatalogueRow& row : all.rowsInFileOrder()) {
        if (contains(row.id, idDigits)) rows.push_back({row.takenAt, row.path});
    }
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
    std::vector<Row> rows;
    for (int row = 0; row < all.rowCount(); ++row) {
        const CatalogueRow& r = all.at(row);
        if (!r.id.empty() && r.id.front() == '9') rows.push_back({r.memo, r.path});
    }
    resetWith([&] { rows_ = std::move(rows); });
}

void ReferenceList::append(Row row) {
    const int at = rowCount();
    notify([at](ListObserver& o) { o.rowsAboutToBeInserted(at, at); });
    rows_.push_back(std::move(row));
    notify([](ListObserver& o) { o.rowsInserted(); });
}

int ReferenceList::findPath(std::string_view path) const {
    return firstRowContaining(rows_, path);
}

void ReferenceList::removePath(std::string_view path) {
    const int row = findPath(path);
    if (row < 0) return;
    notify([row](ListObserver& o) { o.rowsAboutToBeRemoved(row, row); });
    rows_.erase(rows_.begin() + row);
    notify([](ListObserver& o) { o.rowsRemoved(); });
}

void ReferenceList::setMemo(int row, std::string memo) {
    rows_[row].memo = std::move(memo);
    notify([row](ListObserver& o) { o.cellChanged(row, 0); });
}

}  // namespace tarvix
