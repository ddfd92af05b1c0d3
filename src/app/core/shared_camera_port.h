#pragma once
#include "app/core/main_ports.h"
#include "video/camera_offset.h"
#include "video/camera_source.h"

namespace tarvix {

// The controller's camera port over the process-wide camera offset and the
// camera probe.
class SharedCameraPort : public CameraPort {
  public:
    void applyStartupOffset() override { cameraOffset().startUp(); }
    int probeCameras() override { return tarvix::probeCameras(); }
    int stepOffset(int delta) override {
        cameraOffset().step(delta);
        return cameraOffset().record().offset;
    }
};

}  // namespace tarvix
