/*
 * Decides what a list click or the ID list button leads to, returning the steps as a ListAction
 * without carrying any out. A field left at its default means that step is not wanted, so an early
 * return of a fresh action means nothing happens.
 */
#include "app/core/list_steps.h"

#include "catalogue/recording_names.h"

namespace tarvix {

ListAction onRowSelected(CatalogueListKind list, bool inRecording, std::string_view rowPath) {
    ListAction action;
    // Selecting in the whole list only marks the row and leaves the shown recording as it is; in
    // another list the row becomes the recording shown.
    if (list == CatalogueListKind::All) {
        action.selectedPath = std::string(rowPath);
        action.stopPlayback = true;
        action.resetRange = true;
        return action;
    }
    if (inRecording) return action;
    action.playPath = std::string(rowPath);
    action.stopPlayback = true;
    action.stopPreview = true;
    action.resetRange = true;
    action.stopMainTimer = true;
    action.drawFullBar = true;
    action.enterReview = true;
    action.showStill = true;
    action.redrawTimeDigits = true;
    action.redrawLabel = true;
    return action;
}

ListAction onRowDoubleClicked(CatalogueListKind list, bool inReview, bool rowHit,
                              std::string_view selectedPath, bool selectedPathExists,
                              bool playPathExists) {
    ListAction action;
    if (list == CatalogueListKind::All) {
        if (!selectedPathExists) return action;
        // The ID list is filled for the current ID, so the ID has to come from the chosen file's
        // name.
        action.currentId = idOfName(fileNameOf(selectedPath));
        action.fillIdList = true;
        action.playPath = std::string(selectedPath);
        action.resetRange = true;
        action.resetReview = true;
        action.drawFullBar = true;
        action.startPlayback = true;
        action.enterReview = true;
        action.redrawLabel = true;
        return action;
    }
    // No playPath is set here: the recording already shown is the one that starts, so its file
    // must exist.
    if (!rowHit || !playPathExists || !inReview) return action;
    action.resetRange = true;
    action.resetReview = true;
    action.drawFullBar = true;
    action.startPlayback = true;
    action.redrawLabel = true;
    return action;
}

ListAction onIdListButton() {
    ListAction action;
    action.enterReview = true;
    action.fillIdList = true;
    action.clearWithButtonFace = Rect{470, 4, 172, 60};
    return action;
}

}  // namespace tarvix
