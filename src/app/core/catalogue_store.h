#pragma once
#include <string>

#include "app/core/catalogue_port.h"
#include "catalogue/catalogue.h"
#include "catalogue/length_probe.h"
#include "config/program_folder.h"
#include "util/termination_signal.h"

namespace tarvix {

// The recording catalogue as the controller's CataloguePort, without any
// view: the catalogue file is programFolder + "/Tarvix2list.txt", taken when
// it is loaded, and lengths are measured through the probe it is given. The window
// adds the list views and the one step that needs them (selecting the newest
// row of the ID list).
class CatalogueStore : public CataloguePort {
  public:
    CatalogueStore(const ProgramFolder& programFolder, LengthProbe& lengthProbe)
        : programFolder_(programFolder), lengthProbe_(lengthProbe), catalogue_(std::string()) {
        catalogue_.setLoadStop(terminationSignalled);
    }

    int load() override;
    bool save() override;
    void finishWrites() override { catalogue_.waitForWrites(); }
    void addRecordingRow(const std::string& path, const std::string& memo) override;
    void fillIdList(int id) override;
    void fillLengths() override;
    int rowCount() const override;
    std::string rowPath(CatalogueListKind list, int row) const override;
    void removeAllRows() override;
    void removeRecordingRows(const std::string& path) override;
    std::optional<CatalogueEntry> allListEntry(const std::string& path) const override;
    bool moveRecordingRow(const std::string& path, const std::string& newPath) override;
    bool setAllListMemo(const std::string& path, const std::string& memo) override;
    std::optional<std::string> referenceMemo(const std::string& path) const override;
    void setReferenceMemo(const std::string& path, const std::string& memo) override;
    void appendReferenceRow(const std::string& memo, const std::string& path) override;

    // For the list views, the commands on recordings and memos, and the
    // count and save-failure listeners.
    Catalogue& catalogue() { return catalogue_; }

  private:
    const ProgramFolder& programFolder_;
    LengthProbe& lengthProbe_;
    Catalogue catalogue_;
};

}  // namespace tarvix
