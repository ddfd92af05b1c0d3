#pragma once
#include <array>
#include <optional>

#include "util/geometry.h"

namespace tarvix {

// The three forms of the position/trim bar below the picture.
enum class BarForm { Empty = 0, Normal = 1, Reset = 2 };

// The bar values the drawing reads (bar pixels and frames).
struct BarValues {
    int rangeStart = 0;
    int rangeEnd = 0;
    int framePos = 0;
    int frameCount = 0;
};

// Everything the bar image shows, in the coordinates of its image: the image
// is barWidth + 20 wide and 29 high, a bar value p lands at x = p + 10.
struct BarPicture {
    int imageWidth = 0;
    bool marks = false;  // false: an empty bar (the face colour only)
    Rect track;
    Rect range;  // empty when the range has no width
    int startHandleX = 0;
    int endHandleX = 0;
    int positionX = 0;
};

struct BarPoint {
    int x = 0;
    int y = 0;
};
// Triangles of the two range handles and the diamond of the position mark.
std::array<BarPoint, 3> startHandleShape(int x);
std::array<BarPoint, 3> endHandleShape(int x);
std::array<BarPoint, 4> positionMarkShape(int x);

// Composes the bar of `form` for a bar `barWidth` pixels wide. Nothing (the
// bar keeps what it showed) when the normal form has values it cannot draw:
// a negative or inverted range, a negative position, no frames. A range end
// beyond the bar is cut to the bar's width; `values.rangeEnd` then holds the
// cut value, which the caller stores back.
std::optional<BarPicture> composeBar(BarForm form, BarValues& values, int barWidth);

}  // namespace tarvix
