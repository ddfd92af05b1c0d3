#pragma once
#include <QTreeView>

#include "app/core/catalogue_port.h"
#include "app/ui/catalogue_models.h"
#include "catalogue/catalogue.h"
#include "video/video_file.h"

namespace tarvix {

// The recording catalogue behind the three list views, as the controller
// sees it. The views get table models over the catalogue's lists; a click on
// a heading of the all list sorts it. The catalogue file is
// programFolder + "/Tarvix2list.txt", taken when it is loaded.
class CatalogueViews : public CataloguePort {
public:
    CatalogueViews(QTreeView* allList, QTreeView* idList, QTreeView* referenceList);

    int load() override;
    bool save() override;
    void addRecordingRow(const std::string& path, const std::string& memo) override;
    void fillIdList(int id) override;
    void fillLengths() override;
    int rowCount() const override;
    void selectLastIdRow() override;

    // For the commands on recordings and memos, and the listeners.
    Catalogue& catalogue() { return catalogue_; }

private:
    QTreeView* idView_;
    Catalogue catalogue_;
    CatalogueListModel all_;
    CatalogueListModel ids_;
    CatalogueListModel references_;
    VideoFileLengthProbe lengthProbe_;
};

}  // namespace tarvix
