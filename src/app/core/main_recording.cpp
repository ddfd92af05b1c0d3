// Input while recording: the heading reset and the manual head positions by
// key and click, the camera's picture offset by arrow keys and by dragging
// across the window.
#include <cstdlib>

#include "app/core/main_controller.h"
#include "config/config_store.h"
#include "sensors/manual_head.h"

namespace tarvix {
namespace {

// A second Space or 0 within this time restarts the recording.
constexpr long long kDoubleSpaceMs = 300;
// A release this close to the press, horizontally, is a click, not a drag.
constexpr int kClickSlackPixels = 1;

}  // namespace

bool MainController::manualHeadMode() const {
    return config_.intValue(kKeySensorMode) == 0;
}

void MainController::resetHeadButton() {
    if (manualHeadMode()) {
        // Without a sensor the heading needs no reset; the button switches
        // the body mark between supine and seated instead.
        config_.setText(kKeyPosture, config_.textContains(kKeyPosture, "1") ? "2" : "1");
    } else {
        ports_.head->armHeadingReset();
    }
}

void MainController::headingResetStep() {
    ports_.head->armHeadingReset();
    resetHeadButton();
    const long long now = nowMs_();
    if (state_.lastSpaceTimeMs && now - *state_.lastSpaceTimeMs < kDoubleSpaceMs) {
        // Like a click on ResetR, once this key is done.
        view_.postToUiThread([this] { restartRecording(); });
    }
    state_.lastSpaceTimeMs = now;
}

void MainController::setHeadPresetByKey(int preset) {
    if (manualHeadMode()) ports_.head->setHeadPreset(preset);
}

void MainController::stepCameraOffset(int delta) {
    ports_.camera->stepOffset(delta);
}

void MainController::clickWhileRecording(int x, int y) {
    if (manualHeadMode()) {
        ports_.head->setHeadPreset(presetForClick(layout_.picture, x, y));
    } else {
        ports_.head->resetHeadingNow();
    }
}

void MainController::recordingButtonDown(int x) {
    state_.dragAnchorX = x;
    state_.offsetDrag.press(x);
}

void MainController::recordingMouseMove(int x) {
    if (const int delta = state_.offsetDrag.move(x)) stepCameraOffset(delta);
}

void MainController::recordingButtonUp(int x, int y) {
    if (state_.offsetDrag.active() && std::abs(x - state_.dragAnchorX) <= kClickSlackPixels) {
        clickWhileRecording(x, y);
    }
}

}  // namespace tarvix
