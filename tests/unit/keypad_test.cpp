/*
 * Checks the ID entry of the keypads from key press to display: a key becomes a command, the
 * command changes the entry's number, and the number is drawn as eight characters. The entry also
 * steps through ten stored IDs, read from one comma-separated setting that is passed in with each
 * history call, so the entry itself keeps just its value and its position. The last tests cover
 * where the keypad window opens, which part of it can be dragged, and how a stored place is
 * brought back onto the screen.
 */
#include <gtest/gtest.h>

#include "app/core/keypad.h"
#include "config/config_store.h"

using namespace tarvix;

namespace {

// The history tests rely on this default holding 111, 222 and so on up to 999, then 123 as the
// tenth entry.
const std::string kDefaultHistory(configDefault(kKeyIdHistory));

KeypadCommand digit(int d) {
    return {KeypadAction::Digit, d};
}

}  // namespace

// A digit is appended on the right and Clear drops the last one, so 12345678 becomes 1234567. A
// full entry refuses further digits instead of shifting the old ones out.
TEST(Keypad, TypingClearingAndTheEightDigitLimit) {
    IdEntry entry;
    for (int d = 1; d <= 9; ++d) entry.apply(digit(d));
    EXPECT_EQ(entry.value(), 12345678);  // the ninth digit is ignored
    entry.apply({KeypadAction::Clear});
    EXPECT_EQ(entry.value(), 1234567);
    entry.apply(digit(0));
    EXPECT_EQ(entry.value(), 12345670);
    entry.apply(digit(0));
    EXPECT_EQ(entry.value(), 12345670);
    entry.apply({KeypadAction::AllClear});
    EXPECT_EQ(entry.value(), 0);
    entry.apply({KeypadAction::Clear});
    EXPECT_EQ(entry.value(), 0);
}

// A zero typed into an empty entry leaves it at 0, which is drawn blank here, so the next digit 5
// gives 5. Once a digit stands, zero counts: 5 becomes 50.
TEST(Keypad, NoLeadingZeroAndTheDisplayOfSmallValues) {
    IdEntry entry;
    entry.apply(digit(0));
    EXPECT_EQ(entry.value(), 0);
    EXPECT_EQ(idDigitText(entry.value(), false), "        ");
    entry.apply(digit(5));
    EXPECT_EQ(entry.value(), 5);
    EXPECT_EQ(idDigitText(entry.value(), false), "       5");
    entry.apply(digit(0));
    EXPECT_EQ(idDigitText(entry.value(), false), "      50");
    // The present-ID and history displays always show the last digit.
    EXPECT_EQ(idDigitText(0, true), "       0");
    EXPECT_EQ(idDigitText(1234, true), "    1234");
    EXPECT_EQ(idDigitText(12345678, false), "12345678");
    EXPECT_EQ(idDigitText(100000005, false), "       5");  // modulo 10^8
}

TEST(Keypad, KeysOfBothKeypads) {
    struct Case {
        PadKey key;
        char c;
        KeypadCommand newId;  // on the new-ID keypad
        KeypadCommand other;  // on the change-ID keypad
    };
    // A default-built command stands for a key that does nothing.
    const KeypadCommand none{};
    const std::vector<Case> cases = {
        {PadKey::Character, '1', digit(1), digit(1)},
        {PadKey::Character, '9', digit(9), digit(9)},
        {PadKey::Character, '0', digit(0), digit(0)},
        {PadKey::Character, 'J', digit(1), digit(1)},
        {PadKey::Character, 'k', digit(2), digit(2)},
        {PadKey::Character, 'L', digit(3), digit(3)},
        {PadKey::Character, 'u', digit(4), digit(4)},
        {PadKey::Character, 'I', digit(5), digit(5)},
        {PadKey::Character, 'o', digit(6), digit(6)},
        {PadKey::Character, 'A', none, none},
        {PadKey::Character, 'M', none, none},
        {PadKey::Character, '\0', none, none},
        {PadKey::Backspace, 0, {KeypadAction::Clear}, {KeypadAction::Clear}},
        {PadKey::Clear, 0, {KeypadAction::Clear}, {KeypadAction::Clear}},
        {PadKey::Delete, 0, {KeypadAction::AllClear}, {KeypadAction::AllClear}},
        {PadKey::Enter, 0, {KeypadAction::Confirm}, {KeypadAction::Confirm}},
        {PadKey::Left, 0, {KeypadAction::OffsetUp}, none},
        {PadKey::Right, 0, {KeypadAction::OffsetDown}, none},
        {PadKey::Up, 0, {KeypadAction::HistoryPrevious}, none},
        {PadKey::Down, 0, {KeypadAction::HistoryNext}, none},
    };
    // The third argument selects the new-ID keypad; the arrow keys act there alone. The letters
    // come in mixed case because both cases must give the same digit.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.c) + " key " + std::to_string(int(c.key)));
        EXPECT_EQ(keypadCommandFor(c.key, c.c, true), c.newId);
        EXPECT_EQ(keypadCommandFor(c.key, c.c, false), c.other);
    }
}

// Positions count from 1, and 0 means before the first entry. Going up from position 1 moves to 0
// but leaves 111 in the entry, which is why the value alone cannot show the step.
TEST(Keypad, HistoryArrowsWalkTheTenEntries) {
    IdEntry entry;
    for (int i = 0; i < 3; ++i) entry.historyNext(kDefaultHistory);
    EXPECT_EQ(entry.value(), 333);
    EXPECT_EQ(idDigitText(entry.value(), false), "     333");
    entry.historyPrevious(kDefaultHistory);
    EXPECT_EQ(entry.value(), 222);
    entry.historyPrevious(kDefaultHistory);
    EXPECT_EQ(entry.value(), 111);
    entry.historyPrevious(kDefaultHistory);
    EXPECT_EQ(entry.value(), 111);
    EXPECT_EQ(entry.historyIndex(), 0);
    entry.historyPrevious(kDefaultHistory);
    EXPECT_EQ(entry.historyIndex(), 0);
    entry.historyNext(kDefaultHistory);
    EXPECT_EQ(entry.value(), 111);  // from 0 the first Down gives entry 1

    // The tenth step reaches the last entry; the eleventh stays there and does not wrap round to
    // 111.
    IdEntry fresh;
    for (int i = 0; i < 11; ++i) fresh.historyNext(kDefaultHistory);
    EXPECT_EQ(fresh.value(), 123);
    EXPECT_EQ(fresh.historyIndex(), 10);
}

// The click loads 444 but the position stays at 1, so the next Down gives entry 2, not entry 5.
TEST(Keypad, ClickingAHistoryEntryKeepsTheArrowPosition) {
    IdEntry entry;
    entry.historyNext(kDefaultHistory);
    entry.chooseHistoryEntry(kDefaultHistory, 4);
    EXPECT_EQ(entry.value(), 444);
    EXPECT_EQ(entry.historyIndex(), 1);
    entry.historyNext(kDefaultHistory);
    EXPECT_EQ(entry.value(), 222);
}

// Leading digits count up to the first other character, so "0000012x" gives 12. Entry 5 is past
// the end of this text, and 0 and 11 are outside the ten positions.
TEST(Keypad, ShortOrMalformedHistoryGivesZero) {
    const std::string history = "00000111,abcdefgh,-0000001,0000012x";
    EXPECT_EQ(historyEntry(history, 1), 111);
    EXPECT_EQ(historyEntry(history, 2), 0);
    EXPECT_EQ(historyEntry(history, 3), 0);  // never a negative ID
    EXPECT_EQ(historyEntry(history, 4), 12);
    EXPECT_EQ(historyEntry(history, 5), 0);
    EXPECT_EQ(historyEntry(history, 0), 0);
    EXPECT_EQ(historyEntry(history, 11), 0);
    EXPECT_EQ(historyEntry("", 1), 0);
}

TEST(Keypad, HistoryDisplaysSplitTheTextAtCommas) {
    EXPECT_EQ(historyDisplayValues(kDefaultHistory),
              (std::array<int, 10>{111, 222, 333, 444, 555, 666, 777, 888, 999, 123}));
    // A field of nine digits gives 0 instead of a cut-off number, leading blanks are skipped, and
    // missing fields stay 0.
    EXPECT_EQ(historyDisplayValues("123456789,5,x,  42"),
              (std::array<int, 10>{0, 5, 0, 42, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(historyDisplayValues(" 123456789"), (std::array<int, 10>{}));
    EXPECT_EQ(historyDisplayValues(""), (std::array<int, 10>{}));
}

// A stored 0,0 means no place yet and centres the keypad: 1920 / 2 - 137 = 823 and 1080 / 2 - 255
// = 285. Both must be zero, so 5,-1 is kept as it is. Odd sizes are halved first, rounding down:
// 250 - 255 = -5.
TEST(Keypad, NewIdKeypadPlacement) {
    EXPECT_EQ(newIdKeypadPosition(0, 0, 1920, 1080), (DialogPosition{823, 285}));
    EXPECT_EQ(newIdKeypadPosition(200, 150, 1920, 1080), (DialogPosition{200, 150}));
    EXPECT_EQ(newIdKeypadPosition(5, -1, 1920, 1080), (DialogPosition{5, -1}));
    EXPECT_EQ(newIdKeypadPosition(0, 0, 1001, 501), (DialogPosition{363, -5}));
    EXPECT_EQ(dialogPositionText({200, 150}), "200,150");
    EXPECT_EQ(dialogPositionText({-8, 0}), "-8,0");
}

// The side limits 10 and 350 lie outside the band, as does row 90, while the top row 0 belongs to
// it.
TEST(Keypad, DragBandOverTheEntryDisplay) {
    EXPECT_TRUE(inKeypadDragBand(11, 0));
    EXPECT_TRUE(inKeypadDragBand(349, 89));
    EXPECT_FALSE(inKeypadDragBand(10, 50));
    EXPECT_FALSE(inKeypadDragBand(350, 50));
    EXPECT_FALSE(inKeypadDragBand(100, 90));
}

TEST(KeypadPlacement, AStoredPlaceOffTheScreenIsShownWholeInside) {
    struct Case {
        DialogPosition at;
        Rect area;
        DialogPosition shown;
    };
    // The keypad's outer size: 378 x 512 client plus a frame.
    constexpr int kW = 384, kH = 540;
    // The furthest place is the area's far edge less the window size: 1920 - 384 = 1536 across and
    // 1040 - 540 = 500 down. The area's own origin counts too: 1920 + 1280 - 384 = 2816. When the
    // window does not fit, the top-left limit wins over the far one.
    const Case cases[] = {
        {{1700, 900}, {0, 0, 1920, 1040}, {1536, 500}},     // "Start capture" was below the screen
        {{200, 150}, {0, 0, 1920, 1040}, {200, 150}},       // inside: unchanged
        {{-300, -20}, {0, 0, 1920, 1040}, {0, 0}},          // left of and above the screen
        {{3000, 100}, {1920, 0, 1280, 1024}, {2816, 100}},  // a second monitor's area
        {{500, 500}, {0, 0, 300, 400}, {0, 0}},    // larger than the screen: top-left shown
        {{1700, 900}, {0, 0, 0, 0}, {1700, 900}},  // no screen known
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keptInside(c.at, kW, kH, c.area), c.shown) << c.at.x << "," << c.at.y;
    }
}
