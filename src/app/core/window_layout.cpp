/*
 * Computes the whole window geometry from the client size and the capture size. layoutWindow first
 * fits the picture, keeping the camera's proportions, then derives the bar, the hit rectangles and
 * the control places from it. Buttons are tied to the window's edges, its middle or the picture's
 * sides, so a changed picture size moves several of them. placementOf and geometry only read the
 * finished layout.
 */
#include "app/core/window_layout.h"

#include <algorithm>
#include <cstdint>

namespace tarvix {
namespace {

// A bound grows only by a third of what exceeds the camera size, then is cut
// to a multiple of 12.
std::int64_t boundedExtent(std::int64_t room, std::int64_t cameraExtent) {
    // With 915 pixels of room and a camera extent of 480 this gives 480 + 435 / 3 = 625, then 624
    // after the cut.
    if (room > cameraExtent) room = cameraExtent + (room - cameraExtent) / 3;
    return (room / 12) * 12;
}

}  // namespace

Rect WindowLayout::placementOf(ControlId id) const {
    for (const ControlPlacement& p : controls) {
        if (p.control == id) return p.rect;
    }
    // A control without a place gets a default Rect, not an error.
    return {};
}

PictureGeometry::Snapshot WindowLayout::geometry() const {
    PictureGeometry::Snapshot s;
    s.clientWidth = clientWidth;
    s.clientHeight = clientHeight;
    s.picture = picture;
    s.bar = bar;
    s.hits = hits;
    return s;
}

WindowLayout layoutWindow(int cx, int cy, int captureWidth, int captureHeight) {
    std::int64_t capW = captureWidth;
    std::int64_t capH = captureHeight;
    // One bad value replaces both, which keeps the pair's proportions and the divisions below away
    // from zero.
    if (capW <= 0 || capH <= 0) {
        capW = kFallbackCaptureWidth;
        capH = kFallbackCaptureHeight;
    }
    const int W = std::max(cx, kLayoutMinWidth);
    const int H = std::max(cy, kLayoutMinHeight);

    // 64-bit throughout: a hand-edited key 1 of huge numbers must not overflow.
    std::int64_t vh = boundedExtent(std::int64_t{H} - 165, capH);
    std::int64_t vw = boundedExtent(std::int64_t{W} - 472, capW);
    // The side that is too long for the camera's proportions is shortened. For W 1920, H 1080 and
    // a 640 x 480 capture the bounds are 900 x 624; 900 wide would need a height of 675, so the
    // width becomes 832. The shortened side need not be a multiple of 12.
    if (vh >= vw * capH / capW) {
        vh = vw * capH / capW;
    } else {
        vw = vh * capW / capH;
    }
    const int pw = static_cast<int>(vw);
    const int ph = static_cast<int>(vh);
    const int x0 = (W - pw) / 2;
    // Centres the picture in the height left under the 85 pixels at the top: (1080 - 624 - 85) / 2
    // + 85 = 270.
    const int y0 = (H - ph - 85) / 2 + 85;

    WindowLayout l;
    // The true client size is kept beside the raised one. Places use W and H, so in a window below
    // the minimum they can run past its edge.
    l.clientWidth = cx;
    l.clientHeight = cy;
    l.width = W;
    l.height = H;
    l.picture = {x0, y0, pw, ph};
    l.bar = {x0, y0 + ph + 3, pw, kBarHeight};

    // Hit rectangles in the order the mouse handling numbers them; 0 and 2
    // stay empty.
    l.hits[1] = {W / 2 - 132, 25, 85, 65};
    l.hits[3] = {96, 5, 85, 85};
    l.hits[4] = {186, 5, 85, 85};
    l.hits[5] = {W / 2 + 48, 5, 85, 85};
    l.hits[kHitPicture] = l.picture;
    l.hits[kHitReferenceList] = {5, 95, 204, H - 100};
    l.hits[8] = {W - 209, 95, 204, H - 100};

    // Controls that share a place are never shown in the same mode.
    l.controls = {{
        {ControlId::Menu, {6, 5, 85, 85}},
        {ControlId::Memo, {96, 5, 85, 85}},
        {ControlId::PortIndicator, {96, 5, 84, 85}},
        {ControlId::ChanId, {186, 5, 85, 85}},
        {ControlId::Save, {276, 5, 85, 85}},
        {ControlId::Bkup, {381, 5, 85, 85}},
        {ControlId::BkupF, {471, 5, 85, 85}},
        {ControlId::ResetR, {x0, 5, 85, 85}},
        {ControlId::SetId, {W / 2 - 132, 25, 85, 65}},
        {ControlId::IdDisplay, {W / 2 - 132, 5, 85, 20}},
        {ControlId::Record, {W / 2 - 42, 5, 85, 85}},
        {ControlId::Stop, {W / 2 - 42, 5, 85, 85}},
        {ControlId::AllListButton, {W / 2 + 48, 5, 85, 85}},
        {ControlId::IdListButton, {W / 2 + 48, 5, 85, 85}},
        {ControlId::Trim, {x0 + pw - 85, 5, 85, 85}},
        {ControlId::ResetHead, {x0 + pw - 85, 5, 85, 85}},
        {ControlId::Erase, {W - 181, 5, 85, 85}},
        {ControlId::CountDisplay, {W - 91, 5, 85, 20}},
        {ControlId::Quit, {W - 91, 25, 85, 65}},
        {ControlId::ReferenceList, {5, 95, 204, H - 100}},
        {ControlId::IdList, {W - 209, 95, 204, H - 100}},
        {ControlId::AllList, {5, 95, W - 10, H - 100}},
        {ControlId::TimePane, {x0, y0 - 25, pw, 30}},
        {ControlId::Bar, {x0 - 10, y0 + ph + 3, pw + 12, kBarHeight}},
    }};
    return l;
}

}  // namespace tarvix
