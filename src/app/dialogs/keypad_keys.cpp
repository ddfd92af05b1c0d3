#include "app/dialogs/keypad_keys.h"

namespace tarvix {
namespace {

// The X keysym of the keyboard's Clear key. Qt reports that key as
// Key_Delete (its Key_Clear is the number pad's 5 without Num Lock), so only
// the keysym tells Clear (drop the last digit) from Delete (clear all).
constexpr quint32 kClearKeysym = 0xFF0B;

}  // namespace

KeypadCommand keypadCommandOf(const QKeyEvent& event, bool newIdKeypad) {
    const int key = event.key();
    if (key == Qt::Key_Delete && event.nativeVirtualKey() == kClearKeysym) {
        return keypadCommandFor(PadKey::Clear, 0, newIdKeypad);
    }
    switch (key) {
        case Qt::Key_Backspace:
            return keypadCommandFor(PadKey::Backspace, 0, newIdKeypad);
        case Qt::Key_Clear:
            return keypadCommandFor(PadKey::Clear, 0, newIdKeypad);
        case Qt::Key_Delete:
            return keypadCommandFor(PadKey::Delete, 0, newIdKeypad);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return keypadCommandFor(PadKey::Enter, 0, newIdKeypad);
        case Qt::Key_Left:
            return keypadCommandFor(PadKey::Left, 0, newIdKeypad);
        case Qt::Key_Right:
            return keypadCommandFor(PadKey::Right, 0, newIdKeypad);
        case Qt::Key_Up:
            return keypadCommandFor(PadKey::Up, 0, newIdKeypad);
        case Qt::Key_Down:
            return keypadCommandFor(PadKey::Down, 0, newIdKeypad);
        default:
            break;
    }
    // Qt names digit and letter keys by their ASCII code, the number pad's
    // digits included (they only carry the keypad modifier).
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
        return keypadCommandFor(PadKey::Character, static_cast<char>(key), newIdKeypad);
    }
    return {};
}

bool takeKeypadKey(QKeyEvent& event, bool newIdKeypad,
                   const std::function<void(const KeypadCommand&)>& apply) {
    const KeypadCommand command = keypadCommandOf(event, newIdKeypad);
    if (command.action == KeypadAction::None) return false;
    apply(command);
    event.accept();
    return true;
}

}  // namespace tarvix
