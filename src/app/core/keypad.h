#pragma once
#include <array>
#include <string>
#include <string_view>
#include "util/geometry.h"

namespace tarvix {

// The rules of the ID keypads: an ID of up to eight digits typed one digit at
// a time, without leading zeros; C drops the last digit, AC clears.
inline constexpr int kMaxIdValue = 99999999;
inline constexpr int kIdHistoryEntries = 10;

int keypadDigit(int value, int digit);  // digit 0..9
int keypadClear(int value);

// What a key does on a keypad dialog.
enum class KeypadAction {
    None,            // not a keypad key: the dialog's usual handling
    Digit,           // `digit` is 0..9
    Clear,           // C
    AllClear,        // AC
    Confirm,         // Enter: "Start capture" (new-ID keypad) or OK
    OffsetUp,        // Left: camera offset + 5 (new-ID keypad only)
    OffsetDown,      // Right: camera offset - 5 (new-ID keypad only)
    HistoryNext,     // Down (new-ID keypad only)
    HistoryPrevious  // Up (new-ID keypad only)
};

struct KeypadCommand {
    KeypadAction action = KeypadAction::None;
    int digit = 0;
    bool operator==(const KeypadCommand&) const = default;
};

// Keys named by the dialogs; printable keys come as their character.
enum class PadKey { Character, Backspace, Clear, Delete, Enter, Left, Right, Up, Down };

// The command for a key. `character` is the key's character (digits of the
// main keyboard and of the number pad alike; letters in either case) when
// `key` is Character. Arrow keys are keypad commands only on the new-ID
// keypad (`newIdKeypad`).
KeypadCommand keypadCommandFor(PadKey key, char character, bool newIdKeypad);

// History entry k (1..10) of the key 11 text: the eight characters at
// 9 * (k - 1) read as a decimal number; 0 when the entry is missing or does
// not start with a digit.
int historyEntry(std::string_view history, int k);

// The ten values the history displays show: the text split at commas; a
// missing, malformed or out-of-range value shows as 0.
std::array<int, kIdHistoryEntries> historyDisplayValues(std::string_view history);

// The number being typed on a keypad, with the history position of the
// arrow keys.
class IdEntry {
  public:
    explicit IdEntry(int value = 0) : value_(value) {}
    int value() const { return value_; }
    int historyIndex() const { return historyIndex_; }

    // Applies Digit, Clear and AllClear; other actions change nothing.
    void apply(const KeypadCommand& command);
    // Down: the next older entry, at most the tenth.
    void historyNext(std::string_view history);
    // Up: the next newer entry; at the top the value stays as it is.
    void historyPrevious(std::string_view history);
    // A click on history display k: that entry, the arrow position unchanged.
    void chooseHistoryEntry(std::string_view history, int k);

  private:
    int value_;
    int historyIndex_ = 0;
};

// The eight characters a digit display shows for `value` (modulo 10^8):
// digits with leading zeros as blanks (' '). With `showLastDigit` the last
// digit always shows, so 0 reads "       0"; without it 0 shows nothing.
std::string idDigitText(int value, bool showLastDigit);

// Where the new-ID keypad opens: the key 3 position when either number is
// not 0, otherwise near the middle of the main window's client area.
struct DialogPosition {
    int x = 0;
    int y = 0;
    bool operator==(const DialogPosition&) const = default;
};
DialogPosition newIdKeypadPosition(int key3First, int key3Second, int mainClientWidth,
                                   int mainClientHeight);
// `at` moved just enough that a dialog of `width` x `height` (its outer
// size) lies inside `available` (the screen's work area): a stored place
// from another monitor must not hide "Start capture". A dialog larger than
// the area keeps its top-left corner inside it. The stored value itself is
// not changed by this.
DialogPosition keptInside(DialogPosition at, int width, int height, const Rect& available);
// The key 3 text for a dialog position ("%d,%d").
std::string dialogPositionText(DialogPosition position);

// The band of the new-ID keypad where a horizontal drag moves the camera
// offset (client pixels: x 11..349, y above 90).
bool inKeypadDragBand(int x, int y);

}  // namespace tarvix
