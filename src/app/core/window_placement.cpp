/*
 * Picks the rectangle for a second window by trying places in order of preference and taking the
 * first that passes. fit() proposes a rectangle within one strip of room, and
 * placeBesideMainWindow() tests each proposal against the screen and the controls.
 */
#include "app/core/window_placement.h"

#include <algorithm>

namespace tarvix {
namespace {

int right(const Rect& r) {
    return r.x + r.width;
}
int bottom(const Rect& r) {
    return r.y + r.height;
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap and a window
// may touch a control.
bool overlaps(const Rect& a, const Rect& b) {
    return a.x < right(b) && b.x < right(a) && a.y < bottom(b) && b.y < bottom(a);
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && right(inner) <= right(outer) &&
           bottom(inner) <= bottom(outer);
}

bool clearOf(const Rect& r, const std::vector<Rect>& controls) {
    return std::none_of(controls.begin(), controls.end(),
                        [&](const Rect& c) { return overlaps(r, c); });
}

// The window within `room`, as large as wanted and room allow, against the
// room's right or left and bottom or top edge; nothing when `room` is
// smaller than the minimum.
std::optional<Rect> fit(const Rect& room, PlacementSize wanted, PlacementSize minimum, bool atRight,
                        bool atBottom) {
    // Also refuses a strip of negative size, which arises when the main window reaches past the
    // screen's edge.
    if (room.width < minimum.width || room.height < minimum.height) return std::nullopt;
    const int w = std::min(wanted.width, room.width);
    const int h = std::min(wanted.height, room.height);
    return Rect{atRight ? right(room) - w : room.x, atBottom ? bottom(room) - h : room.y, w, h};
}

}  // namespace

Rect placeBesideMainWindow(const PlacementSurroundings& a, PlacementSize wanted,
                           PlacementSize minimum, const std::optional<Rect>& remembered) {
    const Rect& s = a.screen;
    if (remembered && inside(*remembered, s) && clearOf(*remembered, a.controls)) {
        return *remembered;
    }
    const Rect& m = a.mainFrame;
    // A main window starting above the screen, say at -20 with the screen at 0, gives 0 here, so
    // the side strips stay on the screen.
    const int top = std::clamp(m.y, s.y, bottom(s));
    const Rect rightOf{right(m), top, right(s) - right(m), bottom(s) - top};
    const Rect leftOf{s.x, top, m.x - s.x, bottom(s) - top};
    const Rect below{s.x, bottom(m), s.width, bottom(s) - bottom(m)};
    const Rect above{s.x, s.y, s.width, m.y - s.y};
    // The flags push each proposal against the main window. With 620 pixels free to its right, 700
    // wanted and 500 as minimum, the first is 620 wide.
    const std::optional<Rect> candidates[] = {
        fit(rightOf, wanted, minimum, false, false), fit(leftOf, wanted, minimum, true, false),
        fit(below, wanted, minimum, false, false), fit(above, wanted, minimum, false, true),
        fit(a.freeArea, wanted, minimum, false, true)};
    for (const auto& c : candidates) {
        if (c && inside(*c, s) && clearOf(*c, a.controls)) return *c;
    }
    // The last resort is not tested against the controls or the minimum, so a result always
    // exists.
    const int w = std::min(wanted.width, s.width);
    const int h = std::min(wanted.height, s.height);
    return {s.x + (s.width - w) / 2, s.y + (s.height - h) / 2, w, h};
}

}  // namespace tarvix
