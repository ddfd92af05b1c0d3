#include "video/waiting_picture.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

namespace tarvix {

cv::Mat waitingPicture(cv::Size size) {
    if (size.width <= 0 || size.height <= 0) return {};
    cv::Mat picture(size, CV_8UC3, cv::Scalar(110, 110, 110));
    // The text spans about 80 % of the width whatever the capture size.
    const int font = cv::FONT_HERSHEY_SIMPLEX;
    int baseline = 0;
    const cv::Size unit = cv::getTextSize(kWaitingPictureText, font, 1.0, 2, &baseline);
    const double scale = std::max(0.3, 0.8 * size.width / unit.width);
    const int thickness = std::max(1, int(scale * 2 + 0.5));
    const cv::Size text = cv::getTextSize(kWaitingPictureText, font, scale, thickness, &baseline);
    const cv::Point origin((size.width - text.width) / 2, (size.height + text.height) / 2);
    cv::putText(picture, kWaitingPictureText, origin, font, scale, cv::Scalar(255, 255, 255),
                thickness, cv::LINE_AA);
    return picture;
}

bool WaitingPictureSchedule::due(bool gotFrame, Clock::time_point now) {
    if (gotFrame) {
        lastFrame_ = now;
        shownInGap_ = false;
        return false;
    }
    if (now - lastFrame_ < kGapBeforeShowing) return false;
    if (shownInGap_ && now - lastShown_ < kRepeat) return false;
    shownInGap_ = true;
    lastShown_ = now;
    return true;
}

}  // namespace tarvix
