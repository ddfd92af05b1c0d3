#pragma once
#include <functional>
#include <optional>
#include <string>

#include "eye/eye_trace.h"

namespace tarvix {

// Tracks the pupil through every frame of a recording file, and the iris's
// roll against a reference frame chosen from its first seconds (see
// TorsionMeter). `goOn` is asked
// after each frame with the frames done and the frame count the file
// claims; returning false abandons the work (nothing is returned). Nothing
// either when the file does not open. A frame that cannot be decoded ends
// the trace there: the frames before it are kept.
std::optional<EyeTrace> traceRecording(const std::string& path,
                                       const std::function<bool(int done, int total)>& goOn);

}  // namespace tarvix
