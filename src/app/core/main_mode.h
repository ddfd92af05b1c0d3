#pragma once
#include <cstdint>

namespace tarvix {

// The four modes of the main window. The values are those the rest of the
// program stores and compares (0 to 3), so the order must not change.
enum class MainMode : int {
    Recording = 0,  // live picture being recorded: stop, restart, elapsed time
    Ready = 1,      // ID keypad open over the live picture; lists and record button
    Review = 2,     // one recording with its time and position bar
    AllList = 3,    // the whole catalogue in one list
};

inline constexpr int kModeCount = 4;

inline constexpr int modeIndex(MainMode m) {
    return static_cast<int>(m);
}

// A set of modes, one bit a mode.
using ModeSet = std::uint8_t;
inline constexpr ModeSet modeBit(MainMode mode) {
    return ModeSet(1u << modeIndex(mode));
}
inline constexpr ModeSet kAllModes = 0x0f;

}  // namespace tarvix
