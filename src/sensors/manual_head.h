#pragma once
#include "app/core/geometry.h"
#include "sensors/head_orientation.h"

namespace tarvix {

// The nine manual head positions, laid out like a numeric keypad.
Quaternion headPreset(int n);  // n in 1..9
void setHeadPreset(HeadOrientation& orientation, int n);
// The preset chosen by a click at (x, y) on the picture; 5 outside it.
int presetForClick(const Rect& picture, int x, int y);

}  // namespace tarvix
