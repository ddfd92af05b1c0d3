#pragma once
#include <optional>
#include <vector>

#include "util/geometry.h"

namespace tarvix {

// What a second window is placed among: the screen's free area, the main
// window's frame, its controls and the area that holds no control (the
// picture), all in screen pixels.
struct PlacementSurroundings {
    Rect screen;
    Rect mainFrame;
    std::vector<Rect> controls;
    Rect freeArea;
};

struct PlacementSize {
    int width = 0;
    int height = 0;
};

// Where the eye-movement window goes: where the examiner left it when that
// still lies on the screen and over no control; else beside the main
// window (right, left, below, above) where the screen has room for it at
// least at `minimum`; else over the main window's free area (the picture,
// never Menu, REC, the lists or the position bar); else centred on the
// screen. The window is `wanted` large where there is room.
Rect placeBesideMainWindow(const PlacementSurroundings& around, PlacementSize wanted,
                           PlacementSize minimum, const std::optional<Rect>& remembered);

}  // namespace tarvix
