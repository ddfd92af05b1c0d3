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
// The iris's diameter over the pupil's an eye can show (see irisAgreesWithPupil).
constexpr double kMinIrisToPupil = 1.25;
constexpr double kMaxIrisToPupil = 8;

}  // namespace

bool DegreeMapping::valid() const {
    return std::isfinite(primary.x) && std::isfinite(primary.y) && radius.x > 0 && radius.y > 0 &&
           std::isfinite(radius.x) && std::isfinite(radius.y);
}

cv::Point2d DegreeMapping::rotation(cv::Point2d centre) const {
    // The picture's y runs down, hence the minus. The vertical turn comes first because it
    // shortens the horizontal reach: with both radii 100, a pupil 50 up and 50 across gives 30
    // degrees up and asin(50 / 86.6), about 35, across. The clamp also keeps that divisor above
    // zero.
    const double up = std::clamp(-(centre.y - primary.y) / radius.y, -kMaxSine, kMaxSine);
    const double across = std::clamp((centre.x - primary.x) / (radius.x * std::sqrt(1 - up * up)),
                                     -kMaxSine, kMaxSine);
    return {std::asin(across) * kDegreesPerRadian, std::asin(up) * kDegreesPerRadian};
}

cv::Point2d DegreeMapping::rotationRate(cv::Point2d centre, cv::Point2d velocity) const {
    // Half a step to either side of `centre` gives the slope at the point itself.
    const cv::Point2d half = velocity * (kSlopeSeconds / 2);
    return (rotation(centre + half) - rotation(centre - half)) / kSlopeSeconds;
}

cv::Point2d DegreeMapping::degreesPerPixel() const {
    return {kDegreesPerRadian / radius.x, kDegreesPerRadian / radius.y};
}

DegreeMapping modelMapping(double irisDiameterPx, cv::Point2d primary) {
    // An iris 117 pixels across gives a radius of 105.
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

namespace {

// Whether the iris measured fits the pupils of the trace.
bool irisAgreesWithPupil(const EyeTrace& trace) {
    std::vector<double> radii;
    for (const auto& s : trace.samples) {
        if (s.found) radii.push_back(s.radius);
    }
    if (radii.empty()) return false;
    // A pupil is 1.5 to 9 mm across in an iris of about 11.7: an iris
    // measured outside these bounds of the pupil was measured on something
    // else (a lid, lashes, a pupil taken round a wrong centre).
    const double ratio = trace.irisDiameterPx / (2 * median(radii));
    return ratio >= kMinIrisToPupil && ratio <= kMaxIrisToPupil;
}

}  // namespace

std::optional<DegreeMapping> modelMapping(const EyeTrace& trace) {
    if (!(trace.irisDiameterPx > 0) || !std::isfinite(trace.irisDiameterPx)) return std::nullopt;
    const auto primary = medianPupilCentre(trace);
    if (!primary || !irisAgreesWithPupil(trace)) return std::nullopt;
    return modelMapping(trace.irisDiameterPx, *primary);
}

}  // namespace tarvix
