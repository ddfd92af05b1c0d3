#include "eye/eye_model.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "eye/numeric.h"

namespace tarvix {
namespace {

// Past this sine the sphere's edge is reached: a turn of about 85 degrees.
constexpr double kMaxSine = 0.996;
// The step for the local slope: small against any movement of an eye.
constexpr double kSlopeSeconds = 1e-3;

}  // namespace

bool DegreeMapping::valid() const {
    return std::isfinite(primary.x) && std::isfinite(primary.y) && radius.x > 0 && radius.y > 0 &&
           std::isfinite(radius.x) && std::isfinite(radius.y);
}

cv::Point2d DegreeMapping::rotation(cv::Point2d centre) const {
    const double up = std::clamp(-(centre.y - primary.y) / radius.y, -kMaxSine, kMaxSine);
    const double across = std::clamp((centre.x - primary.x) / (radius.x * std::sqrt(1 - up * up)),
                                     -kMaxSine, kMaxSine);
    return {std::asin(across) * kDegreesPerRadian, std::asin(up) * kDegreesPerRadian};
}

cv::Point2d DegreeMapping::rotationRate(cv::Point2d centre, cv::Point2d velocity) const {
    const cv::Point2d half = velocity * (kSlopeSeconds / 2);
    return (rotation(centre + half) - rotation(centre - half)) / kSlopeSeconds;
}

cv::Point2d DegreeMapping::degreesPerPixel() const {
    return {kDegreesPerRadian / radius.x, kDegreesPerRadian / radius.y};
}

DegreeMapping modelMapping(double irisDiameterPx, cv::Point2d primary) {
    const double r = kRotationRadiusMm / kIrisDiameterMm * irisDiameterPx;
    return {primary, {r, r}};
}

std::optional<cv::Point2d> medianPupilCentre(const EyeTrace& trace) {
    std::vector<double> xs, ys;
    for (const auto& s : trace.samples) {
        if (!s.found) continue;
        xs.push_back(s.centre.x);
        ys.push_back(s.centre.y);
    }
    if (xs.empty()) return std::nullopt;
    return cv::Point2d(median(xs), median(ys));
}

std::optional<DegreeMapping> modelMapping(const EyeTrace& trace) {
    if (!(trace.irisDiameterPx > 0) || !std::isfinite(trace.irisDiameterPx)) return std::nullopt;
    const auto primary = medianPupilCentre(trace);
    if (!primary) return std::nullopt;
    return modelMapping(trace.irisDiameterPx, *primary);
}

}  // namespace tarvix
