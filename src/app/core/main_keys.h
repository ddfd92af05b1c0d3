#pragma once
#include <span>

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
    HeadPreset1,
    HeadPreset2,
    HeadPreset3,
    HeadPreset4,
    HeadPreset5,
    HeadPreset6,
    HeadPreset7,
    HeadPreset8,
    HeadPreset9,
};

// Every key of the enum, for the tests that walk the whole key table.
std::span<const MainKey> allMainKeys();

// What a key does in one mode: it runs a command of the command table (the
// one vocabulary of buttons, menus and keys), or it runs none and either
// goes to the focused control or goes no further.
struct KeyBinding {
    int command = 0;      // 0: no command
    bool passOn = false;  // without a command: the focused control gets the key
};

// One row per key, one column per mode. With Shift held the arrows do
// nothing in Review (they never reach a list either).
KeyBinding keyBindingFor(MainMode mode, MainKey key, bool shift = false);

// The head position a key stands for, by its character code ('1'..'9', and
// the capitals 'J' 'K' 'L' 'U' 'I' 'O'), or 0 for any other key.
int headPresetOfKey(int keyCode);
// The key of head position `preset` (1..9).
MainKey headPresetKey(int preset);

}  // namespace tarvix
