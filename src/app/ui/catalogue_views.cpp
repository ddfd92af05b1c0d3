#include "app/ui/catalogue_views.h"

#include "app/core/program_folder.h"

namespace tarvix {

CatalogueViews::CatalogueViews(QTreeView* allList, QTreeView* idList, QTreeView* referenceList)
    : idView_(idList),
      catalogue_(std::string()),
      all_(catalogue_.allList()),
      ids_(catalogue_.idList()),
      references_(catalogue_.referenceList()) {
    allList->setModel(&all_);
    idList->setModel(&ids_);
    referenceList->setModel(&references_);
    sortOnHeadingClick(*allList, catalogue_);
}

int CatalogueViews::load() {
    catalogue_.setFilePath(programFolder() + "/" + kCatalogueFileName);
    return catalogue_.loadCatalogue();
}

bool CatalogueViews::save() {
    return catalogue_.saveCatalogue();
}

void CatalogueViews::addRecordingRow(const std::string& path, const std::string& memo) {
    catalogue_.addRecordingRow(path, memo);
}

void CatalogueViews::fillIdList(int id) {
    catalogue_.fillIdList(id);
}

void CatalogueViews::fillLengths() {
    catalogue_.fillLengths(lengthProbe_);
}

int CatalogueViews::rowCount() const {
    return catalogue_.allList().rowCount();
}

void CatalogueViews::selectLastIdRow() {
    const int rows = ids_.rowCount();
    if (rows == 0) return;
    const QModelIndex last = ids_.index(rows - 1, 0);
    idView_->setCurrentIndex(last);
    idView_->scrollTo(last);
}

}  // namespace tarvix
