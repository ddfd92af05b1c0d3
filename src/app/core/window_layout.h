#pragma once
#include <array>

#include "app/core/control_ids.h"
#include "util/geometry.h"

namespace tarvix {

// Smallest size the window is laid out for; smaller windows are laid out as
// if they had this size, which keeps the picture between the side lists.
inline constexpr int kLayoutMinWidth = 850;
inline constexpr int kLayoutMinHeight = 400;
inline constexpr int kBarHeight = 29;

// Used for the aspect when key 1 does not hold two positive numbers: the
// default capture size of the settings file.
inline constexpr int kFallbackCaptureWidth = 640;
inline constexpr int kFallbackCaptureHeight = 480;

struct ControlPlacement {
    ControlId control;
    Rect rect;
};

struct WindowLayout {
    int clientWidth = 0;  // as passed in
    int clientHeight = 0;
    int width = 0;  // W and H: the client size raised to the minimum
    int height = 0;
    Rect picture;
    Rect bar;  // hit-test origin of the bar: x and width of the picture
    std::array<Rect, kHitRectCount> hits{};
    // Every control except the OK button, which is never shown.
    std::array<ControlPlacement, kControlCount - 1> controls{};

    Rect placementOf(ControlId id) const;
    PictureGeometry::Snapshot geometry() const;
};

// Places the picture, the bar and every control for a client area of
// cx x cy and a camera frame of captureWidth x captureHeight (key 1). A
// capture size that is not two positive numbers lays the picture out with
// the default 640 x 480 aspect instead of dividing by zero.
WindowLayout layoutWindow(int cx, int cy, int captureWidth, int captureHeight);

}  // namespace tarvix
