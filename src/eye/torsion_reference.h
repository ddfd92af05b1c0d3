#pragma once
#include <functional>
#include <optional>
#include <string>

#include "eye/eye_trace.h"

namespace tarvix {

// The trace of a recording with its torsion measured again against
// `referenceFrame`, a frame the examiner chose (e.g. one with the head
// upright before a positioning test). The pupils of `trace` are kept; the
// recording is decoded again (up to the reference, then whole) to unwrap
// each frame's iris. Nothing when the file does not open, the frame is out
// of the trace, its pupil was not found or no iris can be seen there, or
// `goOn` (as for traceRecording) stopped it. Frames past those the file
// decodes keep no torsion.
std::optional<EyeTrace> measureTorsionAgainst(const std::string& path, const EyeTrace& trace,
                                              int referenceFrame,
                                              const std::function<bool(int done, int total)>& goOn);

}  // namespace tarvix
