#pragma once
#include <opencv2/core.hpp>
#include <vector>

namespace tarvix {

// Frame memory used again once nobody holds it any more. A worker's frames
// go to the screen and to the writer's queue, which let go of them at their
// own pace; taking a fresh buffer for every frame instead would make the
// allocator hand large blocks back to the system and fault them in again
// (at 1920 x 1080 that cost about a tenth of the encoder's time).
class FrameBuffers {
  public:
    static constexpr std::size_t kMaxBuffers = 12;

    // A buffer of `size` and `type` that no one else holds; a new one when
    // all are in use (kept for later while there are fewer than kMaxBuffers).
    cv::Mat take(cv::Size size, int type);

  private:
    std::vector<cv::Mat> buffers_;
};

}  // namespace tarvix
