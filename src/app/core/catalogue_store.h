#pragma once
#include <string>

#include "app/core/catalogue_port.h"
#include "catalogue/catalogue.h"
#include "video/video_file.h"

namespace tarvix {

// The recording catalogue as the controller's CataloguePort, without any
// view: the catalogue file is programFolder + "/Tarvix2list.txt", taken when
// it is loaded, and lengths are measured with the video library. The window
// adds the list views and the one step that needs them (selecting the newest
// row of the ID list).
class CatalogueStore : public CataloguePort {
public:
    CatalogueStore() : catalogue_(std::string()) {}

    int load() override;
    bool save() override;
    void addRecordingRow(const std::string& path, const std::string& memo) override;
    void fillIdList(int id) override;
    void fillLengths() override;
    int rowCount() const override;
    std::string rowPath(CatalogueListKind list, int row) const override;

    // For the list views, the commands on recordings and memos, and the
    // count and save-failure listeners.
    Catalogue& catalogue() { return catalogue_; }

private:
    Catalogue catalogue_;
    VideoFileLengthProbe lengthProbe_;
};

}  // namespace tarvix
