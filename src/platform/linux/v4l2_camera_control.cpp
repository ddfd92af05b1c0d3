/*
 * Drives a camera's pan control through one file descriptor, which is -1 whenever no usable device
 * is open. A successful init stores the control's range and step, and setOffset relies on them to
 * turn an offset into a pan value.
 */
#include "platform/linux/v4l2_camera_control.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "video/camera_offset.h"

namespace tarvix {

V4l2CameraControl::V4l2CameraControl(std::string deviceFolder)
    : deviceFolder_(std::move(deviceFolder)) {}

V4l2CameraControl::~V4l2CameraControl() {
    if (fd_ >= 0) ::close(fd_);
}

int V4l2CameraControl::init(int device) {
    // A repeated init replaces the earlier device, so its descriptor must not leak.
    if (fd_ >= 0) ::close(fd_);
    const std::string path = deviceFolder_ + "/video" + std::to_string(device);
    // Non-blocking: a control query must never wait for a busy device.
    fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return -1;
    v4l2_queryctrl query{};
    query.id = V4L2_CID_PAN_ABSOLUTE;
    const bool usable = ::ioctl(fd_, VIDIOC_QUERYCTRL, &query) == 0 &&
                        query.type == V4L2_CTRL_TYPE_INTEGER &&
                        !(query.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY)) &&
                        query.maximum > query.minimum;
    if (!usable) {
        ::close(fd_);
        fd_ = -1;
        return -1;
    }
    minimum_ = query.minimum;
    maximum_ = query.maximum;
    // A step below 1 is raised to 1, as the step is later a divisor.
    step_ = std::max(1, query.step);
    return 0;
}

int V4l2CameraControl::setOffset(int, int offset, int) {
    if (fd_ < 0) return -1;
    v4l2_control control{};
    control.id = V4L2_CID_PAN_ABSOLUTE;
    control.value = panValueForOffset(offset, minimum_, maximum_, step_);
    return ::ioctl(fd_, VIDIOC_S_CTRL, &control) == 0 ? 0 : -1;
}

int V4l2CameraControl::finish(int) {
    // Calling this without an open device is harmless, and resetting the descriptor keeps the
    // destructor from closing it twice.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return 0;
}

int panValueForOffset(int offset, int minimum, int maximum, int step) {
    const double fraction =
        double(clampOffset(offset) - kOffsetMin) / double(kOffsetMax - kOffsetMin);
    // Subtracting as doubles avoids integer overflow on a very wide range.
    const double raw = minimum + fraction * (double(maximum) - minimum);
    // Steps count from the minimum, not from zero: for -100 to 100 in steps of 30, offset 58 is
    // halfway, 3.33 steps round to 3, and the value is -10.
    const double steps = std::round((raw - minimum) / std::max(1, step));
    const double value = minimum + steps * std::max(1, step);
    // Rounding can pass the maximum: for 0 to 10 in steps of 4, offset 115 rounds to 12 and is cut
    // to 10.
    return int(std::clamp(value, double(minimum), double(maximum)));
}

}  // namespace tarvix
