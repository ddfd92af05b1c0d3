#include "app/ui/catalogue_views.h"

#include <QHeaderView>
#include <QItemSelectionModel>

namespace tarvix {
namespace {

// Each cell cut at its own end; a row that goes takes the selection with it.
// Left alone, a view moves the selection to the next row while the removal
// runs: that row is drawn selected although nothing was shown for it, and a
// click on it changes nothing. Cleared here, before the view hears of the
// removal, nothing is selected until the examiner picks a row.
void attach(QTreeView* view, CatalogueListModel& model) {
    view->setModel(&model);
    view->setItemDelegate(new CutCellDelegate(view));
    QObject::connect(&model, &CatalogueListModel::rowsAboutToGo, view, [view](int first, int last) {
        QItemSelectionModel* selection = view->selectionModel();
        const auto goes = [&](int row) { return row >= first && row <= last; };
        bool selectedRowGoes = goes(selection->currentIndex().row());
        for (const QModelIndex& index : selection->selectedRows()) {
            selectedRowGoes = selectedRowGoes || goes(index.row());
        }
        if (selectedRowGoes) selection->clear();
    });
}

}  // namespace

QTreeView* createCatalogueListView(QWidget* window, const char* name) {
    auto* view = new QTreeView(window);
    view->setObjectName(name);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    // Every row as high as the first: the view never asks a million rows
    // for their size, so a reset or a scroll costs the rows in view only.
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Where a cut cell loses its text is the catalogue's choice, per
    // column (CatalogueViews gives each list its cutting delegate).
    view->header()->setStretchLastSection(false);  // widths go back to key 13 as they are
    view->header()->setMinimumSectionSize(0);
    // The selected row stays visible while another control has the focus.
    QPalette palette = view->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    view->setPalette(palette);
    return view;
}

CatalogueViews::CatalogueViews(const ProgramFolder& programFolder, LengthProbe& lengthProbe,
                               QTreeView* allList, QTreeView* idList, QTreeView* referenceList)
    : CatalogueStore(programFolder, lengthProbe),
      idView_(idList),
      all_(catalogue().allList()),
      ids_(catalogue().idList()),
      references_(catalogue().referenceList()),
      headingSort_(*allList, catalogue()) {
    attach(allList, all_);
    attach(idList, ids_);
    attach(referenceList, references_);
}

void CatalogueViews::selectLastIdRow() {
    const int rows = ids_.rowCount();
    if (rows == 0) return;
    const QModelIndex last = ids_.index(rows - 1, 0);
    idView_->setCurrentIndex(last);
    idView_->scrollTo(last);
}

}  // namespace tarvix
