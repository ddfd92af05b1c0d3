/*
 * Turns the values of the trim bar into the numbers a painter needs, without painting anything.
 * composeBar() works out the picture's width, range rectangle and mark positions, already shifted
 * by the margin, and the shape functions lay corner points around such an x. The values are passed
 * by reference because a range end beyond the bar is cut in place.
 */
#include "app/core/bar_picture.h"

#include <cstdint>

namespace tarvix {
namespace {
constexpr int kMargin = 10;  // the bar control starts 10 pixels left of the picture
constexpr int kHeight = 29;

// Gives an empty Rect for a width of zero or less. That happens when the range starts beyond the
// bar: start 120 and end 150 on a bar 100 wide cut the end to 100, so the width is -19.
Rect rangeRect(int x, int width) {
    return width > 0 ? Rect{x, 0, width, kHeight} : Rect{};
}
}  // namespace

std::array<BarPoint, 3> startHandleShape(int x) {
    return {{{x, 3}, {x + 11, 14}, {x, 25}}};
}
std::array<BarPoint, 3> endHandleShape(int x) {
    return {{{x - 11, 14}, {x, 3}, {x, 25}}};
}
std::array<BarPoint, 4> positionMarkShape(int x) {
    return {{{x - 9, 14}, {x, 5}, {x + 9, 14}, {x, 23}}};
}

std::optional<BarPicture> composeBar(BarForm form, BarValues& v, int barWidth) {
    if (form == BarForm::Normal &&
        (v.rangeStart < 0 || v.rangeStart > v.rangeEnd || v.framePos < 0 || v.frameCount <= 0)) {
        return std::nullopt;
    }
    if (v.rangeEnd > barWidth) v.rangeEnd = barWidth;

    BarPicture p;
    p.imageWidth = barWidth + 2 * kMargin;
    if (form == BarForm::Empty) return p;

    p.marks = true;
    p.track = {kMargin, 0, barWidth + 1, kHeight};
    // Both ends belong to the range, hence the + 1: 20 to 50 is 31 pixels wide, and equal ends
    // still give one pixel.
    const int rangeWidth = v.rangeEnd - v.rangeStart + 1;
    if (form == BarForm::Normal) {
        p.range = rangeRect(v.rangeStart + kMargin, rangeWidth);
        p.startHandleX = v.rangeStart + kMargin;
        p.endHandleX = v.rangeEnd + kMargin;
        // 64-bit: a long recording times a wide bar passes the int range.
        p.positionX =
            static_cast<int>(std::int64_t{v.framePos} * barWidth / v.frameCount) + kMargin;
    } else {
        p.range = rangeRect(kMargin, rangeWidth);
        p.startHandleX = kMargin;
        p.endHandleX = barWidth + kMargin;
        p.positionX = kMargin;
    }
    return p;
}

}  // namespace tarvix
