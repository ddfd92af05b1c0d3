// The mouse of the main window, turned into commands.
#include "app/core/main_pointer.h"

#include "video/playback_math.h"

namespace tarvix {

int PointerInput::hitRegionAt(int x, int y) const {
    return hitRegion(c_.state.mode == MainMode::Review, x, y, c_.layout.geometry());
}

void PointerInput::leftButtonDown(int x, int y) {
    MainState& s = c_.state;
    s.buttonDown = true;
    s.pressRegion = hitRegionAt(x, y);
    if (s.pressRegion == kHitPicture) c_.view.showHandCursor(true);
    if (s.mode == MainMode::Recording) {
        headInput_.buttonDown(x);
    } else {
        s.offsetDrag.end();  // left over from a press before a mode change
    }
    if (s.mode == MainMode::Review) {
        const int v = barHit(x, y, c_.layout.bar, c_.layout.picture);
        if (v >= 0) review_.pressOnBar(v);
    }
}

void PointerInput::mouseMovedTo(int x, int y) {
    const MainState& s = c_.state;
    if (s.mode == MainMode::Recording) headInput_.mouseMove(x);
    if (s.mode != MainMode::Review || s.barDrag == kBarDragNone) return;
    review_.dragOnBar(barHit(x, y, c_.layout.bar, c_.layout.picture));
}

void PointerInput::leftButtonUpAnywhere(int x, int y) {
    MainState& s = c_.state;
    if (s.mode != MainMode::Review) return;
    c_.view.showHandCursor(false);
    s.buttonDown = false;
    // The picture dragged onto the reference list keeps the recording as a
    // reference.
    if (s.pressRegion == kHitPicture && x >= 0 && hitRegionAt(x, y) == kHitReferenceList) {
        edits_.copyToReference();
    }
    // The release moves nothing: the picture holds where the last press or
    // move put it.
    s.barDrag = kBarDragNone;
}

void PointerInput::leftButtonUp(int x, int y) {
    MainState& s = c_.state;
    if (s.mode == MainMode::Recording) {
        headInput_.buttonUp(x, y);
    } else if (s.pressRegion == kHitPicture && hitRegionAt(x, y) == kHitPicture) {
        review_.togglePlay();  // a click on the picture
    }
    s.offsetDrag.end();
    s.dragAnchorX = 0;
    s.pressRegion = -1;
}

void PointerInput::leftDoubleClick(int x, int y) {
    // A quick second click while recording is a click of its own (another
    // head position), not lost to the double-click.
    if (c_.state.mode == MainMode::Recording) headInput_.buttonDown(x);
    if (c_.state.mode == MainMode::Review && barHit(x, y, c_.layout.bar, c_.layout.picture) >= 0) {
        review_.togglePlay();
    }
}

void PointerInput::rightButtonUp() {
    c_.state.barDrag = kBarDragNone;
}

void PointerInput::rightButtonDown(int x, int y) {
    if (c_.state.mode == MainMode::Review && hitRegionAt(x, y) == kHitPicture) {
        showPictureMenu_(MenuPoint{x, y});
    }
}

}  // namespace tarvix
