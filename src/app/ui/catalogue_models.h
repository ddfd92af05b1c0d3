#pragma once
#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <memory>
#include <optional>

#include "catalogue/catalogue.h"
#include "catalogue/list_observer.h"
#include "util/worker_thread.h"

class QTimer;

namespace tarvix {

// The model's answer whether a cell is cut at its start (true) or its end.
inline constexpr int kCutAtStartRole = Qt::UserRole + 1;
// The cell's shorter forms, longest first (a QStringList, maybe empty).
inline constexpr int kShorterFormsRole = Qt::UserRole + 2;

// One of the three catalogue lists as a Qt table model. The list stays the
// owner of the rows; this adapter only forwards its change notices, so a
// view over 100,000 rows draws only what it shows.
class CatalogueListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit CatalogueListModel(TableList& list, QObject* parent = nullptr);
    ~CatalogueListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  signals:
    // Rows first..last are about to go; sent before the views hear of it,
    // so a view can let go of its selection there instead of moving it on.
    void rowsAboutToGo(int first, int last);

  private:
    class Forwarder;
    TableList& list_;
    std::unique_ptr<Forwarder> forwarder_;
};

// Draws each cell cut where the model says (kCutAtStartRole): one elide
// mode for a whole view would cut either the paths or the memos wrongly. A
// cell too wide for its column shows the first of its shorter forms
// (kShorterFormsRole) that fits, before anything is cut.
class CutCellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// A click on a heading of the all-list view sorts the catalogue by that
// column (the catalogue keeps the direction of each column).
//
// A list of up to `inlineRowLimit` rows sorts at once. A longer one is
// sorted on a worker, so that a million rows never hold the window: the
// list stays as it was, with a busy cursor over it, until the sorted rows
// take its place. A click meanwhile replaces the sort under way; a list
// changed meanwhile (a recording added, a memo, a delete) is sorted again
// as it now is, so a click is never lost and never undoes a change.
class HeadingClickSort : public QObject {
  public:
    // Sorting 20,000 rows takes a few milliseconds: not worth a worker.
    static constexpr int kInlineRowLimit = 20'000;

    HeadingClickSort(QTableView& allListView, Catalogue& catalogue,
                     int inlineRowLimit = kInlineRowLimit);
    ~HeadingClickSort() override;

    // True from a click sorted on the worker until its rows are shown.
    bool sorting() const { return running_ != nullptr; }

  private:
    void click(int column);
    void run(Catalogue::SortJob job);
    void takeSorted();

    QPointer<QTableView> view_;  // gone first where the window outlives the catalogue
    Catalogue& catalogue_;
    const int inlineRowLimit_;
    QTimer* poll_;
    // The job on the worker; the worker fills it and only then ends.
    std::shared_ptr<Catalogue::SortJob> running_;
    std::optional<Catalogue::SortJob> next_;  // a click while one runs
    // Last, so that it is joined before the rest goes.
    WorkerThread worker_;
};

}  // namespace tarvix
