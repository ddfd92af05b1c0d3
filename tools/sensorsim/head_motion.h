#pragma once
#include "sensors/head_orientation.h"

namespace tarvix::sim {

// The movement the simulator plays, over and over (12 s): a slow turn to
// the left and right, two nods, and a lie-down with the head back, held and
// raised again. Given as the head quaternion of the figure at `seconds`.
Quaternion figureAt(double seconds);

// The sensor quaternion that the program, with sensor direction
// `direction`, turns into the figure quaternion `figure` (before any
// heading reset).
Quaternion sensorFor(const Quaternion& figure, int direction);

}  // namespace tarvix::sim
