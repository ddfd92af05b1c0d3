/*
 * Carries out the controller's catalogue steps on one Catalogue object, mostly by finding a
 * recording's row from its path and then reading or writing cells of that row. Row numbers are
 * looked up afresh in each call and not kept, because adding or removing rows shifts them. Loading
 * comes first, as it gives the catalogue its file path.
 */
#include "app/core/catalogue_store.h"

#include "catalogue/catalogue_row.h"
#include "catalogue/recording_names.h"

namespace tarvix {

// The program folder is asked at each load, so a changed folder counts from the next load on; save
// sets no path of its own.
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

// Starts from column 1 and changes it just for the whole list. A further list kind needs its own
// case here, or the table pointer stays null.
std::string CatalogueStore::rowPath(CatalogueListKind list, int row) const {
    const TableList* table = nullptr;
    int pathColumn = 1;  // the hidden column of the ID and reference lists
    switch (list) {
        case CatalogueListKind::All:
            table = &catalogue_.allList();
            pathColumn = kPathColumn;
            break;
        case CatalogueListKind::Id:
            table = &catalogue_.idList();
            break;
        case CatalogueListKind::Reference:
            table = &catalogue_.referenceList();
            break;
    }
    // With 3 rows, 0 to 2 pass, while -1 and 3 give an empty path before any cell is read.
    if (row < 0 || row >= table->rowCount()) return {};
    return std::string(table->cell(row, pathColumn));
}

void CatalogueStore::removeRecordingRows(const std::string& path) {
    catalogue_.removeRecordingRows(path);
}

// The entry holds copies of both cells, so it stays usable after the row is changed or removed.
std::optional<CatalogueEntry> CatalogueStore::allListEntry(const std::string& path) const {
    const int row = catalogue_.findAllListRow(path);
    if (row < 0) return std::nullopt;
    const AllList& all = catalogue_.allList();
    return CatalogueEntry{std::string(all.cell(row, kPathColumn)),
                          std::string(all.cell(row, kMemoColumn))};
}

bool CatalogueStore::moveRecordingRow(const std::string& path, const std::string& newPath) {
    const int row = catalogue_.findAllListRow(path);
    if (row < 0) return false;
    // The ID first: until the path follows, the row still names the old
    // file, which is removed only after both are written.
    return catalogue_.setAllListCell(row, kIdColumn, eightDigitId(idOfName(fileNameOf(newPath)))) &&
           catalogue_.setAllListCell(row, kPathColumn, newPath);
}

// A missing row is not tested here: the negative number goes on to setAllListCell, whose answer is
// returned.
bool CatalogueStore::setAllListMemo(const std::string& path, const std::string& memo) {
    return catalogue_.setAllListCell(catalogue_.findAllListRow(path), kMemoColumn, memo);
}

// Column 0 holds the memo. An empty memo comes back as an empty string, which differs from
// nothing, the answer for a missing row.
std::optional<std::string> CatalogueStore::referenceMemo(const std::string& path) const {
    const int row = catalogue_.referenceList().findPath(path);
    if (row < 0) return std::nullopt;
    return std::string(catalogue_.referenceList().cell(row, 0));
}

void CatalogueStore::setReferenceMemo(const std::string& path, const std::string& memo) {
    const int row = catalogue_.referenceList().findPath(path);
    if (row >= 0) catalogue_.referenceList().setMemo(row, memo);
}

// The order memo, path fills columns 0 and 1, which referenceMemo and rowPath read.
void CatalogueStore::appendReferenceRow(const std::string& memo, const std::string& path) {
    catalogue_.referenceList().append({memo, path});
}

}  // namespace tarvix
