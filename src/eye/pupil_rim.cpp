#include "eye/pupil_rim.h"

#include <algorithm>
#include <cmath>

#include "eye/numeric.h"

namespace tarvix {
namespace {

constexpr double kStep = 0.5;  // pixels along a ray
// The brightness on each side of a rim point is taken this far from it:
// beyond the blur of the edge, close enough to be the same light.
constexpr double kSideFrom = 2.0;
constexpr double kSideTo = 4.5;
// A reflection this close beyond a rim point means the point is the
// reflection's edge.
constexpr double kGlintLookahead = 4.0;
// Cosine of the largest angle between a rim point's ray and the brightness
// gradient there: the rim of an eye turned far aside still meets the rays
// from its centre within about 37 degrees of square, the edge of a lid
// meets the side rays at a slant.
constexpr double kMinAlignment = 0.7;

double mean(const GreySampler& grey, cv::Point2d origin, cv::Point2d dir, double from, double to,
            bool& ok) {
    double sum = 0;
    int count = 0;
    for (double t = from; t <= to + 1e-9; t += kStep) {
        double v = 0;
        if (!grey.at(origin + dir * t, v)) {
            ok = false;
            return 0;
        }
        sum += v;
        ++count;
    }
    return count ? sum / count : 0;
}

bool glintAhead(const GreySampler& grey, const RimSearch& s, cv::Point2d dir, double from) {
    for (double t = from; t <= from + kGlintLookahead; t += kStep) {
        double v = 0;
        if (grey.at(s.centre + dir * t, v) && v >= s.glintLevel) return true;
    }
    return false;
}

// Marks as doubtful the points the rim's shape does not vouch for: where
// the edge runs (nearly) straight or bulges inwards between the points
// kStraightSpan rays either side, where a circle of the pupil's radius would
// bulge outwards by r (1 - cos(span)); and where the edge jumps between
// neighbouring rays or a neighbour found none, as where a lid's edge or a
// reflection meets the rim and blurs it.
void markDoubtful(Rim& rim, const std::vector<int>& byRay, const std::vector<double>& reach,
                  double radius) {
    constexpr int kStraightSpan = 3;
    constexpr double kMaxKink = 1.5;  // pixels, second difference of the reach
    const int rays = int(byRay.size());
    if (rays < 4 * kStraightSpan) return;
    auto ray = [&](int k) { return byRay[std::size_t((k + rays) % rays)]; };
    auto distance = [&](int k) { return reach[std::size_t((k + rays) % rays)]; };
    const double span = 2 * kPi * kStraightSpan / rays;
    const double expected = radius * (1 - std::cos(span));
    for (int k = 0; k < rays; ++k) {
        const int i = ray(k);
        if (i < 0) continue;
        auto doubtful = rim.doubtful[std::size_t(i)];
        if (ray(k - 1) < 0 || ray(k + 1) < 0 ||
            std::abs(distance(k - 1) - 2 * distance(k) + distance(k + 1)) > kMaxKink) {
            doubtful = true;
            continue;
        }
        const int before = ray(k - kStraightSpan);
        const int after = ray(k + kStraightSpan);
        if (before < 0 || after < 0) continue;
        const cv::Point2d a = rim.points[std::size_t(before)];
        const cv::Point2d chord = rim.points[std::size_t(after)] - a;
        const double length = cv::norm(chord);
        if (!(length > 0)) continue;
        // Outwards (away from the rays' origin) is the side the rim bulges to:
        // rays run anticlockwise in picture coordinates (y down), so the
        // outward normal of the chord from `before` to `after` is (y, -x).
        const cv::Point2d outward(chord.y / length, -chord.x / length);
        if ((rim.points[std::size_t(i)] - a).dot(outward) < 0.35 * expected) doubtful = true;
    }
}

}  // namespace

bool GreySampler::at(cv::Point2d p, double& value) const {
    const double x = p.x - origin_.x;
    const double y = p.y - origin_.y;
    if (!(x >= 0 && y >= 0 && x < window_.cols - 1 && y < window_.rows - 1)) return false;
    const int x0 = int(x);
    const int y0 = int(y);
    const double fx = x - x0;
    const double fy = y - y0;
    const uchar* r0 = window_.ptr<uchar>(y0) + x0;
    const uchar* r1 = window_.ptr<uchar>(y0 + 1) + x0;
    const double top = r0[0] + fx * (r0[1] - r0[0]);
    const double bottom = r1[0] + fx * (r1[1] - r1[0]);
    value = top + fy * (bottom - top);
    return true;
}

double ringLevel(const GreySampler& grey, cv::Point2d centre, double from, double to) {
    std::vector<double> values;
    constexpr int kAngles = 32;
    for (int ring = 0; ring < 3; ++ring) {
        const double r = from + (to - from) * ring / 2.0;
        for (int k = 0; k < kAngles; ++k) {
            const double a = 2 * kPi * (k + 0.5 * ring) / kAngles;
            double v = 0;
            if (grey.at(centre + r * cv::Point2d(std::cos(a), std::sin(a)), v)) {
                values.push_back(v);
            }
        }
    }
    return medianInPlace(values);
}

Rim findRim(const GreySampler& grey, const GreySampler& fine, const RimSearch& s) {
    Rim rim;
    rim.rays = s.rays;
    std::vector<int> byRay(std::size_t(std::max(0, s.rays)), -1);
    std::vector<double> reach(byRay.size(), 0);
    const double mid = (s.pupilLevel + s.irisLevel) / 2;
    const double from = 0.25 * s.radius;
    const double to = 2.0 * s.radius;
    for (int k = 0; k < s.rays; ++k) {
        const double angle = 2 * kPi * k / s.rays;
        const cv::Point2d dir(std::cos(angle), std::sin(angle));
        // Walk out through the dark to the first rise past halfway. A
        // reflection on the way (bright beyond the iris) is stepped over
        // when the dark goes on behind it; when it does not, the reflection
        // sits on the rim and hides it from this ray.
        double previous = 0;
        bool dark = false;
        bool sawGlint = false;
        double crossing = -1;
        for (double t = from; t <= to; t += kStep) {
            double v = 0;
            if (!grey.at(s.centre + dir * t, v)) break;
            if (v >= s.glintLevel) sawGlint = true;
            if (!dark) {
                if (v < mid && (t == from || sawGlint)) {
                    dark = true;
                } else if (v < mid) {
                    break;  // started on something bright that is no reflection
                }
            } else if (v >= mid) {
                const double at = t - kStep + kStep * (mid - previous) / (v - previous);
                if (!glintAhead(grey, s, dir, at)) {
                    crossing = at;
                    break;
                }
                dark = false;
                sawGlint = true;
            }
            previous = v;
        }
        if (crossing < 0) {
            if (sawGlint) ++rim.raysIntoGlint;
            continue;
        }
        bool ok = true;
        const double inside =
            mean(fine, s.centre, dir, std::max(from, crossing - kSideTo), crossing - kSideFrom, ok);
        const double outside =
            mean(fine, s.centre, dir, crossing + kSideFrom, crossing + kSideTo, ok);
        if (!ok || outside - inside < s.minContrast) continue;
        // Halfway between the two sides, searched around the first crossing.
        const double local = (inside + outside) / 2;
        double edge = -1;
        double before = 0;
        for (double t = crossing - kSideFrom; t <= crossing + kSideFrom; t += kStep) {
            double v = 0;
            if (!fine.at(s.centre + dir * t, v)) break;
            if (t > crossing - kSideFrom && before < local && v >= local) {
                edge = t - kStep + kStep * (local - before) / (v - before);
                break;
            }
            before = v;
        }
        if (edge < 0) continue;
        const cv::Point2d point = s.centre + dir * edge;
        double left = 0, right = 0, up = 0, down = 0;
        if (!grey.at(point - cv::Point2d(1, 0), left) ||
            !grey.at(point + cv::Point2d(1, 0), right) || !grey.at(point - cv::Point2d(0, 1), up) ||
            !grey.at(point + cv::Point2d(0, 1), down)) {
            continue;
        }
        const cv::Point2d gradient(right - left, down - up);
        rim.doubtful.push_back(gradient.dot(dir) < kMinAlignment * cv::norm(gradient));
        rim.points.push_back(point);
        rim.angles.push_back(angle);
        byRay[std::size_t(k)] = int(rim.points.size()) - 1;
        reach[std::size_t(k)] = edge;
    }
    markDoubtful(rim, byRay, reach, s.radius);
    return rim;
}

}  // namespace tarvix
