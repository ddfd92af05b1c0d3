/*
 * Turns numbers, times, a recording's path and a port number into the characters the window's
 * digit displays draw. Each function works from its arguments alone and keeps no state, so the
 * calls may come in any order.
 */
#include "app/core/display_texts.h"

#include <algorithm>
#include <cstdio>

#include "catalogue/recording_names.h"

namespace tarvix {

std::array<char, 8> numberBoxCells(long long n) {
    char text[32];
    std::snprintf(text, sizeof text, "%08lld", n <= 99999999 ? n : 0LL);
    std::array<char, 8> cells{};
    bool nonZeroSeen = false;
    for (int i = 0; i < 8; ++i) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        // Once a non-zero digit has passed, later zeros are kept, so 1050 gives four blanks and
        // then 1050; index 7 is kept even when the number is 0. A minus sign is no digit and
        // becomes a blank.
        if (digit && (c != '0' || i == 7 || nonZeroSeen)) {
            cells[i] = c;
            nonZeroSeen = true;
        } else {
            cells[i] = kBlankCell;
        }
    }
    return cells;
}

TimeDisplay recordingTimeDisplay(int elapsedMs) {
    const int s = std::max(elapsedMs, 0) / 1000;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", s / 60, s % 60);
    return {TimeDisplay::Kind::Recording, text, s % 2 == 1};
}

TimeDisplay noRecorderTimeDisplay() {
    return {TimeDisplay::Kind::NoRecorder, "--:--", false};
}

TimeDisplay reviewTimeDisplay(int framePos, int frameCount, int fps) {
    if (fps <= 0) return {TimeDisplay::Kind::Review, "--:--/--:--", false};
    // Both divisions drop the part second: frame 2000 of 9000 at 30 fps gives 66 s and 300 s,
    // shown as 01:06/05:00.
    const int total = std::max(frameCount, 0) / fps;
    const int current = std::max(framePos, 0) / fps;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d/%02d:%02d", current / 60, current % 60,
                  (total / 60) % 100, total % 60);
    return {TimeDisplay::Kind::Review, text, false};
}

PanePoint recordDotCentre(int vw, int y0) {
    // The pane's text row is 22 pixels high; keep the whole dot inside it.
    constexpr int kTextRowHeight = 22;
    const int fixedY = 104 - y0;  // client row 79 seen from the pane's top (y0 - 25)
    // The clamp allows 7 to 15: a picture top at 25 gives 79, which becomes 15, while a top at 95
    // gives 9 and stays.
    return {vw / 2 + 32, std::clamp(fixedY, kRecordDotRadius, kTextRowHeight - kRecordDotRadius)};
}

std::string fileTimeText(std::string_view path) {
    std::string label;
    if (parseRecordingName(fileNameOf(path), nullptr, &label) < 0 ||
        label.size() != kFileTimeLength) {
        return std::string(kFileTimeLength, kBlankCell);
    }
    return label;
}

PortDisplay portDisplay(int port) {
    if (port == 0) return {PortDisplay::Kind::Empty, {}};
    if (port < 0 || port > 999 || port == 255) return {PortDisplay::Kind::NotFound, {}};
    char text[8];
    std::snprintf(text, sizeof text, "%03d", port);
    return {PortDisplay::Kind::Digits, text};
}

}  // namespace tarvix
