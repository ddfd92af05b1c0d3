/*
 * Draws a numbered frame of a simulated infrared eye and reports where its pupil truly is, both
 * computed from the frame number alone. The constructor paints what stays the same once: shaded
 * skin, the open eye, a mask and a noise pattern. Each render copies that background, adds the
 * moving parts at the position `truth` gives, and stamps the frame number last. When the look asks
 * for a goggle view, both calls hand over to a `GoggleEye` and the painted layers stay empty.
 */
#include "synthetic_eye.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "goggle_eye.h"
#include "video/frame_code.h"

namespace democam {
namespace {

// Sub-pixel drawing: OpenCV takes coordinates in 1/16 pixel with shift 4.
constexpr int kShift = 4;
constexpr double kSubPixels = 1 << kShift;

// Rounds to the nearest 1/16 pixel, so a drawn centre is at most 1/32 pixel off on each axis:
// 320.3 becomes 5125, which is 320.3125.
cv::Point subPixel(cv::Point2d p) {
    return {int(std::lround(p.x * kSubPixels)), int(std::lround(p.y * kSubPixels))};
}

}  // namespace

SyntheticEye::SyntheticEye(cv::Size size, double fps, EyeMotion motion, EyeLook look)
    : size_(size), fps_(fps), movement_(motion, size), look_(look) {
    if (look.goggle) {
        goggle_ = std::make_shared<const GoggleEye>(size, look, pupilRadius());
        return;
    }
    const int w = size.width;
    const int h = size.height;
    const cv::Point centre(w / 2, h / 2);
    face_ = cv::Mat(size, CV_8UC3, cv::Scalar(105, 105, 105));
    // Soft light from the lamp: brighter in the middle.
    for (int y = 0; y < h; ++y) {
        auto* row = face_.ptr<cv::Vec3b>(y);
        for (int x = 0; x < w; ++x) {
            const double dx = (x - centre.x) / double(w);
            const double dy = (y - centre.y) / double(h);
            const auto v = cv::saturate_cast<uchar>(125 - 90 * (dx * dx + dy * dy));
            row[x] = cv::Vec3b(v, v, v);
        }
    }
    // Must be copied before the opening is painted, since a blink uncovers this plain skin.
    closedFace_ = face_.clone();
    // The eye opening: an almond between the two lids.
    opening_ = cv::Size(w * 36 / 100, h * 22 / 100);
    cv::Mat insideEye(size, CV_8UC1, cv::Scalar(0));
    cv::ellipse(insideEye, centre, opening_, 0, 0, 360, cv::Scalar(255), -1, cv::LINE_AA);
    face_.setTo(cv::Scalar(175, 175, 175), insideEye);
    cv::ellipse(face_, centre, opening_, 0, 180, 360, cv::Scalar(55, 55, 55), std::max(2, h / 60),
                cv::LINE_AA);  // the upper lid's lashes
    // Partly covered rim pixels are nonzero here too, so the mask restores the whole smoothed edge
    // and the lash line from `face_`.
    cv::bitwise_not(insideEye, outsideEye_);

    sensorNoise_ = cv::Mat(size, CV_8UC3);
    cv::randn(sensorNoise_, cv::Scalar::all(0), cv::Scalar::all(3));
    sensorNoise_ = cv::abs(sensorNoise_);
}

int SyntheticEye::pupilRadius() const {
    if (look_.pupilRadius > 0) return int(std::lround(look_.pupilRadius));
    return std::max(2, size_.width * 45 / 1000);
}

// Closure 0 puts the lid at the top of the opening and 1 at its bottom. In a 640x480 picture the
// opening's half-height is 105, so the lid runs from row 135 to row 345.
double SyntheticEye::upperLidY(double closure) const {
    const double top = size_.height / 2.0 - opening_.height;
    return top + closure * 2 * opening_.height;
}

PupilTruth SyntheticEye::truth(std::uint64_t number) const {
    // Without a positive frame rate every frame shows the eye at time zero.
    const double seconds = fps_ > 0 ? number / fps_ : 0;
    const GazeState gaze = movement_.at(seconds);
    if (goggle_) return goggle_->truth(gaze, seconds);
    PupilTruth t;
    t.centre = cv::Point2d(size_.width / 2.0, size_.height / 2.0) + gaze.offset;
    t.axes = cv::Size2d(2.0 * pupilRadius(), 2.0 * pupilRadius());
    t.torsionDegrees = gaze.torsionDegrees;
    t.quickPhase = gaze.quickPhase;
    const double closure = gaze.closure;
    // Two pixels of margin: the lashes' line is drawn thick along the lid.
    t.visible =
        closure == 0 || upperLidY(closure) + size_.height / 60.0 + 2 < t.centre.y - pupilRadius();
    // Covered means the lid has passed the pupil's centre. Between that and `visible` lies a range
    // where both are false: at 640x480 with a centred pupil of radius 28, closure 0.4 puts the lid
    // at row 219, over the rim but above the centre at 240.
    t.covered = closure > 0 && upperLidY(closure) > t.centre.y;
    return t;
}

cv::Mat SyntheticEye::render(std::uint64_t number) const {
    const double seconds = fps_ > 0 ? number / fps_ : 0;
    if (goggle_) {
        cv::Mat frame = goggle_->render(movement_.at(seconds), seconds, number);
        tarvix::drawFrameCode(frame, static_cast<std::uint32_t>(number % tarvix::kFrameCodeModulo));
        return frame;
    }
    const int w = size_.width;
    const int h = size_.height;
    cv::Mat frame = face_.clone();
    const PupilTruth t = truth(number);
    const cv::Point eye = subPixel(t.centre);
    const int iris = std::max(3, w * 11 / 100);
    const int pupil = pupilRadius();
    cv::circle(frame, eye, int(iris * kSubPixels), cv::Scalar(80, 80, 80), -1, cv::LINE_AA, kShift);
    cv::circle(frame, eye, int(iris * 7 / 10 * kSubPixels), cv::Scalar(65, 65, 65),
               std::max(1, w / 320), cv::LINE_AA, kShift);  // a ring of iris texture
    cv::circle(frame, eye, int(pupil * kSubPixels), cv::Scalar(14, 14, 14), -1, cv::LINE_AA,
               kShift);
    // The reflection follows the cornea only a little: the lamp stays put.
    const cv::Point glint(int(w / 2 + (t.centre.x - w / 2) / 3 + pupil / 2),
                          int(h / 2 + (t.centre.y - h / 2) / 3 - pupil / 2));
    cv::circle(frame, glint, std::max(1, w / 110), cv::Scalar(250, 250, 250), -1, cv::LINE_AA);
    // Cuts the iris, pupil and glint off at the lids, so it has to follow them.
    face_.copyTo(frame, outsideEye_);
    const double closure = movement_.at(seconds).closure;
    if (closure > 0) {
        // The upper lid comes down over the opening; its lashes ride on its edge.
        const int lid = std::clamp(int(std::lround(upperLidY(closure))), 0, h);
        closedFace_.rowRange(0, lid).copyTo(frame.rowRange(0, lid));
        cv::line(frame, {w / 2 - opening_.width, lid}, {w / 2 + opening_.width, lid},
                 cv::Scalar(55, 55, 55), std::max(2, h / 60), cv::LINE_AA);
    }
    // The addition saturates at 255. It comes before the frame code, whose pixels therefore carry
    // no noise.
    frame += sensorNoise_;
    tarvix::drawFrameCode(frame, static_cast<std::uint32_t>(number % tarvix::kFrameCodeModulo));
    return frame;
}

}  // namespace democam
