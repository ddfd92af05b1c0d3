#include "video/frame_buffers.h"

namespace tarvix {
namespace {

// True when `buffer` is held by nobody but the pool. The count is read with
// an atomic operation: the screen and the encoder drop their references on
// other threads.
bool heldOnlyByPool(const cv::Mat& buffer) {
    return buffer.u && CV_XADD(&buffer.u->refcount, 0) == 1;
}

}  // namespace

cv::Mat FrameBuffers::take(cv::Size size, int type) {
    for (auto& buffer : buffers_) {
        if (buffer.size() == size && buffer.type() == type && heldOnlyByPool(buffer)) return buffer;
    }
    cv::Mat fresh(size, type);
    if (buffers_.size() < kMaxBuffers) {
        buffers_.push_back(fresh);
    } else {
        // Sizes changed (another camera resolution): replace a free buffer.
        for (auto& buffer : buffers_) {
            if (heldOnlyByPool(buffer)) {
                buffer = fresh;
                break;
            }
        }
    }
    return fresh;
}

}  // namespace tarvix
