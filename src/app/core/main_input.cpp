// The keys of the main window, turned into the commands of the mode.
#include "app/core/main_controller.h"

namespace tarvix {

// The mode's column in the key table picks the command, so Enter stops a recording but toggles
// play in Review. False leaves the key to the focused control; true means it goes no further.
bool MainController::handleKey(MainKey key, bool shift, int headPreset) {
    ReviewController& review = features_.review;
    HeadInputController& head = features_.headInput;
    // Whole-number division: 1000 frames give steps of 100, fewer than 10 frames give 0.
    const int tenth = context_.playback.frameCount() / 10;
    switch (keyActionFor(context_.state.mode, key, shift)) {
        case KeyAction::PassOn:
            return false;
        case KeyAction::Swallow:
            break;
        // This returns only after the ID keypad has given its result; without an accepted ID the
        // mode is then Review.
        case KeyAction::StartCaptureFlow:
            features_.recording.startCaptureFlow();  // stops playback first
            break;
        case KeyAction::StopRecording:
            features_.recording.stopRecording();
            break;
        // Only stops the workers and arms a countdown; later ticks discard the old file and start
        // the new recording.
        case KeyAction::RestartRecording:
            features_.recording.restartRecording();
            break;
        case KeyAction::TogglePlay:
            review.togglePlay();
            break;
        case KeyAction::StepBack:
            review.stepFrames(-1);
            break;
        case KeyAction::StepForward:
            review.stepFrames(1);
            break;
        case KeyAction::StepTenthBack:
            review.stepFrames(-tenth);
            break;
        case KeyAction::StepTenthForward:
            review.stepFrames(tenth);
            break;
        case KeyAction::WholeListFocused:
            wholeList();
            context_.view.focusAllList();
            break;
        case KeyAction::HeadingResetStep:
            head.headingResetStep();
            break;
        case KeyAction::OffsetUp:
            head.stepCameraOffset(kOffsetKeyStep);
            break;
        case KeyAction::OffsetDown:
            head.stepCameraOffset(-kOffsetKeyStep);
            break;
        case KeyAction::SetHeadPreset:
            head.setHeadPresetByKey(headPreset);
            break;
        case KeyAction::Erase:
            features_.edits.eraseButton();
            break;
        case KeyAction::EraseAsked:
            features_.edits.eraseAfterQuestion();
            break;
        case KeyAction::EditMemo:
            features_.edits.editMemo();
            break;
    }
    // Also true when the command found nothing to do, so such a key does not fall through to a
    // list.
    return true;
}

}  // namespace tarvix
