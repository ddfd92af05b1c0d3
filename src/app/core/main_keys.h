#pragma once
#include "app/core/main_mode.h"

namespace tarvix {

// Keys the main window looks at before any of its controls (the lists
// included) sees them. Keys not named here go their normal way.
enum class MainKey {
    F1,
    F2,
    Enter,  // both Enter keys
    Space,
    Zero,  // the 0 of the main keys
    Left,
    Right,
    Up,
    Down,
    Delete,
    Backspace,
    Escape,
};

enum class KeyAction {
    PassOn,   // the focused control or the window's own handling gets the key
    Swallow,  // the key does nothing and goes no further
    StartCaptureFlow,
    StopRecording,
    RestartRecording,
    TogglePlay,
    StepBack,          // one frame back
    StepForward,       // one frame on
    StepTenthBack,     // a tenth of the file back
    StepTenthForward,  // a tenth of the file on
    WholeListFocused,  // the whole list, with the keyboard focus on it
};

// One row per key, one column per mode. With Shift held the arrows do
// nothing in Review (they never reach a list either).
KeyAction keyActionFor(MainMode mode, MainKey key, bool shift = false);

}  // namespace tarvix
