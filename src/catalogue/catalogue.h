#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_lists.h"
#include "catalogue/length_probe.h"
#include "util/worker_thread.h"

namespace tarvix {

// The recording catalogue: the catalogue file and its three lists.
//
// The all list is the catalogue. Every change of it is written to the file at
// once (atomically), not only at exit, so a crash or a power cut never loses
// a recording's row or a memo already entered. A failed write is reported to
// the save-failure listener; the lists keep the change and the next change
// or the exit save tries again.
//
// A whole-file write runs on a thread of its own, from a snapshot of the rows
// (their entries; the file's bytes are shared): a clinic's lifetime of rows
// is a hundred megabytes, and writing them on the window's thread held the
// window for half a second at every memo, delete or sort. Of snapshots
// waiting for the writer only the newest is written, as it holds every change
// before it. A new recording's row is appended at once instead, on this
// thread, when the writer is idle and the file holds the lists; otherwise it
// too goes to the writer. The load and the exit save first wait for the
// writer, so the writes reach the file in the order of the changes.
//
// Everything else here runs on the user-interface thread.
// What loadCatalogue gives when its load stop ended it.
inline constexpr int kCatalogueLoadStopped = -2;

class Catalogue {
  public:
    // `filePath` is the catalogue file, normally programFolder + "/Tarvix2list.txt".
    explicit Catalogue(std::string filePath);

    const std::string& filePath() const { return filePath_; }
    // The file of the next load and save (the program folder is known only
    // once the main window initialises).
    void setFilePath(std::string filePath) { filePath_ = std::move(filePath); }
    const AllList& allList() const { return allList_; }
    const IdList& idList() const { return idList_; }
    const ReferenceList& referenceList() const { return referenceList_; }
    // For list views that register as observers.
    AllList& allList() { return allList_; }
    IdList& idList() { return idList_; }
    ReferenceList& referenceList() { return referenceList_; }

    // Called with the number of all-list rows after every operation that may
    // have added or removed rows (the counter display).
    void setCountListener(std::function<void(int)> listener);
    // Called when a write after a change failed: on the writer's thread for
    // a whole-file write, so a listener that touches the window must post.
    // Never called once the catalogue is gone.
    void setSaveFailureListener(std::function<void()> listener);

    // Empties the all and reference lists and reads the file. Gives the
    // number of lines read, -1 when the file cannot be opened, or
    // kCatalogueLoadStopped when the load stop said so (the lists are then
    // empty and saves are refused, so the file stays as it is).
    int loadCatalogue();
    // Asked now and then during a load (a termination signal ends a load of
    // many rows, which otherwise holds the start for seconds).
    void setLoadStop(std::function<bool()> stop) { loadStop_ = std::move(stop); }
    // Writes the all list to the file, after the writes in hand. False when
    // it could not be written; the old file is then left as it was.
    bool saveCatalogue();
    // Returns once the writes in hand have reached the file (or failed).
    void waitForWrites();

    // A new row at the top of the all list for a recording just made: ID and
    // start time from its file name, length "0". False (nothing added) when
    // the path cannot be stored in the file (it holds a line break).
    bool addRecordingRow(const std::string& path, std::string_view memo);
    // Rebuilds the ID list for `id`.
    void fillIdList(int id);
    // Empties the three lists (a saving folder without recordings); the
    // file follows as after any change.
    void removeAllRows();
    // Takes the rows of `path` out of the three lists (the file is not touched).
    void removeRecordingRows(std::string_view path);
    // Measures the rows whose length is "0".
    void fillLengths(LengthProbe& probe);
    // A click on a heading of the all list: the first click on a column sorts
    // descending, the next ascending, and so on, each column keeping its own
    // direction. Rows with equal texts keep their order. The file follows in
    // the background (see above).
    void sortAllList(int column);

    // The same sort in three steps, so that the order of a million rows
    // (most of a second on a busy machine) can be found away from the
    // window: a click's job (the direction moves on as in sortAllList) with
    // a copy of the rows; the sort itself, on any thread; its result taken
    // on this thread. A list that changed meanwhile (a new recording, a
    // memo, a delete) keeps its rows and is not sorted: finishSort is then
    // false and the caller sorts the list as it now is (sortJob).
    struct SortJob {
        int column = 0;
        bool descending = false;
        std::uint64_t listVersion = 0;
        RowStore rows;     // of the all list at the click; sorted by sortRows
        RowStore forFile;  // a copy of the sorted rows for the order's write
    };
    // Nothing for a column that does not exist.
    std::optional<SortJob> startSort(int column);
    // A job for the rows as they are now, the direction flags left alone.
    SortJob sortJob(int column, bool descending) const;
    // Touches nothing but the job.
    static void sortRows(SortJob& job);
    bool finishSort(SortJob job);

    // The first all-list row whose path contains `path`, or -1.
    int findAllListRow(std::string_view path) const { return allList_.findPath(path); }
    // Changes one cell of the all list (a memo, an ID, a path). False, and
    // nothing changes, when the text cannot be stored (see isStorableField).
    bool setAllListCell(int row, int column, std::string_view text);

    // The sort state: the column of the last sort (-1 before any).
    int sortColumn() const { return sortColumn_; }

    ~Catalogue();
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

  private:
    // The whole file written in the background from a snapshot of the rows.
    void persist();
    // The new top row (the file's last line) added to the file, or the
    // whole file written when it cannot simply be appended.
    void persistNewTopRow();
    void countChanged();
    void writeInBackground(RowStore rows);
    void reportFailure();

    std::string filePath_;
    AllList allList_;
    IdList idList_;
    ReferenceList referenceList_;
    std::vector<std::string> keptLines_;
    // Set when the file exists but could not be read: writing then would
    // replace rows we never saw, so saving is refused until a load succeeds.
    bool unreadFileExists_ = false;
    std::function<bool()> loadStop_;
    int sortColumn_ = -1;
    std::array<bool, kCatalogueColumnCount> sortedDescending_{};
    std::function<void(int)> countListener_;
    struct PendingWrite {
        std::string path;
        std::vector<std::string> keptLines;
        RowStore rows;
    };
    // Shared with the writer's run, which holds no `this`: a write stuck on
    // a disk past the worker's bound is left to end by itself and must not
    // touch a catalogue that is gone.
    struct Writes {
        std::mutex mutex;
        std::optional<PendingWrite> waiting;  // under mutex
        bool busy = false;                    // under mutex
        // Whether the file holds every row of the lists: after a load or
        // a write that worked, and no change since. A row is only appended
        // to a file that does, so after a failed write the next change
        // writes the whole file. Under mutex.
        bool fileHoldsTheLists = false;
        std::function<void()> failed;  // under mutex, called under it
    };
    static void writeWaiting(Writes& writes);
    const std::shared_ptr<Writes> writes_ = std::make_shared<Writes>();
    // Last, so that it is joined before the rest goes.
    WorkerThread writer_;
};

}  // namespace tarvix
