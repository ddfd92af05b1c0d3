#pragma once

namespace tarvix {

// Which of the patient's eyes the camera sees and whether the picture is
// mirrored: the examiner's setting that turns the picture's directions into
// the patient's. A camera facing the eye, not mirrored, has the patient's
// right on the picture's left; a mirrored picture (a camera seeing the eye
// in a mirror, or one set to flip its picture) has it on the picture's right
// and turns the picture's clockwise into counter-clockwise. Which eye it is
// changes no direction: it is named with the figures so they are read as
// that eye's.
enum class RecordedEye { NotSet, Right, Left };

struct CameraView {
    RecordedEye eye = RecordedEye::NotSet;
    bool mirrored = false;
};

}  // namespace tarvix
