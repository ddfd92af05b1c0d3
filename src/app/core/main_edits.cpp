// The operations on recordings: erase and delete, save as, change ID, set
// ID, trim, copy to the reference list, memos, the camera address and Help.
// A file is only ever removed after its replacement is complete and checked.
#include <filesystem>

#include "app/core/edit_texts.h"
#include "app/core/main_controller.h"
#include "catalogue/memo_rules.h"
#include "catalogue/recording_names.h"
#include "config/config_store.h"
#include "util/file_copy.h"
#include "video/overlay.h"

namespace tarvix {
namespace {

namespace mc = menu_command;

bool fileExists(const std::string& path) {
    std::error_code ec;  // a path that cannot be checked counts as missing
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool contains(const std::string& text, const std::string& part) {
    return !part.empty() && text.find(part) != std::string::npos;
}

}  // namespace

void MainController::registerEditCommands() {
    addCommand(int(ControlId::Erase), [this] { eraseButton(); });
    addCommand(mc::kReferenceDelete, [this] { deleteShown(); });
    addCommand(mc::kIdListDelete, [this] { deleteShown(); });
    addCommand(mc::kAllListDelete, [this] { deleteSelected(); });
    addCommand(mc::kReferenceSaveAs, [this] { saveAs(false, false); });
    addCommand(mc::kIdListSaveAs, [this] { saveAs(false, false); });
    addCommand(mc::kAllListSaveAs, [this] { saveAs(true, false); });
    addCommand(int(ControlId::Save), [this] { saveAs(true, true); });
    addCommand(mc::kReviewChangeId, [this] { changeId(false); });
    addCommand(int(ControlId::ChanId), [this] { changeId(true); });
    addCommand(mc::kAllListChangeId, [this] { changeId(true); });
    addCommand(int(ControlId::SetId), [this] { setIdButton(); });
    addCommand(int(ControlId::Trim), [this] { trimButton(); });
    addCommand(mc::kCopyToReference, [this] { copyToReference(); });
    addCommand(int(ControlId::Memo), [this] { editMemo(); });
    addCommand(mc::kMemo, [this] { editMemo(); });
    addCommand(mc::kReferenceMemo, [this] { editMemo(); });
    addCommand(mc::kAllListMemo, [this] { editMemo(); });
    addCommand(mc::kIpCameraAddress, [this] { setCameraAddress(); });
    addCommand(mc::kHelp, [this] { openHelp(); });
}

void MainController::stopPlaybackNow() {
    // Waited for: the file is about to be moved, copied or rewritten.
    ports_.playback->requestStop();
    ports_.playback->waitFinished(kHandOverWaitMs);
}

void MainController::showCounter() {
    view_.drawNumberBox(ControlId::CountDisplay, ports_.catalogue->rowCount());
}

void MainController::deleteToTrash(const std::string& path) {
    if (!fileExists(path)) {
        view_.showMessage(path + kCannotBeFound);
    } else if (!ports_.trash->moveToTrash(path)) {
        log_.write("could not move to the trash: " + path);
        view_.showMessage(path + kCannotBeDeleted);
    }
}

void MainController::eraseButton() {
    // The path is taken first: removing the rows moves the lists' selection,
    // and the selection's handler rewrites playPath and selectedPath.
    if (state_.mode == MainMode::Review && fileExists(state_.playPath)) {
        const std::string path = state_.playPath;
        const bool selected = contains(state_.selectedPath, path);
        stopPlaybackNow();
        ports_.catalogue->removeRecordingRows(path);
        deleteToTrash(path);
        if (selected) drawBar(BarForm::Empty);
        state_.playPath.clear();
        // No row is selected any more: the erased recording's picture must
        // not stay on screen as if it were still the one shown.
        view_.fillPictureEmpty();
        setMode(MainMode::Ready);
    } else if (state_.mode == MainMode::AllList && fileExists(state_.selectedPath)) {
        const std::string path = state_.selectedPath;
        stopPlaybackNow();
        ports_.catalogue->removeRecordingRows(path);
        deleteToTrash(path);
        state_.selectedPath.clear();
    }
    showCounter();
}

void MainController::eraseAfterQuestion() {
    const bool review = state_.mode == MainMode::Review;
    const std::string& path = review ? state_.playPath : state_.selectedPath;
    if (path.empty()) return;  // no row selected: nothing is asked
    if (view_.askOkCancel(review ? kEraseShownQuestion : kEraseSelectedQuestion)) eraseButton();
}

void MainController::deleteShown() {
    const std::string path = state_.playPath;  // before the rows (and the selection) go
    if (!fileExists(path)) {
        ports_.catalogue->removeRecordingRows(path);  // stale rows go
        return;
    }
    const bool selected = contains(state_.selectedPath, path);
    stopPlaybackNow();
    ports_.catalogue->removeRecordingRows(path);
    deleteToTrash(path);
    if (selected) drawBar(BarForm::Empty);
    state_.playPath.clear();
    view_.fillPictureEmpty();
    setMode(MainMode::Ready);
    showCounter();
}

void MainController::deleteSelected() {
    const std::string path = state_.selectedPath;  // before the rows (and the selection) go
    const bool exists = fileExists(path);
    if (exists) stopPlaybackNow();
    ports_.catalogue->removeRecordingRows(path);
    if (exists) {
        deleteToTrash(path);
        state_.selectedPath.clear();
    }
    showCounter();
}

void MainController::saveAs(bool fromAllList, bool askedByButton) {
    const std::string source = fromAllList ? state_.selectedPath : state_.playPath;
    if (askedByButton && !fileExists(source)) {
        view_.showMessage(kNothingSelectedText);
        return;
    }
    const std::string name = fileNameOf(source);
    const bool wmv = contains(name, ".wmv") || contains(name, ".WMV");
    const std::string target = view_.chooseSaveFile(name, wmv);
    if (target.empty() || target == source) return;
    std::string why;
    if (copyOnWorker(source, target, true, why) == FileJobEnd::Failed) {
        log_.write("save as failed: " + source + " -> " + target + ": " + why);
        view_.showMessage(kSaveAsFailedText + target + "\n(" + why + ")");
    }
}

FileJobEnd MainController::copyOnWorker(const std::string& source, const std::string& target,
                                        bool replace, std::string& why) {
    return runFileJob(
        kCopyJobText + target, true,
        [source, target, replace](FileJob::Run& run) {
            std::string failure;
            const CopyWatch watch{
                [&run](std::uint64_t done, std::uint64_t total) { run.setProgress(done, total); },
                [&run] { return run.stopRequested(); }};
            copyFileSafely(source, target, replace, &failure, &watch);
            return failure;
        },
        why);
}

void MainController::reportCopyEnd(const CopyOutcome& outcome, const std::string& source) {
    if (outcome.end != RewriteEnd::Failed) return;
    log_.write("copy of " + source + " failed: " + outcome.failure);
    view_.showMessage(kCopyFailedText + outcome.failure + kCopyFailedTail);
}

void MainController::reviewAfresh(const std::string& path) {
    state_.playPath = path;
    resetReviewRange();
    drawBar(BarForm::Reset);
    ports_.playback->showFirstFrame(path);
    drawFileTime(path);
}

void MainController::changeId(bool fromAllList) {
    std::string& source = fromAllList ? state_.selectedPath : state_.playPath;
    if (!fileExists(source) || (fromAllList && isReferenceName(fileNameOf(source)))) {
        if (fromAllList) view_.showMessage(kChangeIdRefusedText);
        return;
    }
    const int oldId = idOfName(fileNameOf(source));
    const std::optional<int> newId = view_.runChangeIdKeypad(oldId);
    if (!newId) {
        showCounter();
        return;
    }
    if (*newId == oldId) return;
    const std::optional<CatalogueEntry> row = ports_.catalogue->allListEntry(source);
    const std::string newPath = row ? pathWithId(row->path, *newId) : std::string();
    if (newPath.empty()) {
        showCounter();
        return;
    }
    stopPlaybackNow();
    CopyRequest request;
    request.job.source = row->path;
    request.job.destination = newPath;
    if (config_.textContains(kKeyWriteId, "1")) request.job.idText = idBoxText(*newId);
    const CopyOutcome outcome = view_.runCopyDialog(request);
    if (outcome.end == RewriteEnd::Complete) {
        // The row names the new file before the old one goes: a crash in
        // between leaves an extra file, never a row without one.
        ports_.catalogue->moveRecordingRow(row->path, newPath);
        source = newPath;
        std::error_code ec;
        if (std::filesystem::remove(row->path, ec))
            log_.info("rewrite", "old file removed: " + row->path);
        if (ec) {
            log_.write("old file of a changed ID not removed: " + row->path + ": " + ec.message());
            view_.showMessage(row->path + kCannotBeDeleted);
        }
        if (!fromAllList) {
            ports_.catalogue->fillIdList(state_.currentId);
            reviewAfresh(newPath);
        }
    } else {
        reportCopyEnd(outcome, row->path);
    }
    showCounter();
}

void MainController::setIdButton() {
    // Always from an empty entry, never the current ID: digits typed after a
    // pre-filled 55 would make 55444 and file recordings under a patient
    // nobody meant.
    const std::optional<int> id = view_.runSetIdKeypad(0);
    if (!id) return;
    state_.currentId = *id;
    ports_.catalogue->fillIdList(state_.currentId);
    ports_.preview->requestStop();
    state_.previewRun = false;
    view_.drawNumberBox(ControlId::IdDisplay, state_.currentId);
    config_.setText(kKeyIdHistory,
                    rememberId(config_.text(kKeyIdHistory), eightDigitId(state_.currentId)));
    if (state_.mode == MainMode::AllList) setMode(MainMode::Review);
}

void MainController::trimButton() {
    const PlaybackCommand range = playback_.command();
    const int width = layout_.bar.width;
    if (range.rangeStart == 0 && range.rangeEnd == width) {
        view_.showMessage(kSameLengthText);
        return;
    }
    if (range.rangeStart == range.rangeEnd || !contains(state_.playPath, ".wmv")) return;
    stopPlaybackNow();
    const int frames = playback_.frameCount();
    std::string destination;
    try {
        destination = trimmedCopyPath(
            state_.playPath,
            trimOffsetSeconds(range.rangeStart, frames, width, config_.intValue(kKeyFps)));
    } catch (const TrimNameError& error) {
        view_.showMessage(error.what());
        return;
    }
    CopyRequest request;
    request.trim = true;
    request.job.source = state_.playPath;
    request.job.destination = destination;
    request.job.firstFrame = trimFirstFrame(range.rangeStart, frames, width);
    request.job.frameLimit = trimFrameTotal(range.rangeStart, range.rangeEnd, frames, width);
    request.progressTotal = *request.job.frameLimit;
    const CopyOutcome outcome = view_.runCopyDialog(request);
    if (outcome.end == RewriteEnd::Complete) {
        ports_.catalogue->addRecordingRow(destination, "");
        ports_.catalogue->fillIdList(state_.currentId);
        if (!outcome.keepSource) {
            const std::string source = state_.playPath;
            ports_.catalogue->removeRecordingRows(source);
            deleteToTrash(source);
            reviewAfresh(destination);
        }
    } else {
        reportCopyEnd(outcome, state_.playPath);
    }
    showCounter();
}

void MainController::copyToReference() {
    if (state_.mode != MainMode::Review) return;
    const std::optional<std::string> copy = referenceCopyPath(state_.playPath);
    if (!copy || std::filesystem::exists(*copy)) return;
    std::string why;
    const FileJobEnd end = copyOnWorker(state_.playPath, *copy, false, why);
    if (end == FileJobEnd::Failed) {
        log_.write("reference copy failed: " + *copy + ": " + why);
        view_.showMessage(kSaveAsFailedText + *copy + "\n(" + why + ")");
    }
    if (end != FileJobEnd::Complete) return;
    const std::string memo = fileNameOf(state_.playPath).substr(0, 16);
    ports_.catalogue->appendReferenceRow(memo, *copy);
    ports_.catalogue->addRecordingRow(*copy, memo);
    showCounter();
}

void MainController::writeMemoTag(const std::string& path, const std::string& memo) {
    // The tag is written into the file; a playing worker must not hold it.
    if (path == state_.playPath) stopPlaybackNow();
    // The module copies the recording's data behind the new header: seconds
    // for a long recording, so on the worker. It cannot stop half-way, and
    // needs not: it renames its finished copy over the file at the end.
    MemoTags& tags = *ports_.memoTags;
    std::string message;
    const FileJobEnd end = runFileJob(
        kMemoJobText + fileNameOf(path), false,
        [&tags, path, memo](FileJob::Run&) { return memoTagMessage(tags.writeMemo(path, memo)); },
        message);
    if (end == FileJobEnd::Failed) {
        log_.write("memo tag not written: " + path + ": " + message);
        view_.showMessage(message);
    }
}

void MainController::editMemo() {
    if (state_.mode == MainMode::Review && fileExists(state_.playPath) &&
        isReferenceName(state_.playPath)) {
        const std::string path = state_.playPath;
        const std::optional<std::string> memo = ports_.catalogue->referenceMemo(path);
        if (!memo) return;
        const std::optional<std::string> text =
            view_.runTextDialog(kMemoCaption + fileNameOf(path), *memo);
        if (!text) {
            ports_.catalogue->setAllListMemo(path, *memo);
            return;
        }
        if (const std::string refusal = memoRefusal(*text, kReferenceMemoMaxBytes);
            !refusal.empty()) {
            view_.showMessage(refusal);
            return;
        }
        ports_.catalogue->setReferenceMemo(path, *text);
        writeMemoTag(path, *text);
        ports_.catalogue->setAllListMemo(path, *text);
    } else if (state_.mode == MainMode::AllList && fileExists(state_.selectedPath)) {
        const std::string path = state_.selectedPath;
        const std::optional<CatalogueEntry> row = ports_.catalogue->allListEntry(path);
        if (!row) return;
        const std::optional<std::string> text =
            view_.runTextDialog(kMemoCaption + fileNameOf(path), row->memo);
        if (!text) {
            ports_.catalogue->setReferenceMemo(path, row->memo);
            return;
        }
        if (const std::string refusal = memoRefusal(*text, kMaxFieldBytes); !refusal.empty()) {
            view_.showMessage(refusal);
            return;
        }
        ports_.catalogue->setAllListMemo(path, *text);
        writeMemoTag(row->path, *text);
        ports_.catalogue->setReferenceMemo(path, *text);
    }
}

void MainController::setCameraAddress() {
    const std::optional<std::string> text =
        view_.runTextDialog(kCameraAddressCaption, config_.text(kKeyIpCamera));
    if (!text) return;
    if (isRefusedCameraAddress(*text)) {
        view_.showMessage(kInvalidAddressText);
        return;
    }
    config_.setText(kKeyIpCamera, *text);
}

void MainController::openHelp() {
    // The program folder's page first (a clinic may keep its own there),
    // then the one installed with the program.
    const std::string pages[] = {programFolder_.get() + "/" + kHelpPage,
                                 view_.installedFilesFolder() + "/" + kHelpPage};
    for (const std::string& page : pages) {
        if (!fileExists(page)) continue;
        if (!view_.openDocument(page)) {
            // The page is there: saying it is missing would send the examiner
            // looking for the wrong fault.
            log_.write("help page not opened (no program to show it): " + page);
            view_.showMessage(kNoHelpViewerText + page);
        }
        return;
    }
    view_.showMessage(kNoHelpFileText);
}

}  // namespace tarvix
