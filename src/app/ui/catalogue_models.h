#pragma once
#include <QAbstractTableModel>
#include <memory>
#include <vector>

#include "catalogue/list_observer.h"

class QTreeView;

namespace tarvix {

class Catalogue;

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

private:
    class Forwarder;
    TableList& list_;
    std::unique_ptr<Forwarder> forwarder_;
};

// Sets a view up as a report-style list over `model`: single full-row
// selection shown also without focus, no tree decoration, uniform rows (fast
// for long lists), the given column widths. A width of 0 hides the column.
void setUpCatalogueView(QTreeView& view, CatalogueListModel& model, const std::vector<int>& widths);

// A click on a heading of the all-list view sorts the catalogue by that
// column (the catalogue keeps the direction of each column).
void sortOnHeadingClick(QTreeView& allListView, Catalogue& catalogue);

}  // namespace tarvix
