#pragma once
#include <string>

#include "app/core/catalogue_port.h"
#include "app/core/main_context.h"
#include "app/core/main_review.h"
#include "catalogue/memo_tags.h"
#include "platform/core/trash.h"
#include "util/file_job.h"
#include "video/worker_ports.h"

namespace tarvix {

// The ports the operations on recordings use.
struct EditPorts {
    CataloguePort& catalogue;
    Trash& trash;
    PreviewPort& preview;
    // The memo inside the recording files.
    MemoTags& memoTags;
    // The worker of the file operations that may take seconds.
    FileJob& fileJob;
};

// The operations on recordings: erase and delete, save as, change ID, set
// ID, trim, copy to the reference list, memos, the camera address and Help.
// A file is only ever removed after its replacement is complete and checked.
class EditsController {
  public:
    EditsController(MainContext& context, const EditPorts& ports, ReviewController& review)
        : c_(context), p_(ports), review_(review) {}

    // Which recording a command concerns: the one shown in Review, or the
    // selected row of the whole list.
    enum class Concerned { Shown, Selected };

    // The Erase button and key: the recording of the mode, no question.
    void eraseButton();
    // The Delete key: the question first, when a recording is concerned. A
    // row whose file is gone (deleted by a crash's moment before the list
    // was written, or by another program) is said to be so, and OK removes
    // the row.
    void eraseAfterQuestion();
    // Delete from a list's menu.
    void deleteFromList(Concerned which);
    // `askedByButton`: the Save button, which says when nothing is selected.
    void saveAs(Concerned which, bool askedByButton);
    void changeId(Concerned which);
    void setIdButton();
    void trimButton();
    void copyToReference();
    void editMemo();
    void setCameraAddress();
    void openHelp();

    // The shutdown: a copy stops and removes its unfinished file; a memo
    // write cannot stop and is waited for (it only renames a complete file
    // at its end).
    void requestStopFileJob();
    void waitForFileJob(int timeoutMs);

  private:
    // Deletes the concerned recording (rows, file to the trash, what shows
    // it); only its stale rows when the file is gone. True when a file was
    // concerned.
    bool deleteRecording(Concerned which);
    // Waited for: the file is about to be moved, copied or rewritten.
    void stopPlaybackNow();
    void showCounter();
    // Moves a recording the examiner deleted to the trash, saying so when
    // the file is missing or cannot be moved.
    void deleteToTrash(const std::string& path);
    // The Delete key on a row whose file is gone: asked, then the rows go.
    void removeRowOfMissingFile(const std::string& missing, bool review);
    // After a copy that did not complete: the examiner is told (a cancel
    // needs no message).
    void reportCopyEnd(const CopyOutcome& outcome, const std::string& source);
    // Writes `memo` into the recording's tag; true when the lists may take
    // it: the tag holds it, or tags cannot be written on this machine at
    // all (no tag module: the examiner is told, and the catalogue is then
    // the memo's only place). A write into this file that failed is told
    // and gives false: the lists keep the memo the file still has.
    bool writeMemoTag(const std::string& path, const std::string& memo);
    // Copies `source` to `target` (util/file_copy) as a cancellable job.
    FileJobEnd copyOnWorker(const std::string& source, const std::string& target, bool replace,
                            std::string& why);
    // Runs `body` on the file job's worker as `what` and waits for its end
    // while the window goes on painting (main_file_jobs.cpp). `failure`
    // gets why it failed. None: the window closed and the job still runs.
    // `workingFile`: the hidden file the job writes (noted for the next
    // start, should the program die meanwhile).
    FileJobEnd runFileJob(const std::string& what, bool cancellable, FileJob::Body body,
                          const std::string& workingFile, std::string& failure);

    MainContext& c_;
    EditPorts p_;
    ReviewController& review_;
};

}  // namespace tarvix
