/*
 * Keeps the camera's offset in a record and sends the whole record to the library after each
 * change. OffsetDrag turns pointer moves into signed steps of the kind CameraOffsetControl::step
 * takes.
 */
#include "video/camera_offset.h"

#include <algorithm>

namespace tarvix {

int clampOffset(int offset) {
    return std::clamp(offset, kOffsetMin, kOffsetMax);
}

void applyCameraOffset(CameraOffset& record, CameraControlLibrary* library) {
    if (record.libraryFailed) return;
    // A missing library counts as a failed init; setLibrary clears the mark.
    if (!library || library->init(record.device) != 0) {
        record.libraryFailed = true;
        return;
    }
    library->setOffset(record.device, record.offset, record.secondValue);
    library->finish(record.device);
}

void CameraOffsetControl::setLibrary(std::unique_ptr<CameraControlLibrary> library) {
    library_ = std::move(library);
    record_.libraryFailed = false;
}

void CameraOffsetControl::startUp() {
    record_.device = 0;
    record_.offset = kOffsetAtStart;
    record_.secondValue = kOffsetSecondValue;
    applyCameraOffset(record_, library_.get());
}

void CameraOffsetControl::step(int delta) {
    // At 113 a step of 5 gives 118, stored as 115. The record changes even when the library has
    // failed.
    record_.offset = clampOffset(record_.offset + delta);
    applyCameraOffset(record_, library_.get());
}

void OffsetDrag::press(int x) {
    active_ = true;
    lastX_ = x;
}

int OffsetDrag::move(int x) {
    if (!active_) return 0;
    const int dx = x - lastX_;
    if (dx >= kOffsetDragPixels) {
        // The origin moves only when a step is taken. Pressed at 100, a move to 110 gives 0 and
        // one to 117 gives -step_; a single long jump still gives one step.
        lastX_ = x;
        return -step_;
    }
    if (dx <= -kOffsetDragPixels) {
        lastX_ = x;
        return step_;
    }
    return 0;
}

}  // namespace tarvix
