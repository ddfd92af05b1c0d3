#pragma once
#include <string>

#include "video/camera_control.h"

namespace tarvix {

// The camera-control library on Linux: the offset drives the horizontal pan
// control (V4L2_CID_PAN_ABSOLUTE) of /dev/video<device>. `init` opens the
// device and fails when it does not exist or has no usable pan control;
// `setOffset` maps 1..115 linearly onto the control's range (the second
// value has no meaning for V4L2 and is not used); `finish` closes the device.
class V4l2CameraControl : public CameraControlLibrary {
  public:
    // `deviceFolder` holds the video<n> nodes ("/dev"; tests use another).
    explicit V4l2CameraControl(std::string deviceFolder = "/dev");
    ~V4l2CameraControl() override;

    int init(int device) override;
    int setOffset(int device, int offset, int secondValue) override;
    int finish(int device) override;

  private:
    std::string deviceFolder_;
    int fd_ = -1;
    int minimum_ = 0;
    int maximum_ = 0;
    int step_ = 1;
};

// The control value for an offset of 1..115 on a control with this range
// and step (rounded to the nearest step, clamped to the range).
int panValueForOffset(int offset, int minimum, int maximum, int step);

}  // namespace tarvix
