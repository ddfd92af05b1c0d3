#pragma once
// Records the synthetic eye the way the program records a camera: every
// frame gets the date box, the ID box and the head figure and goes through
// the recording's WMV2 encoder. What each frame's pupil truly was comes
// back, for measuring the eye-movement analysis against it.
#include <string>
#include <vector>

#include "synthetic_eye.h"

namespace democam {

struct EyeRecording {
    bool written = false;           // the whole file, closed and complete
    std::vector<PupilTruth> truth;  // index = frame number
};

// `frames` pictures of `eye` (whose size must be the encoder's, 640 x 480 for
// the program's own recordings) into a new WMV2 file at `path`.
EyeRecording recordEye(const std::string& path, const SyntheticEye& eye, int frames);

}  // namespace democam
