#pragma once
#include <QKeyEvent>
#include <functional>

#include "app/core/keypad.h"

namespace tarvix {

// The keypad command of a Qt key press (main keyboard and number pad alike).
KeypadCommand keypadCommandOf(const QKeyEvent& event, bool newIdKeypad);

// A keypad dialog's key press: a key of the keypad goes to `apply` and is
// taken (true); any other (Escape among them) is left to the dialog (false).
bool takeKeypadKey(QKeyEvent& event, bool newIdKeypad,
                   const std::function<void(const KeypadCommand&)>& apply);

}  // namespace tarvix
