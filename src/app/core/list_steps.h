#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/list_actions.h"
#include "util/geometry.h"

namespace tarvix {

// What the window does when a list row is selected or double-clicked, or
// the ID list button is pressed: which recording is shown or selected, and
// the window's steps (workers stopped, the bar, the mode, a button's space
// cleared). The decisions are pure; the review controller applies the steps
// in the order of the fields.
struct ListAction {
    std::optional<std::string> selectedPath;  // becomes the all-list selection
    std::optional<int> currentId;             // becomes the current ID
    bool fillIdList = false;                  // for the (new) current ID
    std::optional<std::string> playPath;      // becomes the recording shown
    bool stopPlayback = false;
    bool stopPreview = false;
    // Trim range = the whole bar, play position 0 (and, with resetReview,
    // no bar drag and not paused).
    bool resetRange = false;
    bool resetReview = false;
    bool stopMainTimer = false;
    bool drawFullBar = false;
    bool enterReview = false;  // mode Review with its control set
    bool showStill = false;    // the recording's still and its frame count
    bool startPlayback = false;
    bool redrawTimeDigits = false;
    bool redrawLabel = false;
    std::optional<Rect> clearWithButtonFace;

    bool any() const {
        return selectedPath || currentId || fillIdList || playPath || stopPlayback || stopPreview ||
               resetRange || resetReview || stopMainTimer || drawFullBar || enterReview ||
               showStill || startPlayback || redrawTimeDigits || redrawLabel || clearWithButtonFace;
    }
};

// A row of `list` becomes selected (also when the program selects it).
ListAction onRowSelected(CatalogueListKind list, bool inRecording, std::string_view rowPath);

// A double-click in `list`. `rowHit` tells whether the click was on a row;
// the two existence flags are those of the files at the two paths.
ListAction onRowDoubleClicked(CatalogueListKind list, bool inReview, bool rowHit,
                              std::string_view selectedPath, bool selectedPathExists,
                              bool playPathExists);

// The ID list button: Review, the ID list for the current ID, and the space
// at (470, 4) 172 x 60 cleared with the button face colour.
ListAction onIdListButton();

}  // namespace tarvix
