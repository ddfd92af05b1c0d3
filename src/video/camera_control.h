#pragma once

namespace tarvix {

// The camera-control library that moves the attached camera's picture
// offset: three calls, always in this order -- `init` (non-zero means the
// library cannot work and must not be called again), `setOffset`, `finish`.
// On Linux it is a V4L2 control of the capture device; tests use a fake.
class CameraControlLibrary {
  public:
    virtual ~CameraControlLibrary() = default;
    virtual int init(int device) = 0;
    virtual int setOffset(int device, int offset, int secondValue) = 0;
    virtual int finish(int device) = 0;
};

}  // namespace tarvix
