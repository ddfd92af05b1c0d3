/*
 * Holds the arithmetic and key mapping behind the ID keypads, and the placing of their dialog.
 * keypadCommandFor first turns a key into a command; IdEntry::apply then carries out digits and
 * clearing, while history steps, offsets and confirming are left to the caller. The history text
 * is passed in on each call, so IdEntry keeps just the typed value and its position in the
 * history. Both places that build a number from digits stop at eight, which keeps the result
 * within an int.
 */
#include "app/core/keypad.h"

#include <cctype>
#include <cstdio>

namespace tarvix {
namespace {

// Values that may still take another digit: seven digits or fewer.
constexpr int kMaxValueBeforeDigit = 9999999;
constexpr int kIdDigits = 8;
constexpr int kIdModulo = 100000000;

// Leading digits only (no sign), at most eight of them: an ID is never
// negative and never longer than eight digits, whatever the text holds.
int leadingNumber(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    int value = 0;
    int digits = 0;
    for (; pos < text.size() && digits < kIdDigits &&
           std::isdigit(static_cast<unsigned char>(text[pos]));
         ++pos, ++digits) {
        value = value * 10 + (text[pos] - '0');
    }
    return value;
}

}  // namespace

int keypadDigit(int value, int digit) {
    // A value of eight digits is returned unchanged, so a ninth key press is ignored rather than
    // pushing the first digit out: 9999999 can still grow, 10000000 cannot.
    if (value > kMaxValueBeforeDigit || digit < 0 || digit > 9) return value;
    if (digit == 0 && value == 0) return 0;  // no leading zeros
    return value * 10 + digit;
}

int keypadClear(int value) {
    return value / 10;
}

KeypadCommand keypadCommandFor(PadKey key, char character, bool newIdKeypad) {
    switch (key) {
        case PadKey::Character: {
            // The cast comes first because toupper is undefined for a negative char, which a
            // non-ASCII character can be.
            const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
            if (c >= '0' && c <= '9') return {KeypadAction::Digit, c - '0'};
            // J K L and U I O sit under the right hand like 1 2 3 and 4 5 6.
            constexpr std::string_view letters = "JKLUIO";
            if (const auto at = letters.find(c); c != 0 && at != std::string_view::npos) {
                // The position in the string gives the digit: J is at 0 and types 1, O is at 5 and
                // types 6.
                return {KeypadAction::Digit, int(at) + 1};
            }
            return {};
        }
        case PadKey::Backspace:
        case PadKey::Clear:
            return {KeypadAction::Clear};
        case PadKey::Delete:
            return {KeypadAction::AllClear};
        case PadKey::Enter:
            return {KeypadAction::Confirm};
        case PadKey::Left:
            return newIdKeypad ? KeypadCommand{KeypadAction::OffsetUp} : KeypadCommand{};
        case PadKey::Right:
            return newIdKeypad ? KeypadCommand{KeypadAction::OffsetDown} : KeypadCommand{};
        case PadKey::Up:
            return newIdKeypad ? KeypadCommand{KeypadAction::HistoryPrevious} : KeypadCommand{};
        case PadKey::Down:
            return newIdKeypad ? KeypadCommand{KeypadAction::HistoryNext} : KeypadCommand{};
    }
    return {};
}

int historyEntry(std::string_view history, int k) {
    if (k < 1 || k > kIdHistoryEntries) return 0;
    // Entries are found by position, eight characters and a separator each, so entry 3 starts at
    // 18. historyDisplayValues splits at commas instead; the two agree on which entry is which
    // only while every field is eight characters wide.
    const std::size_t start = 9 * std::size_t(k - 1);
    if (start >= history.size()) return 0;
    return leadingNumber(history.substr(start, kIdDigits));
}

std::array<int, kIdHistoryEntries> historyDisplayValues(std::string_view history) {
    std::array<int, kIdHistoryEntries> values{};
    std::size_t start = 0;
    // A start equal to the size is still allowed: it is the empty field after a trailing comma,
    // which reads as 0. Fields not reached keep the 0 they were initialised with.
    for (int i = 0; i < kIdHistoryEntries && start <= history.size(); ++i) {
        const std::size_t comma = history.find(',', start);
        std::string_view field = history.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
        // More than eight digits is out of range and shows as 0.
        std::size_t digits = 0;
        while (digits < field.size() && std::isdigit(static_cast<unsigned char>(field[digits]))) {
            ++digits;
        }
        // The digits are counted beforehand because leadingNumber would cut 123456789 to 12345678
        // and show a wrong ID instead of 0.
        values[i] = digits <= kIdDigits ? leadingNumber(field) : 0;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return values;
}

void IdEntry::apply(const KeypadCommand& command) {
    switch (command.action) {
        case KeypadAction::Digit:
            value_ = keypadDigit(value_, command.digit);
            break;
        case KeypadAction::Clear:
            value_ = keypadClear(value_);
            break;
        case KeypadAction::AllClear:
            value_ = 0;
            break;
        default:
            break;
    }
}

void IdEntry::historyNext(std::string_view history) {
    // At the tenth entry the index stays, and the value is read again, replacing whatever was
    // typed since.
    if (historyIndex_ < kIdHistoryEntries) ++historyIndex_;
    value_ = historyEntry(history, historyIndex_);
}

void IdEntry::historyPrevious(std::string_view history) {
    --historyIndex_;
    // Stepping up from entry 1 sets the index to 0 and leaves the value alone, so the next step
    // down loads entry 1 again.
    if (historyIndex_ <= 0) {
        historyIndex_ = 0;
        return;
    }
    value_ = historyEntry(history, historyIndex_);
}

void IdEntry::chooseHistoryEntry(std::string_view history, int k) {
    value_ = historyEntry(history, k);
}

std::string idDigitText(int value, bool showLastDigit) {
    char text[16];
    // The second modulo brings negative values into range, since % keeps the sign in C++: -1
    // becomes 99999999. The text therefore has exactly eight characters.
    std::snprintf(text, sizeof text, "%08d", ((value % kIdModulo) + kIdModulo) % kIdModulo);
    std::string out(text);
    const std::size_t keep = showLastDigit ? out.size() - 1 : out.size();
    for (std::size_t i = 0; i < keep && out[i] == '0'; ++i) out[i] = ' ';
    return out;
}

DialogPosition newIdKeypadPosition(int key3First, int key3Second, int mainClientWidth,
                                   int mainClientHeight) {
    if (key3First != 0 || key3Second != 0) return {key3First, key3Second};
    return {mainClientWidth / 2 - 137, mainClientHeight / 2 - 255};
}

DialogPosition keptInside(DialogPosition at, int width, int height, const Rect& available) {
    if (available.width <= 0 || available.height <= 0) return at;  // no screen known
    // Works on one axis at a time: a 400 wide dialog at 1800 in a room of 1920 starting at 0 moves
    // to 1520.
    const auto fit = [](int v, int size, int start, int room) {
        // The far edge first, then the near one: the top-left wins when the
        // dialog is larger than the room.
        if (v + size > start + room) v = start + room - size;
        return v < start ? start : v;
    };
    return {fit(at.x, width, available.x, available.width),
            fit(at.y, height, available.y, available.height)};
}

std::string dialogPositionText(DialogPosition position) {
    return std::to_string(position.x) + "," + std::to_string(position.y);
}

bool inKeypadDragBand(int x, int y) {
    // Both x limits belong to the band; y has an upper limit only.
    return x >= 11 && x <= 349 && y < 90;
}

}  // namespace tarvix
