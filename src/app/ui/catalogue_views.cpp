#include "app/ui/catalogue_views.h"

namespace tarvix {
namespace {

// Each cell cut at its own end (paths at their start, see CutCellDelegate).
void attach(QTreeView* view, CatalogueListModel& model) {
    view->setModel(&model);
    view->setItemDelegate(new CutCellDelegate(view));
}

}  // namespace

CatalogueViews::CatalogueViews(const ProgramFolder& programFolder, LengthProbe& lengthProbe,
                               QTreeView* allList, QTreeView* idList, QTreeView* referenceList)
    : CatalogueStore(programFolder, lengthProbe),
      idView_(idList),
      all_(catalogue().allList()),
      ids_(catalogue().idList()),
      references_(catalogue().referenceList()) {
    attach(allList, all_);
    attach(idList, ids_);
    attach(referenceList, references_);
    sortOnHeadingClick(*allList, catalogue());
}

void CatalogueViews::selectLastIdRow() {
    const int rows = ids_.rowCount();
    if (rows == 0) return;
    const QModelIndex last = ids_.index(rows - 1, 0);
    idView_->setCurrentIndex(last);
    idView_->scrollTo(last);
}

}  // namespace tarvix
