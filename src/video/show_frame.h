#pragma once
#include <opencv2/core.hpp>

#include "video/frame_slot.h"

namespace tarvix {

// Shows a frame in the picture area: the frame goes to the picture widget
// through the slot (a worker never touches a widget), to be painted into the
// picture rectangle with smooth or nearest scaling, and with the manual grid
// over it when asked. The frame must not be changed afterwards. An empty
// frame shows nothing.
inline void showFrame(FrameSlot& slot, const cv::Mat& frame, bool smoothScaling,
                      bool manualGrid = false) {
    if (frame.empty()) return;
    PictureContent picture;
    picture.kind = PictureContent::Kind::Frame;
    picture.frame = frame;
    picture.smoothScaling = smoothScaling;
    picture.manualGrid = manualGrid;
    slot.put(std::move(picture));
}

}  // namespace tarvix
