#pragma once

namespace tarvix {

// The nice value of work that can wait while a recording or the playback
// cannot (an eye analysis).
inline constexpr int kBackgroundNiceness = 10;

// Gives the calling thread, and only it, the nice value `niceness` (Linux
// keeps one per thread). A refusal changes nothing and is not an error: the
// work only runs at the usual priority.
void setCallingThreadNiceness(int niceness);

}  // namespace tarvix
