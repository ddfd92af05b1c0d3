/*
 * Draws the grey notices shown in place of a camera picture or across it, and decides when the
 * waiting picture is due. Both drawing functions share the grey and the helper for centred text.
 * The schedule draws nothing: it only keeps times, and its caller paints when told to.
 */
#include "video/waiting_picture.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <string>

namespace tarvix {

namespace {

const cv::Scalar kNoticeGrey(110, 110, 110);

// `line` in white, about 80 % of the picture's width wide, centred on the
// row `middleY`.
void putCentredLine(cv::Mat& picture, const std::string& line, int middleY) {
    const int font = cv::FONT_HERSHEY_SIMPLEX;
    int baseline = 0;
    const cv::Size unit = cv::getTextSize(line, font, 1.0, 2, &baseline);
    const double scale = std::max(0.3, 0.8 * picture.cols / unit.width);
    const int thickness = std::max(1, int(scale * 2 + 0.5));
    const cv::Size text = cv::getTextSize(line, font, scale, thickness, &baseline);
    // `putText` takes the text's bottom left corner, hence half the height is added.
    const cv::Point origin((picture.cols - text.width) / 2, middleY + text.height / 2);
    cv::putText(picture, line, origin, font, scale, cv::Scalar(255, 255, 255), thickness,
                cv::LINE_AA);
}

std::string sizeText(cv::Size size) {
    return std::to_string(size.width) + " x " + std::to_string(size.height);
}

}  // namespace

cv::Mat waitingPicture(cv::Size size) {
    if (size.width <= 0 || size.height <= 0) return {};
    cv::Mat picture(size, CV_8UC3, kNoticeGrey);
    putCentredLine(picture, kWaitingPictureText, size.height / 2);
    return picture;
}

void drawNotRecordedBanner(cv::Mat& picture, cv::Size captureSize) {
    if (picture.empty() || picture.type() != CV_8UC3) return;
    const int h = picture.rows;
    picture(cv::Rect(0, h / 4, picture.cols, h / 2)).setTo(kNoticeGrey);
    putCentredLine(picture, "NOT RECORDED: the camera sends " + sizeText(picture.size()),
                   h * 7 / 16);
    putCentredLine(picture, "this recording needs " + sizeText(captureSize), h * 9 / 16);
}

bool WaitingPictureSchedule::due(bool gotFrame, Clock::time_point now) {
    if (gotFrame) {
        lastFrame_ = now;
        shownInGap_ = false;
        return false;
    }
    if (now - lastFrame_ < kGapBeforeShowing) return false;
    // A frame clears `shownInGap_`, so a new gap need not wait out the repeat time of the one
    // before.
    if (shownInGap_ && now - lastShown_ < kRepeat) return false;
    shownInGap_ = true;
    lastShown_ = now;
    return true;
}

}  // namespace tarvix
