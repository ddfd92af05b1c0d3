// The operations on recordings. A file is only ever removed after its
// replacement is complete and checked.
#include "app/core/main_edits.h"

#include <filesystem>
#include <memory>

#include "app/core/edit_texts.h"
#include "app/core/recording_trash.h"
#include "catalogue/catalogue_row.h"
#include "catalogue/head_track.h"
#include "catalogue/memo_rules.h"
#include "catalogue/recording_names.h"
#include "config/config_store.h"
#include "config/settings.h"
#include "util/file_copy.h"
#include "video/overlay.h"

namespace tarvix {
namespace {

bool fileExists(const std::string& path) {
    std::error_code ec;  // a path that cannot be checked counts as missing
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

bool contains(const std::string& text, const std::string& part) {
    return !part.empty() && text.find(part) != std::string::npos;
}

}  // namespace

void EditsController::stopPlaybackNow() {
    review_.stopPlayback();
}

void EditsController::showCounter() {
    c_.view.drawNumberBox(ControlId::CountDisplay, p_.catalogue.rowCount());
}

void EditsController::deleteToTrash(const std::string& path) {
    if (!fileExists(path)) {
        c_.view.showMessage(path + kCannotBeFound);
    } else if (!trashRecording(p_.trash, path, c_.log)) {
        c_.log.warn("trash", "could not move to the trash: " + path);
        c_.view.showMessage(path + kCannotBeDeleted);
    }
}

bool EditsController::deleteRecording(Concerned which) {
    MainState& s = c_.state;
    const bool shown = which == Concerned::Shown;
    // The path is taken first: removing the rows moves the lists' selection,
    // and the selection's handler rewrites playPath and selectedPath.
    const std::string path = shown ? s.playPath : s.selectedPath;
    if (!fileExists(path)) {
        p_.catalogue.removeRecordingRows(path);  // stale rows go
        return false;
    }
    const bool selected = contains(s.selectedPath, path);
    stopPlaybackNow();
    p_.catalogue.removeRecordingRows(path);
    deleteToTrash(path);
    if (!shown) {
        s.selectedPath.clear();
        return true;
    }
    if (selected) review_.drawBar(BarForm::Empty);
    s.playPath.clear();
    // No row is selected any more: the erased recording's picture must not
    // stay on screen as if it were still the one shown.
    c_.view.fillPictureEmpty();
    c_.changeMode(ModeEvent::RecordingErased);
    return true;
}

void EditsController::eraseButton() {
    const MainState& s = c_.state;
    if (s.mode == MainMode::Review && fileExists(s.playPath)) {
        deleteRecording(Concerned::Shown);
    } else if (s.mode == MainMode::AllList && fileExists(s.selectedPath)) {
        deleteRecording(Concerned::Selected);
    }
    showCounter();
}

void EditsController::eraseAfterQuestion() {
    const bool review = c_.state.mode == MainMode::Review;
    const std::string& path = review ? c_.state.playPath : c_.state.selectedPath;
    if (path.empty()) return;  // no row selected: nothing is asked
    if (!fileExists(path)) {
        removeRowOfMissingFile(path, review);
        return;
    }
    if (c_.view.askOkCancel(review ? kEraseShownQuestion : kEraseSelectedQuestion)) eraseButton();
}

void EditsController::removeRowOfMissingFile(const std::string& missing, bool review) {
    // The path is copied: removing the rows moves the lists' selection, and
    // the selection's handler rewrites playPath and selectedPath.
    const std::string path = missing;
    if (!c_.view.askOkCancel(kMissingFileQuestion + path)) return;
    p_.catalogue.removeRecordingRows(path);
    c_.log.info("file", "row of a missing recording removed: " + path);
    if (review) {
        c_.state.playPath.clear();
        c_.view.fillPictureEmpty();
        c_.changeMode(ModeEvent::RecordingErased);
    } else {
        c_.state.selectedPath.clear();
    }
    showCounter();
}

void EditsController::deleteFromList(Concerned which) {
    // A shown recording whose file is gone only loses its rows; the whole
    // list's count is shown again either way.
    if (deleteRecording(which) || which == Concerned::Selected) showCounter();
}

void EditsController::saveAs(Concerned which, bool askedByButton) {
    const std::string source =
        which == Concerned::Selected ? c_.state.selectedPath : c_.state.playPath;
    if (askedByButton && !fileExists(source)) {
        c_.view.showMessage(kNothingSelectedText);
        return;
    }
    const std::string name = fileNameOf(source);
    const bool wmv = contains(name, ".wmv") || contains(name, ".WMV");
    const std::string target = c_.view.chooseSaveFile(name, wmv);
    if (target.empty() || target == source) return;
    std::string why;
    if (copyOnWorker(source, target, true, why) == FileJobEnd::Failed) {
        c_.log.warn("file", "save as failed: " + source + " -> " + target + ": " + why);
        c_.view.showMessage(kSaveAsFailedText + target + "\n(" + why + ")");
    }
}

FileJobEnd EditsController::copyOnWorker(const std::string& source, const std::string& target,
                                         bool replace, std::string& why) {
    return runFileJob(
        kCopyJobText + target, true,
        [source, target, replace](FileJob::Run& run) {
            std::string failure;
            const CopyWatch watch{
                [&run](std::uint64_t done, std::uint64_t total) { run.setProgress(done, total); },
                [&run] { return run.stopRequested(); }};
            if (!copyFileSafely(source, target, replace, &failure, &watch)) return failure;
            // The head track goes with the copy (a recording without one
            // is copied as it is).
            const std::string track = headTrackPath(source);
            const std::string targetTrack = headTrackPath(target);
            std::error_code ec;
            if (track.empty() || targetTrack.empty()) return std::string();
            if (!std::filesystem::exists(track, ec)) {
                // A recording written over takes its old track with it.
                if (replace) std::filesystem::remove(targetTrack, ec);
                return std::string();
            }
            if (!copyFileSafely(track, targetTrack, replace, &failure, nullptr))
                return "the head track: " + failure;
            return std::string();
        },
        workingFilePath(target, ".copy"), why);
}

void EditsController::reportCopyEnd(const CopyOutcome& outcome, const std::string& source) {
    if (outcome.end != RewriteEnd::Failed) return;
    c_.log.warn("rewrite", "copy of " + source + " failed: " + outcome.failure);
    c_.view.showMessage(kCopyFailedText + outcome.failure + kCopyFailedTail);
}

void EditsController::changeId(Concerned which) {
    const bool fromAllList = which == Concerned::Selected;
    std::string& source = fromAllList ? c_.state.selectedPath : c_.state.playPath;
    if (!fileExists(source) || (fromAllList && isReferenceName(fileNameOf(source)))) {
        if (fromAllList) c_.view.showMessage(kChangeIdRefusedText);
        return;
    }
    const int oldId = idOfName(fileNameOf(source));
    const std::optional<int> newId = c_.view.runChangeIdKeypad(oldId);
    if (!newId) {
        showCounter();
        return;
    }
    if (*newId == oldId) return;
    const std::optional<CatalogueEntry> row = p_.catalogue.allListEntry(source);
    const std::string newPath = row ? pathWithId(row->path, *newId) : std::string();
    if (newPath.empty()) {
        showCounter();
        return;
    }
    stopPlaybackNow();
    CopyRequest request;
    request.job.source = row->path;
    request.job.destination = newPath;
    if (isOn(c_.config, Switch::WriteId)) request.job.idText = idBoxText(*newId);
    const CopyOutcome outcome = c_.view.runCopyDialog(request);
    if (outcome.end == RewriteEnd::Complete) {
        // The row names the new file before the old one goes: a crash in
        // between leaves an extra file, never a row without one.
        p_.catalogue.moveRecordingRow(row->path, newPath);
        source = newPath;
        std::error_code ec;
        if (std::filesystem::remove(row->path, ec)) {
            c_.log.info("rewrite", "old file removed: " + row->path);
            // Its track was copied with the new file by the rewrite.
            std::error_code trackEc;
            std::filesystem::remove(headTrackPath(row->path), trackEc);
        }
        if (ec) {
            c_.log.warn("file",
                        "old file of a changed ID not removed: " + row->path + ": " + ec.message());
            c_.view.showMessage(row->path + kCannotBeDeleted);
        }
        if (!fromAllList) {
            p_.catalogue.fillIdList(c_.state.currentId);
            review_.showAfresh(newPath);
        }
    } else {
        reportCopyEnd(outcome, row->path);
    }
    showCounter();
}

void EditsController::setIdButton() {
    // Always from an empty entry, never the current ID: digits typed after a
    // pre-filled 55 would make 55444 and file recordings under a patient
    // nobody meant.
    const std::optional<int> id = c_.view.runSetIdKeypad(0);
    if (!id) return;
    c_.state.currentId = *id;
    p_.catalogue.fillIdList(c_.state.currentId);
    p_.preview.requestStop();
    c_.state.previewRun = false;
    c_.view.drawNumberBox(ControlId::IdDisplay, c_.state.currentId);
    c_.config.setText(kKeyIdHistory,
                      rememberId(c_.config.text(kKeyIdHistory), eightDigitId(c_.state.currentId)));
    if (c_.state.mode == MainMode::AllList) c_.changeMode(ModeEvent::IdSetInWholeList);
}

void EditsController::trimButton() {
    const PlaybackCommand range = c_.playback.command();
    const int width = c_.layout.bar.width;
    if (range.rangeStart == 0 && range.rangeEnd == width) {
        c_.view.showMessage(kSameLengthText);
        return;
    }
    if (range.rangeStart == range.rangeEnd || !contains(c_.state.playPath, ".wmv")) return;
    stopPlaybackNow();
    const int frames = c_.playback.frameCount();
    std::string destination;
    try {
        destination = trimmedCopyPath(
            c_.state.playPath,
            trimOffsetSeconds(range.rangeStart, frames, width, framesPerSecond(c_.config)));
    } catch (const TrimNameError& error) {
        c_.view.showMessage(error.what());
        return;
    }
    CopyRequest request;
    request.trim = true;
    request.job.source = c_.state.playPath;
    request.job.destination = destination;
    request.job.firstFrame = trimFirstFrame(range.rangeStart, frames, width);
    request.job.frameLimit = trimFrameTotal(range.rangeStart, range.rangeEnd, frames, width);
    request.progressTotal = *request.job.frameLimit;
    const CopyOutcome outcome = c_.view.runCopyDialog(request);
    if (outcome.end == RewriteEnd::Complete) {
        p_.catalogue.addRecordingRow(destination, "");
        p_.catalogue.fillIdList(c_.state.currentId);
        if (!outcome.keepSource) {
            const std::string source = c_.state.playPath;
            p_.catalogue.removeRecordingRows(source);
            deleteToTrash(source);
            review_.showAfresh(destination);
        }
    } else {
        reportCopyEnd(outcome, c_.state.playPath);
    }
    showCounter();
}

void EditsController::copyToReference() {
    if (c_.state.mode != MainMode::Review) return;
    const std::optional<std::string> copy = referenceCopyPath(c_.state.playPath);
    if (!copy || std::filesystem::exists(*copy)) return;
    std::string why;
    const FileJobEnd end = copyOnWorker(c_.state.playPath, *copy, false, why);
    if (end == FileJobEnd::Failed) {
        c_.log.warn("file", "reference copy failed: " + *copy + ": " + why);
        c_.view.showMessage(kSaveAsFailedText + *copy + "\n(" + why + ")");
    }
    if (end != FileJobEnd::Complete) return;
    const std::string memo = fileNameOf(c_.state.playPath).substr(0, 16);
    p_.catalogue.appendReferenceRow(memo, *copy);
    p_.catalogue.addRecordingRow(*copy, memo);
    showCounter();
}

bool EditsController::writeMemoTag(const std::string& path, const std::string& memo) {
    // The tag is written into the file; a playing worker must not hold it.
    if (path == c_.state.playPath) stopPlaybackNow();
    // The module copies the recording's data behind the new header: seconds
    // for a long recording, so on the worker. It cannot stop half-way, and
    // needs not: it renames its finished copy over the file at the end.
    // The result is shared: a job still running when the window closes
    // outlives this call.
    MemoTags& tags = p_.memoTags;
    auto result = std::make_shared<MemoTagResult>();
    std::string message;
    const FileJobEnd end = runFileJob(
        kMemoJobText + fileNameOf(path), false,
        [&tags, path, memo, result](FileJob::Run&) {
            *result = tags.writeMemo(path, memo);
            return memoTagMessage(*result);
        },
        workingFilePath(path, ".tags"), message);
    if (end == FileJobEnd::Complete) return true;
    if (end == FileJobEnd::None) {
        c_.log.warn("memo",
                    "memo tag write still running at close; the list keeps the old memo: " + path);
        return false;
    }
    if (result->noTagsHere()) {
        c_.log.warn("memo", "memo kept in the catalogue only: " + path + ": " + message);
        c_.view.showMessage(message);
        return true;
    }
    c_.log.warn("memo",
                "memo tag not written, the list keeps the old memo: " + path + ": " + message);
    c_.view.showMessage(message + kMemoUnchangedTail);
    return false;
}

namespace {

// A memo stands in both lists' rows: the one it is edited from and the other.
void setListMemo(CataloguePort& catalogue, CatalogueListKind list, const std::string& path,
                 const std::string& memo) {
    if (list == CatalogueListKind::Reference) {
        catalogue.setReferenceMemo(path, memo);
    } else {
        catalogue.setAllListMemo(path, memo);
    }
}

}  // namespace

void EditsController::editMemo() {
    // A reference shown in Review is edited from the reference list, the
    // selected row of the whole list from there; each keeps its own limit.
    const MainState& s = c_.state;
    CatalogueListKind own = CatalogueListKind::All;
    CatalogueListKind other = CatalogueListKind::Reference;
    std::string path, file, memo;
    std::size_t maxBytes = kMaxFieldBytes;
    if (s.mode == MainMode::Review && fileExists(s.playPath) && isReferenceName(s.playPath)) {
        path = file = s.playPath;
        const std::optional<std::string> stored = p_.catalogue.referenceMemo(path);
        if (!stored) return;
        memo = *stored;
        std::swap(own, other);
        maxBytes = kReferenceMemoMaxBytes;
    } else if (s.mode == MainMode::AllList && fileExists(s.selectedPath)) {
        path = s.selectedPath;
        const std::optional<CatalogueEntry> row = p_.catalogue.allListEntry(path);
        if (!row) return;
        file = row->path;
        memo = row->memo;
    } else {
        return;
    }
    const std::optional<std::string> text =
        c_.view.runTextDialog(kMemoCaption + fileNameOf(path), memo);
    if (!text) {
        setListMemo(p_.catalogue, other, path, memo);
        return;
    }
    if (const std::string refusal = memoRefusal(*text, maxBytes); !refusal.empty()) {
        c_.view.showMessage(refusal);
        return;
    }
    // The lists take the memo only once the file holds it, so that the
    // catalogue never claims a memo the recording lacks (a crash during
    // the write, a full disk, a file gone): the two always agree.
    if (!writeMemoTag(file, *text)) return;
    setListMemo(p_.catalogue, own, path, *text);
    setListMemo(p_.catalogue, other, path, *text);
}

void EditsController::setCameraAddress() {
    const std::optional<std::string> text =
        c_.view.runTextDialog(kCameraAddressCaption, c_.config.text(kKeyIpCamera));
    if (!text) return;
    if (isRefusedCameraAddress(*text)) {
        c_.view.showMessage(kInvalidAddressText);
        return;
    }
    c_.config.setText(kKeyIpCamera, *text);
}

void EditsController::openHelp() {
    // The program folder's page first (a clinic may keep its own there),
    // then the one installed with the program.
    const std::string pages[] = {c_.programFolder.get() + "/" + kHelpPage,
                                 c_.view.installedFilesFolder() + "/" + kHelpPage};
    for (const std::string& page : pages) {
        if (!fileExists(page)) continue;
        if (!c_.view.openDocument(page)) {
            // The page is there: saying it is missing would send the examiner
            // looking for the wrong fault.
            c_.log.warn("help", "help page not opened (no program to show it): " + page);
            c_.view.showMessage(kNoHelpViewerText + page);
        }
        return;
    }
    c_.view.showMessage(kNoHelpFileText);
}

}  // namespace tarvix
