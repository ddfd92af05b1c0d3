#pragma once
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <memory>

#include "catalogue/list_observer.h"

class QTreeView;

namespace tarvix {

class Catalogue;

// The model's answer whether a cell is cut at its start (true) or its end.
inline constexpr int kCutAtStartRole = Qt::UserRole + 1;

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
// mode for a whole view would cut either the paths or the memos wrongly.
class CutCellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// A click on a heading of the all-list view sorts the catalogue by that
// column (the catalogue keeps the direction of each column).
void sortOnHeadingClick(QTreeView& allListView, Catalogue& catalogue);

}  // namespace tarvix
