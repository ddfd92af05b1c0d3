// Input while recording: the heading reset and the manual head positions by
// key and click, the camera's picture offset by arrow keys and by dragging
// across the window.
#include <cstdlib>

#include "app/core/main_head_input.h"
#include "config/config_store.h"
#include "config/settings.h"
#include "sensors/manual_head.h"

namespace tarvix {
namespace {

// A second Space or 0 within this time restarts the recording.
constexpr long long kDoubleSpaceMs = 300;
// A release this close to the press, horizontally, is a click, not a drag.
constexpr int kClickSlackPixels = 1;

}  // namespace

bool HeadInputController::manualHeadMode() const {
    return sensorMode(c_.config).is(SensorMode::Manual);
}

void HeadInputController::resetHeadButton() {
    if (manualHeadMode()) {
        // Without a sensor the heading needs no reset; the button switches
        // the body mark between supine and seated instead.
        setPosture(c_.config,
                   posture(c_.config) == Posture::Supine ? Posture::Seated : Posture::Supine);
    } else {
        head_.armHeadingReset();
    }
}

void HeadInputController::headingResetStep() {
    head_.armHeadingReset();
    resetHeadButton();
    const long long now = c_.nowMs();
    if (c_.state.lastSpaceTimeMs && now - *c_.state.lastSpaceTimeMs < kDoubleSpaceMs) {
        // Like a click on ResetR, once this key is done.
        c_.view.postToUiThread([this] { restartRecording_(); });
    }
    c_.state.lastSpaceTimeMs = now;
}

void HeadInputController::setHeadPresetByKey(int preset) {
    if (manualHeadMode()) head_.setHeadPreset(preset);
}

void HeadInputController::stepCameraOffset(int delta) {
    camera_.stepOffset(delta);
}

void HeadInputController::clickWhileRecording(int x, int y) {
    if (manualHeadMode()) {
        head_.setHeadPreset(presetForClick(c_.layout.picture, x, y));
    } else {
        head_.resetHeadingNow();
    }
}

void HeadInputController::buttonDown(int x) {
    c_.state.dragAnchorX = x;
    c_.state.offsetDrag.press(x);
}

void HeadInputController::mouseMove(int x) {
    if (const int delta = c_.state.offsetDrag.move(x)) stepCameraOffset(delta);
}

void HeadInputController::buttonUp(int x, int y) {
    if (c_.state.offsetDrag.active() && std::abs(x - c_.state.dragAnchorX) <= kClickSlackPixels) {
        clickWhileRecording(x, y);
    }
}

}  // namespace tarvix
