#include "synthetic_eye.h"

#include <cmath>
#include <opencv2/imgproc.hpp>

#include "video/frame_code.h"

namespace democam {
namespace {

// One beat: the slow phase drifts for most of the period, the quick phase
// returns in the rest.
constexpr double kBeatSeconds = 0.5;
constexpr double kQuickPhaseSeconds = 0.06;

}  // namespace

SyntheticEye::SyntheticEye(cv::Size size, double fps) : size_(size), fps_(fps) {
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
    // The eye opening: an almond between the two lids.
    const cv::Size opening(w * 36 / 100, h * 22 / 100);
    cv::Mat insideEye(size, CV_8UC1, cv::Scalar(0));
    cv::ellipse(insideEye, centre, opening, 0, 0, 360, cv::Scalar(255), -1, cv::LINE_AA);
    face_.setTo(cv::Scalar(175, 175, 175), insideEye);
    cv::ellipse(face_, centre, opening, 0, 180, 360, cv::Scalar(55, 55, 55), std::max(2, h / 60),
                cv::LINE_AA);  // the upper lid's lashes
    cv::bitwise_not(insideEye, outsideEye_);

    sensorNoise_ = cv::Mat(size, CV_8UC3);
    cv::randn(sensorNoise_, cv::Scalar::all(0), cv::Scalar::all(3));
    sensorNoise_ = cv::abs(sensorNoise_);
}

double SyntheticEye::gazeOffsetX(double seconds) const {
    const double amplitude = size_.width * 0.06;
    const double phase = std::fmod(seconds, kBeatSeconds);
    const double slowSeconds = kBeatSeconds - kQuickPhaseSeconds;
    if (phase < slowSeconds) return amplitude * (1 - 2 * phase / slowSeconds);
    return amplitude * (-1 + 2 * (phase - slowSeconds) / kQuickPhaseSeconds);
}

cv::Mat SyntheticEye::render(std::uint64_t number) const {
    const double seconds = fps_ > 0 ? number / fps_ : 0;
    const int w = size_.width;
    const int h = size_.height;
    cv::Mat frame = face_.clone();
    const cv::Point eye(w / 2 + int(std::lround(gazeOffsetX(seconds))),
                        h / 2 + int(std::lround(h * 0.01 * std::sin(seconds * 2.1))));
    const int iris = std::max(3, w * 11 / 100);
    const int pupil = std::max(2, w * 45 / 1000);
    cv::circle(frame, eye, iris, cv::Scalar(80, 80, 80), -1, cv::LINE_AA);
    cv::circle(frame, eye, iris * 7 / 10, cv::Scalar(65, 65, 65), std::max(1, w / 320),
               cv::LINE_AA);  // a ring of iris texture
    cv::circle(frame, eye, pupil, cv::Scalar(14, 14, 14), -1, cv::LINE_AA);
    // The reflection follows the cornea only a little: the lamp stays put.
    const cv::Point glint(w / 2 + (eye.x - w / 2) / 3 + pupil / 2, h / 2 - pupil / 2);
    cv::circle(frame, glint, std::max(1, w / 110), cv::Scalar(250, 250, 250), -1, cv::LINE_AA);
    face_.copyTo(frame, outsideEye_);
    frame += sensorNoise_;
    tarvix::drawFrameCode(frame, static_cast<std::uint32_t>(number % tarvix::kFrameCodeModulo));
    return frame;
}

}  // namespace democam
