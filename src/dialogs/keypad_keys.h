#pragma once
#include <QKeyEvent>

#include "app/core/keypad.h"

namespace tarvix {

// The keypad command of a Qt key press (main keyboard and number pad alike).
KeypadCommand keypadCommandOf(const QKeyEvent& event, bool newIdKeypad);

}  // namespace tarvix
