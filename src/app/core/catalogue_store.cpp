#include "app/core/catalogue_store.h"

namespace tarvix {

int CatalogueStore::load() {
    catalogue_.setFilePath(programFolder_.get() + "/" + kCatalogueFileName);
    return catalogue_.loadCatalogue();
}

bool CatalogueStore::save() {
    return catalogue_.saveCatalogue();
}

void CatalogueStore::addRecordingRow(const std::string& path, const std::string& memo) {
    catalogue_.addRecordingRow(path, memo);
}

void CatalogueStore::fillIdList(int id) {
    catalogue_.fillIdList(id);
}

void CatalogueStore::fillLengths() {
    catalogue_.fillLengths(lengthProbe_);
}

void CatalogueStore::removeAllRows() {
    catalogue_.removeAllRows();
}

int CatalogueStore::rowCount() const {
    return catalogue_.allList().rowCount();
}

std::string CatalogueStore::rowPath(CatalogueListKind list, int row) const {
    const TableList* table = nullptr;
    int pathColumn = 1;  // the hidden column of the ID and reference lists
    switch (list) {
        case CatalogueListKind::All:
            table = &catalogue_.allList();
            pathColumn = kCatalogueColumnCount - 1;
            break;
        case CatalogueListKind::Id:
            table = &catalogue_.idList();
            break;
        case CatalogueListKind::Reference:
            table = &catalogue_.referenceList();
            break;
    }
    if (row < 0 || row >= table->rowCount()) return {};
    return table->cell(row, pathColumn);
}

}  // namespace tarvix
