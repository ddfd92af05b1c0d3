#include "app/core/main_keys.h"

#include <array>

namespace tarvix {
namespace {

struct KeyRow {
    MainKey key;
    // Columns in mode order: Recording, Ready, Review, AllList.
    std::array<KeyAction, kModeCount> action;
};

constexpr KeyAction kPassOn = KeyAction::PassOn;
constexpr KeyAction kSwallow = KeyAction::Swallow;
constexpr KeyAction kCapture = KeyAction::StartCaptureFlow;
constexpr KeyAction kToggle = KeyAction::TogglePlay;

// Keys that mean nothing in a mode are swallowed rather than passed on, so a
// focused list never sees arrows, Enter, Delete, Backspace or Escape.
constexpr KeyRow kKeyTable[] = {
    // F1 in every mode but Recording stops playback and opens the keypad
    // for a new recording.
    {MainKey::F1, {KeyAction::RestartRecording, kCapture, kCapture, kCapture}},
    // F2 edits the memo in Review and AllList.
    {MainKey::F2, {KeyAction::StopRecording, kSwallow, KeyAction::EditMemo, KeyAction::EditMemo}},
    // Enter in AllList opens the selected row in Review and plays it.
    {MainKey::Enter, {KeyAction::StopRecording, kSwallow, kToggle, kToggle}},
    // Space and 0 re-aim the head figure while recording; pressed twice
    // quickly they start the recording afresh.
    {MainKey::Space, {KeyAction::HeadingResetStep, kPassOn, kToggle, kPassOn}},
    {MainKey::Zero, {KeyAction::HeadingResetStep, kPassOn, kToggle, kPassOn}},
    // Left and Right in Recording move the camera's picture offset; Left
    // raises it.
    {MainKey::Left, {KeyAction::OffsetUp, kSwallow, KeyAction::StepBack, kSwallow}},
    {MainKey::Right, {KeyAction::OffsetDown, kSwallow, KeyAction::StepForward, kSwallow}},
    {MainKey::Up, {kSwallow, kSwallow, KeyAction::StepTenthForward, kSwallow}},
    {MainKey::Down, {kSwallow, kSwallow, KeyAction::StepTenthBack, kSwallow}},
    // Delete erases the recording shown or selected, after a question; in
    // Ready there is none and it only shows the count again.
    {MainKey::Delete, {kSwallow, KeyAction::Erase, KeyAction::EraseAsked, KeyAction::EraseAsked}},
    {MainKey::Backspace, {kSwallow, kSwallow, KeyAction::WholeListFocused, kSwallow}},
    // Escape never closes the main window in the middle of an examination.
    {MainKey::Escape, {kSwallow, kSwallow, kSwallow, kSwallow}},
    // Recording swallows the head keys also in a sensor mode, where they do
    // nothing; elsewhere they are ordinary keys (e.g. digits for a list).
    {MainKey::HeadPreset, {KeyAction::SetHeadPreset, kPassOn, kPassOn, kPassOn}},
};

bool isArrow(MainKey key) {
    return key == MainKey::Left || key == MainKey::Right || key == MainKey::Up ||
           key == MainKey::Down;
}

}  // namespace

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

KeyAction keyActionFor(MainMode mode, MainKey key, bool shift) {
    if (shift && isArrow(key) && mode == MainMode::Review) return KeyAction::Swallow;
    for (const KeyRow& row : kKeyTable) {
        if (row.key == key) return row.action[modeIndex(mode)];
    }
    return KeyAction::PassOn;
}

}  // namespace tarvix
