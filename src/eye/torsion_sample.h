#pragma once

namespace tarvix {

// The eye's roll about its line of sight in one frame, measured from the
// iris's pattern against a reference frame of the same recording (the
// reference itself reads 0). Degrees, clockwise as the camera sees the eye
// positive: the camera faces the patient, so clockwise carries the eye's
// upper pole towards the picture's right, the patient's left ear. A frame
// whose roll cannot be measured (no pupil, the iris hidden, no clear match)
// is `measured == false` and carries no angle: it is never guessed.
struct TorsionSample {
    bool measured = false;
    double degrees = 0;
    double confidence = 0;  // 0..1: how well the iris matches the reference at that angle
};

}  // namespace tarvix
