#pragma once
#include "app/core/main_mode.h"

namespace tarvix {

// Keys the main window looks at before any of its controls (the lists
// included) sees them. Keys not named here go their normal way.
enum class MainKey { Escape };

enum class KeyAction {
    PassOn,   // the focused control or the window's own handling gets the key
    Swallow,  // the key does nothing and goes no further
};

// One row per key, one column per mode.
KeyAction keyActionFor(MainMode mode, MainKey key);

}  // namespace tarvix
