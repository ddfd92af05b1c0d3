#pragma once
#include "sensors/head_orientation.h"
#include "util/geometry.h"

namespace tarvix {

// The nine manual head positions, laid out like a numeric keypad.
Quaternion headPreset(int n);  // n in 1..9; any other n gives 5 (straight ahead)
// Writes the preset into `head` directly: no reference, no axis mapping.
void setHeadPreset(HeadOrientation& orientation, int n);
// The preset chosen by a click at (x, y) on the picture; 5 outside it. The
// picture's left and top edges belong to the outside, its right and bottom
// edges to the last cell.
int presetForClick(const Rect& picture, int x, int y);

}  // namespace tarvix
