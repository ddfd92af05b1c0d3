#pragma once
#include <optional>
#include <string>

#include "catalogue/list_actions.h"

namespace tarvix {

// What the operations on a recording need of its all-list row.
struct CatalogueEntry {
    std::string path;
    std::string memo;
};

// How the main controller sees the recording catalogue and its three lists.
// The catalogue owns the rows; the controller only asks for these steps.
class CataloguePort {
  public:
    virtual ~CataloguePort() = default;
    // Reads the catalogue file into the lists: the number of lines read, or
    // -1 when there is no file to read.
    virtual int load() = 0;
    // Writes the lists back; false when the file could not be written.
    virtual bool save() = 0;
    // Returns once the changes already made have reached the file: before
    // another writer (the rebuild) replaces it.
    virtual void finishWrites() = 0;
    // A new row at the top of the whole list (a recording just stopped).
    virtual void addRecordingRow(const std::string& path, const std::string& memo) = 0;
    // Rebuilds the ID list for `id`.
    virtual void fillIdList(int id) = 0;
    // Measures the rows whose length is not known yet.
    virtual void fillLengths() = 0;
    // Rows of the whole list.
    virtual int rowCount() const = 0;
    // The recording path of `row` of `list` ("" for a row that is not there).
    virtual std::string rowPath(CatalogueListKind list, int row) const = 0;
    // Selects the last (newest) row of the ID list, focused and scrolled into
    // view; the selection reacts as if the examiner had chosen it.
    virtual void selectLastIdRow() = 0;
    // Empties the whole and reference lists (a saving folder without
    // recordings); the catalogue file follows like after any change.
    virtual void removeAllRows() = 0;

    // The steps of the operations on recordings. "The row of `path`" is the
    // first all-list (or reference-list) row whose path contains `path`.
    // Takes the rows of `path` out of the three lists; the file is not touched.
    virtual void removeRecordingRows(const std::string& path) = 0;
    // The path and memo of the all-list row of `path`; nothing without a row.
    virtual std::optional<CatalogueEntry> allListEntry(const std::string& path) const = 0;
    // The all-list row of `path` now names `newPath`, with the ID column of
    // the new name; start time, length and memo stay. False when not stored.
    virtual bool moveRecordingRow(const std::string& path, const std::string& newPath) = 0;
    // The memo of the all-list row of `path`; false without a row.
    virtual bool setAllListMemo(const std::string& path, const std::string& memo) = 0;
    // The memo of the reference-list row of `path`; nothing without a row.
    virtual std::optional<std::string> referenceMemo(const std::string& path) const = 0;
    virtual void setReferenceMemo(const std::string& path, const std::string& memo) = 0;
    // A row at the bottom of the reference list.
    virtual void appendReferenceRow(const std::string& memo, const std::string& path) = 0;
};

// The rebuild of the catalogue from the recordings on disk: offered at start
// when the catalogue file is missing, a command, and the step after a new
// saving folder.
class CatalogueRebuildPort {
  public:
    virtual ~CatalogueRebuildPort() = default;
    // True when the recording folder (as the settings name it now) directly
    // holds at least one video file.
    virtual bool hasRecordings() = 0;
    // The rebuild dialog, showing `message`; returns when it has closed:
    // true when it closed with OK after a finished rebuild (the new
    // catalogue is then on disk), false when cancelled (the catalogue file
    // is then as it was before).
    virtual bool runRebuildDialog(const std::string& message) = 0;
};

// The rebuild's place until the rebuild exists: it finds no recordings, so
// nothing is offered.
class NoCatalogueRebuild final : public CatalogueRebuildPort {
  public:
    bool hasRecordings() override { return false; }
    bool runRebuildDialog(const std::string&) override { return false; }
};

}  // namespace tarvix
