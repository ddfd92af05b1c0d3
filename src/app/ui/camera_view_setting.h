#pragma once
#include <QString>

#include "eye/camera_view.h"

namespace tarvix {

// The camera view (which eye, mirrored or not) kept for the examiner beside
// the eye window's place, in $XDG_CONFIG_HOME/tarvix2/eye-window.conf: it
// belongs to the examination room's camera, not to a recording, and the
// program folder's settings file keeps the eighteen lines the reference
// system reads.
CameraView loadCameraView();
void storeCameraView(const CameraView& view);

// The window's note on whose directions it shows, for `view` (asking for
// the eye while it is not set).
QString cameraViewNote(const CameraView& view);

}  // namespace tarvix
