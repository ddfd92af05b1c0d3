#pragma once
#include <QStandardItemModel>
#include <QTreeView>

#include "app/core/catalogue_port.h"

namespace tarvix {

// A stand-in for the recording catalogue until the real one is wired in:
// the three lists with their headings, holding the rows of this run only.
// It neither reads nor writes "Tarvix2list.txt", so a catalogue file that
// exists stays exactly as it was.
class SessionCatalogue : public CataloguePort {
  public:
    SessionCatalogue(QTreeView* allList, QTreeView* idList, QTreeView* referenceList);

    int load() override;
    bool save() override;
    void addRecordingRow(const std::string& path, const std::string& memo) override;
    void fillIdList(int id) override;
    void fillLengths() override;
    int rowCount() const override;
    void selectLastIdRow() override;

  private:
    QTreeView* idView_;
    QStandardItemModel all_;
    QStandardItemModel ids_;
    QStandardItemModel references_;
};

}  // namespace tarvix
