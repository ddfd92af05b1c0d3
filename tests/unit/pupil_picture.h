#pragma once
// A small drawn eye for the pupil tracker's tests: a pupil ellipse in a
// textured iris, with each of the things that upset a tracker on a real
// goggle camera as an option of its own, so a failing case names its cause.
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace tarvix::testing {

struct PupilPicture {
    cv::Size size{640, 480};
    cv::Point2d centre{320, 240};
    double a = 29, b = 29;  // half axes, pixels
    double angleDegrees = 0;
    double irisRadius = 70;
    bool irisTexture = false;
    // Reflections: offsets from the pupil's centre, in pixels.
    std::vector<cv::Point2d> glints;
    double glintRadius = 5;
    // The upper lid's edge (picture row); above it skin and lashes. Negative:
    // no lid over the eye.
    double lidY = -1;
    double noiseSigma = 0;
    double blurSigma = 0;
    double lightSlope = 0;  // brightness change from the left edge to the right, as a share
};

// A picture as the tracker gets it (8-bit BGR).
inline cv::Mat drawPupil(const PupilPicture& p, unsigned seed = 1) {
    constexpr int kShift = 4;
    constexpr double kSub = 1 << kShift;
    auto at = [&](cv::Point2d q) {
        return cv::Point(int(std::lround(q.x * kSub)), int(std::lround(q.y * kSub)));
    };
    const cv::Point eye(p.size.width / 2, p.size.height / 2);
    const cv::Size opening(p.size.width * 36 / 100, p.size.height * 22 / 100);
    cv::Mat skin(p.size, CV_8UC1, cv::Scalar(118));
    cv::Mat picture = skin.clone();
    cv::Mat inside(p.size, CV_8UC1, cv::Scalar(0));
    cv::ellipse(inside, eye, opening, 0, 0, 360, cv::Scalar(255), -1, cv::LINE_AA);
    picture.setTo(cv::Scalar(175), inside);
    cv::circle(picture, at(p.centre), int(p.irisRadius * kSub), cv::Scalar(82), -1, cv::LINE_AA,
               kShift);
    cv::RNG rng(seed);
    if (p.irisTexture) {
        // Radial streaks and crypts, darker and lighter than the iris.
        for (int k = 0; k < 160; ++k) {
            const double angle = rng.uniform(0.0, 2 * CV_PI);
            const double from = rng.uniform(0.3, 0.9) * p.irisRadius;
            const double to = std::min(p.irisRadius, from + rng.uniform(5.0, 25.0));
            const cv::Point2d d(std::cos(angle), std::sin(angle));
            cv::line(picture, at(p.centre + d * from), at(p.centre + d * to),
                     cv::Scalar(rng.uniform(55, 115)), rng.uniform(1, 4), cv::LINE_AA, kShift);
        }
    }
    cv::ellipse(picture, at(p.centre), cv::Size(int(p.a * kSub), int(p.b * kSub)), p.angleDegrees,
                0, 360, cv::Scalar(14), -1, cv::LINE_AA, kShift);
    for (const auto& g : p.glints) {
        cv::circle(picture, at(p.centre + g), int(p.glintRadius * kSub), cv::Scalar(250), -1,
                   cv::LINE_AA, kShift);
    }
    skin.copyTo(picture, ~inside);
    if (p.lidY >= 0) {
        const int lid = std::clamp(int(std::lround(p.lidY)), 0, p.size.height);
        skin.rowRange(0, lid).copyTo(picture.rowRange(0, lid));
        for (int k = 0; k < 90; ++k) {  // lashes hanging from the lid's edge
            const double x = eye.x + rng.uniform(-1.0, 1.0) * opening.width;
            cv::line(picture, at({x, p.lidY - 2}),
                     at({x + rng.uniform(-6.0, 6.0), p.lidY + rng.uniform(2.0, 7.0)}),
                     cv::Scalar(40), 2, cv::LINE_AA, kShift);
        }
    }
    cv::Mat light;
    picture.convertTo(light, CV_32F);
    if (p.lightSlope != 0) {
        for (int x = 0; x < light.cols; ++x) {
            light.col(x) *= 1 + p.lightSlope * (double(x) / light.cols - 0.5);
        }
    }
    if (p.blurSigma > 0) cv::GaussianBlur(light, light, {0, 0}, p.blurSigma);
    if (p.noiseSigma > 0) {
        cv::Mat noise(light.size(), CV_32F);
        rng.fill(noise, cv::RNG::NORMAL, 0, p.noiseSigma);
        light += noise;
    }
    cv::Mat grey, bgr;
    light.convertTo(grey, CV_8U);
    cv::cvtColor(grey, bgr, cv::COLOR_GRAY2BGR);
    return bgr;
}

}  // namespace tarvix::testing
