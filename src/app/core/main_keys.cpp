#include "app/core/main_keys.h"

#include <array>

#include "app/core/command_table.h"
#include "app/core/control_ids.h"

namespace tarvix {
namespace {

namespace kc = key_command;

struct KeyRow {
    MainKey key;
    // Columns in mode order: Recording, Ready, Review, AllList.
    std::array<KeyBinding, kModeCount> binding;
};

constexpr KeyBinding kPassOn{0, true};
constexpr KeyBinding kSwallow{};

constexpr KeyBinding run(int command) {
    return {command, false};
}
// A key that does what a button does runs the button's own row.
constexpr KeyBinding press(ControlId button) {
    return run(controlNumber(button));
}

constexpr KeyBinding kCapture = press(ControlId::Record);
constexpr KeyBinding kStop = press(ControlId::Stop);
constexpr KeyBinding kMemo = press(ControlId::Memo);
constexpr KeyBinding kToggle = run(kc::kPlayOrPause);
constexpr KeyBinding kHeadingReset = run(kc::kHeadingResetStep);
constexpr KeyBinding kEraseAsked = run(kc::kEraseAsked);

// The head keys set their position while recording, also in a sensor mode,
// where the command does nothing (they are swallowed there); elsewhere they
// are ordinary keys (e.g. digits for a list).
constexpr KeyRow headPresetRow(MainKey key, int preset) {
    return {key, {run(kc::kHeadPreset[preset - 1]), kPassOn, kPassOn, kPassOn}};
}

// Keys that mean nothing in a mode are swallowed rather than passed on, so a
// focused list never sees arrows, Enter, Delete, Backspace or Escape.
constexpr KeyRow kKeyTable[] = {
    // F1 in every mode but Recording stops playback and opens the keypad
    // for a new recording.
    {MainKey::F1, {press(ControlId::ResetR), kCapture, kCapture, kCapture}},
    // F2 edits the memo in Review and AllList.
    {MainKey::F2, {kStop, kSwallow, kMemo, kMemo}},
    // Enter in AllList opens the selected row in Review and plays it.
    {MainKey::Enter, {kStop, kSwallow, kToggle, kToggle}},
    // Space and 0 re-aim the head figure while recording; pressed twice
    // quickly they start the recording afresh.
    {MainKey::Space, {kHeadingReset, kPassOn, kToggle, kPassOn}},
    {MainKey::Zero, {kHeadingReset, kPassOn, kToggle, kPassOn}},
    // Left and Right in Recording move the camera's picture offset; Left
    // raises it.
    {MainKey::Left, {run(kc::kOffsetUp), kSwallow, run(kc::kFrameBack), kSwallow}},
    {MainKey::Right, {run(kc::kOffsetDown), kSwallow, run(kc::kFrameOn), kSwallow}},
    {MainKey::Up, {kSwallow, kSwallow, run(kc::kTenthOn), kSwallow}},
    {MainKey::Down, {kSwallow, kSwallow, run(kc::kTenthBack), kSwallow}},
    // Delete erases the recording shown or selected, after a question; in
    // Ready there is none and the Erase button's action only shows the
    // count again.
    {MainKey::Delete, {kSwallow, press(ControlId::Erase), kEraseAsked, kEraseAsked}},
    {MainKey::Backspace, {kSwallow, kSwallow, run(kc::kWholeListFocused), kSwallow}},
    // Escape never closes the main window in the middle of an examination.
    {MainKey::Escape, {kSwallow, kSwallow, kSwallow, kSwallow}},
    headPresetRow(MainKey::HeadPreset1, 1),
    headPresetRow(MainKey::HeadPreset2, 2),
    headPresetRow(MainKey::HeadPreset3, 3),
    headPresetRow(MainKey::HeadPreset4, 4),
    headPresetRow(MainKey::HeadPreset5, 5),
    headPresetRow(MainKey::HeadPreset6, 6),
    headPresetRow(MainKey::HeadPreset7, 7),
    headPresetRow(MainKey::HeadPreset8, 8),
    headPresetRow(MainKey::HeadPreset9, 9),
};

constexpr std::array<MainKey, std::size(kKeyTable)> keysOfTable() {
    std::array<MainKey, std::size(kKeyTable)> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = kKeyTable[i].key;
    return keys;
}
constexpr std::array kAllKeys = keysOfTable();

constexpr std::array kHeadPresetKeys{
    MainKey::HeadPreset1, MainKey::HeadPreset2, MainKey::HeadPreset3,
    MainKey::HeadPreset4, MainKey::HeadPreset5, MainKey::HeadPreset6,
    MainKey::HeadPreset7, MainKey::HeadPreset8, MainKey::HeadPreset9,
};

bool isArrow(MainKey key) {
    return key == MainKey::Left || key == MainKey::Right || key == MainKey::Up ||
           key == MainKey::Down;
}

}  // namespace

std::span<const MainKey> allMainKeys() {
    return kAllKeys;
}

int headPresetOfKey(int keyCode) {
    if (keyCode >= '1' && keyCode <= '9') return keyCode - '0';
    switch (keyCode) {
        case 'J':
            return 1;
        case 'K':
            return 2;
        case 'L':
            return 3;
        case 'U':
            return 4;
        case 'I':
            return 5;
        case 'O':
            return 6;
        default:
            return 0;
    }
}

MainKey headPresetKey(int preset) {
    return kHeadPresetKeys.at(static_cast<std::size_t>(preset - 1));
}

KeyBinding keyBindingFor(MainMode mode, MainKey key, bool shift) {
    if (shift && isArrow(key) && mode == MainMode::Review) return kSwallow;
    for (const KeyRow& row : kKeyTable) {
        if (row.key == key) return row.binding[modeIndex(mode)];
    }
    return kPassOn;
}

}  // namespace tarvix
