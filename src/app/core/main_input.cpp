// Keys and the mouse of the main window, turned into commands.
#include "app/core/main_controller.h"
#include "video/playback_math.h"

namespace tarvix {

bool MainController::handleKey(MainKey key, bool shift, int headPreset) {
    switch (keyActionFor(state_.mode, key, shift)) {
        case KeyAction::PassOn:
            return false;
        case KeyAction::Swallow:
            break;
        case KeyAction::StartCaptureFlow:
            startCaptureFlow();  // stops playback first
            break;
        case KeyAction::StopRecording:
            stopRecording();
            break;
        case KeyAction::RestartRecording:
            restartRecording();
            break;
        case KeyAction::TogglePlay:
            togglePlay();
            break;
        case KeyAction::StepBack:
            stepFrames(-1);
            break;
        case KeyAction::StepForward:
            stepFrames(1);
            break;
        case KeyAction::StepTenthBack:
            stepFrames(-(playback_.frameCount() / 10));
            break;
        case KeyAction::StepTenthForward:
            stepFrames(playback_.frameCount() / 10);
            break;
        case KeyAction::WholeListFocused:
            wholeList();
            view_.focusAllList();
            break;
        case KeyAction::HeadingResetStep:
            headingResetStep();
            break;
        case KeyAction::OffsetUp:
            stepCameraOffset(kOffsetKeyStep);
            break;
        case KeyAction::OffsetDown:
            stepCameraOffset(-kOffsetKeyStep);
            break;
        case KeyAction::SetHeadPreset:
            setHeadPresetByKey(headPreset);
            break;
        case KeyAction::Erase:
            eraseButton();
            break;
        case KeyAction::EraseAsked:
            eraseAfterQuestion();
            break;
        case KeyAction::EditMemo:
            editMemo();
            break;
    }
    return true;
}

int MainController::hitRegionAt(int x, int y) const {
    return hitRegion(state_.mode == MainMode::Review, x, y, layout_.geometry());
}

void MainController::leftButtonDown(int x, int y) {
    state_.buttonDown = true;
    state_.pressRegion = hitRegionAt(x, y);
    if (state_.pressRegion == kHitPicture) view_.showHandCursor(true);
    if (state_.mode == MainMode::Recording) {
        recordingButtonDown(x);
    } else {
        state_.offsetDrag.end();  // left over from a press before a mode change
    }
    if (state_.mode == MainMode::Review) {
        const int v = barHit(x, y, layout_.bar, layout_.picture);
        if (v >= 0) pressOnBar(v);
    }
}

void MainController::mouseMovedTo(int x, int y) {
    if (state_.mode == MainMode::Recording) recordingMouseMove(x);
    if (state_.mode != MainMode::Review || state_.barDrag == kBarDragNone) return;
    const int v = barHit(x, y, layout_.bar, layout_.picture);
    const PlaybackCommand command = playback_.command();
    const BarDragStep step = barDragTo(state_.barDrag, v, state_.dragOffset, command.rangeStart,
                                       command.rangeEnd, playback_.frameCount(), layout_.bar.width);
    state_.barDrag = step.drag;
    if (v < 0) return;  // the pointer left the bar band: the drag ends, nothing moves
    playback_.change([&](PlaybackCommand& c) {
        c.seekTarget = step.seekTarget;
        c.rangeStart = step.rangeStart;
        c.rangeEnd = step.rangeEnd;
    });
    drawBar(BarForm::Normal);
}

void MainController::leftButtonUpAnywhere(int x, int y) {
    if (state_.mode != MainMode::Review) return;
    view_.showHandCursor(false);
    state_.buttonDown = false;
    // The picture dragged onto the reference list keeps the recording as a
    // reference.
    if (state_.pressRegion == kHitPicture && x >= 0 && hitRegionAt(x, y) == kHitReferenceList) {
        copyToReference();
    }
    // The release moves nothing: the picture holds where the last press or
    // move put it.
    state_.barDrag = kBarDragNone;
}

void MainController::leftButtonUp(int x, int y) {
    if (state_.mode == MainMode::Recording) {
        recordingButtonUp(x, y);
    } else if (state_.pressRegion == kHitPicture && hitRegionAt(x, y) == kHitPicture) {
        togglePlay();  // a click on the picture
    }
    state_.offsetDrag.end();
    state_.dragAnchorX = 0;
    state_.pressRegion = -1;
}

void MainController::leftDoubleClick(int x, int y) {
    // A quick second click while recording is a click of its own (another
    // head position), not lost to the double-click.
    if (state_.mode == MainMode::Recording) recordingButtonDown(x);
    if (state_.mode == MainMode::Review && barHit(x, y, layout_.bar, layout_.picture) >= 0) {
        togglePlay();
    }
}

void MainController::rightButtonUp() {
    state_.barDrag = kBarDragNone;
}

}  // namespace tarvix
