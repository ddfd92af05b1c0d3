#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_row.h"
#include "catalogue/list_observer.h"
#include "catalogue/row_store.h"

namespace tarvix {

// The all list: every catalogue row, the top row first.
//
// Rows are stored in file order (the bottom row first) so that the frequent
// changes are cheap: a new recording goes to the top (an append here), and
// load and save walk the storage front to back.
class AllList : public TableList {
  public:
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    int columnCount() const override { return kCatalogueColumnCount; }
    std::string cell(int row, int column) const override {
        std::string room;
        return std::string(rows_.field(storageIndex(row), column, room));
    }
    std::string heading(int column) const override;
    bool rightAligned(int column) const override { return column == kLengthColumn; }
    bool cutAtStart(int column) const override { return column == kPathColumn; }
    // The date loses what says least first (takenAtShorterForms), so that
    // two recordings of one hour stay apart by their minutes.
    std::vector<std::string> shorterForms(int column, std::string_view text) const override;

    // A copy of one row.
    CatalogueRow at(int row) const { return rows_[storageIndex(row)]; }
    const RowStore& rowsInFileOrder() const { return rows_; }

    // The first row (from the top) whose path contains `path`; -1 for none
    // and for an empty `path`.
    int findPath(std::string_view path) const;

    // Counts the changes: a sort made on a copy of the rows takes the list's
    // place only if the list is still the one it was copied from.
    std::uint64_t version() const { return version_; }

    void replaceAll(RowStore rowsInFileOrder);
    void insertTop(CatalogueRow row);
    void remove(int row);
    void setCell(int row, int column, std::string text);
    // The rows of a copy made at `version`, put in another order; false,
    // and nothing changes, when the list has changed since.
    bool replaceOrder(RowStore reordered, std::uint64_t madeAt);

  private:
    std::size_t storageIndex(int row) const {
        return rows_.size() - 1 - static_cast<std::size_t>(row);
    }
    RowStore rows_;
    std::uint64_t version_ = 0;
};

// Shorter forms of a start time "YYYY-MM-DD hh:mm", for a narrow column:
// without the century ("21-04-02 10:23"), then without the year ("04-02
// 10:23"). The whole list spans years, yet its neighbouring rows share
// their century and mostly their year, while two recordings of one hour
// differ only in their minutes. None for a text of another shape.
std::vector<std::string> takenAtShorterForms(std::string_view takenAt);

// The ID list: the recordings of one ID, start time shown, path hidden.
class IdList : public TableList {
  public:
    struct Row {
        std::string takenAt;
        std::string path;
    };
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    int columnCount() const override { return 2; }
    std::string cell(int row, int column) const override {
        return column == 0 ? rows_[row].takenAt : rows_[row].path;
    }
    std::string heading(int column) const override;
    // One patient's recordings, mostly of the same days: the time of day is
    // what tells two rows apart, so a date cut here loses its year first.
    bool cutAtStart(int) const override { return true; }

    // The ID of the heading; nothing is shown before the first fill.
    bool filled() const { return filled_; }
    int id() const { return id_; }

    // Rebuilds the list for `id` from the all list (oldest first).
    void fill(int id, const AllList& all);
    // Removes the first row whose path contains `path`.
    void removePath(std::string_view path);

  private:
    std::vector<Row> rows_;
    int id_ = 0;
    bool filled_ = false;
};

// The reference list: memos of the reference recordings, path hidden.
//
// One row in ten of a clinic's catalogue is a reference: the rows filled
// from the all list share its compact store's text (see RowStore::subset),
// they are not copies; memos and rows added later are kept here whole.
class ReferenceList : public TableList {
  public:
    struct Row {
        std::string memo;
        std::string path;
    };
    int columnCount() const override { return 2; }
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    std::string cell(int row, int column) const override {
        std::string room;
        return std::string(rows_.field(static_cast<std::size_t>(row),
                                       column == 0 ? kMemoColumn : kPathColumn, room));
    }
    std::string heading(int column) const override;
    bool cutAtStart(int column) const override { return column == 1; }

    // The reference rows of the all list, in its order.
    void fillFrom(const AllList& all);
    void append(Row row);
    int findPath(std::string_view path) const;
    void removePath(std::string_view path);
    void setMemo(int row, std::string memo);

  private:
    RowStore rows_;  // memo and path in the columns of the all list
};

}  // namespace tarvix
