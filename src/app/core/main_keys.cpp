#include "app/core/main_keys.h"

#include <array>

namespace tarvix {
namespace {

struct KeyRow {
    MainKey key;
    // Columns in mode order: Recording, Ready, Review, AllList.
    std::array<KeyAction, kModeCount> action;
};

constexpr KeyAction kSwallow = KeyAction::Swallow;

constexpr KeyRow kKeyTable[] = {
    // Escape never closes the main window in the middle of an examination.
    {MainKey::Escape, {kSwallow, kSwallow, kSwallow, kSwallow}},
};

}  // namespace

KeyAction keyActionFor(MainMode mode, MainKey key) {
    for (const KeyRow& row : kKeyTable) {
        if (row.key == key) return row.action[modeIndex(mode)];
    }
    return KeyAction::PassOn;
}

}  // namespace tarvix
