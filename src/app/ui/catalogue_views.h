#pragma once
#include <QTableView>

#include "app/core/catalogue_store.h"
#include "app/ui/catalogue_models.h"

namespace tarvix {

// The recording catalogue behind the three list views, as the controller
// sees it. The views get table models over the catalogue's lists; a click on
// a heading of the all list sorts it.
// A catalogue list view as the main window shows it: whole rows selected
// one at a time, no editing, rows one line of the list font high.
QTableView* createCatalogueListView(QWidget* window, const char* name);

class CatalogueViews : public CatalogueStore {
  public:
    CatalogueViews(const ProgramFolder& programFolder, LengthProbe& lengthProbe,
                   QTableView* allList, QTableView* idList, QTableView* referenceList);

    void selectLastIdRow() override;
    // True while a heading click's sort runs on its worker.
    bool sorting() const { return headingSort_.sorting(); }

  private:
    QTableView* idView_;
    CatalogueListModel all_;
    CatalogueListModel ids_;
    CatalogueListModel references_;
    HeadingClickSort headingSort_;
};

}  // namespace tarvix
