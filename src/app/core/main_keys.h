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
    // 1-9 of the main keys and the number pad, J K L (1 2 3) and U I O
    // (4 5 6): the nine manual head positions (headPresetOfKey).
    HeadPreset,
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
    HeadingResetStep,  // re-aim the heading; a second press within 300 ms restarts
    OffsetUp,          // camera offset + 5, at most 115
    OffsetDown,        // camera offset - 5, at least 1
    SetHeadPreset,     // the key's head position in the manual head mode, else nothing
    Erase,             // erase the recording concerned, no question
    EraseAsked,        // erase the recording concerned after a question
    EditMemo,          // the memo of the recording concerned
};

// One row per key, one column per mode. With Shift held the arrows do
// nothing in Review (they never reach a list either).
KeyAction keyActionFor(MainMode mode, MainKey key, bool shift = false);

// The head position a key stands for, by its character code ('1'..'9', and
// the capitals 'J' 'K' 'L' 'U' 'I' 'O'), or 0 for any other key.
int headPresetOfKey(int keyCode);

}  // namespace tarvix
