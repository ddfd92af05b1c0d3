#include "eye/limbus.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "eye/eye_model.h"
#include "eye/numeric.h"

namespace tarvix {
namespace {

constexpr double kFanDegrees[] = {-12, -8, -4, 0, 4, 8, 12};
constexpr int kRays = int(std::size(kFanDegrees));
constexpr double kStep = 0.5;      // pixels between samples along a ray
constexpr int kHalfWindow = 6;     // samples averaged on each side of a step
constexpr double kMinStep = 20;    // grey levels from iris to sclera
constexpr double kNearest = 1.4;   // of the pupil's radius: the limbus lies beyond
constexpr double kFurthest = 7.0;  // ... and within this

// The grey level at a point of `grey` (bilinear); false outside.
bool sample(const cv::Mat& grey, cv::Point2d p, float& out) {
    const int x0 = int(std::floor(p.x));
    const int y0 = int(std::floor(p.y));
    if (x0 < 0 || y0 < 0 || x0 + 1 >= grey.cols || y0 + 1 >= grey.rows) return false;
    const float fx = float(p.x - x0);
    const float fy = float(p.y - y0);
    const float* r0 = grey.ptr<float>(y0) + x0;
    const float* r1 = grey.ptr<float>(y0 + 1) + x0;
    out = (1 - fy) * ((1 - fx) * r0[0] + fx * r0[1]) + fy * ((1 - fx) * r1[0] + fx * r1[1]);
    return true;
}

// The distance from `centre` along `direction` of the clearest rise from
// dark to light between `from` and `to`, sub-sample.
std::optional<double> limbusAlong(const cv::Mat& grey, cv::Point2d centre, cv::Point2d direction,
                                  double from, double to) {
    std::vector<float> profile;
    for (double r = from; r <= to; r += kStep) {
        float v = 0;
        if (!sample(grey, centre + direction * r, v)) break;
        profile.push_back(v);
    }
    const int n = int(profile.size());
    if (n < 2 * kHalfWindow + 3) return std::nullopt;
    // Running sums make each step's score (mean beyond - mean before) O(1).
    std::vector<double> sum(std::size_t(n) + 1, 0.0);
    for (int i = 0; i < n; ++i) sum[i + 1] = sum[i] + profile[i];
    auto score = [&](int k) {
        const double before = sum[k] - sum[k - kHalfWindow];
        const double beyond = sum[k + 1 + kHalfWindow] - sum[k + 1];
        return (beyond - before) / kHalfWindow;
    };
    int best = -1;
    double bestScore = kMinStep;
    for (int k = kHalfWindow; k + 1 + kHalfWindow <= n; ++k) {
        const double s = score(k);
        if (s > bestScore) {
            bestScore = s;
            best = k;
        }
    }
    if (best < 0) return std::nullopt;
    double offset = 0;
    if (best > kHalfWindow && best + 2 + kHalfWindow <= n) {
        const double l = score(best - 1), r = score(best + 1);
        const double bend = l - 2 * bestScore + r;
        if (bend < 0) offset = std::clamp(0.5 * (l - r) / bend, -0.5, 0.5);
    }
    // Sample k is the last one before the step: the edge lies half a step on.
    return from + (best + 0.5 + offset) * kStep;
}

}  // namespace

std::optional<double> measureIrisWidth(const cv::Mat& frame, const PupilSample& pupil) {
    if (!pupil.found || pupil.radius <= 0 || frame.empty()) return std::nullopt;
    const double from = std::max(kNearest * pupil.radius, pupil.radius + 3);
    const double to = kFurthest * pupil.radius;
    // Only the band the fan sweeps is converted and smoothed.
    const double reach = to + kHalfWindow * kStep + 2;
    const double rise = reach * std::sin(12 * kPi / 180) + 3;
    cv::Rect box(int(std::floor(pupil.centre.x - reach)), int(std::floor(pupil.centre.y - rise)),
                 int(2 * reach) + 2, int(2 * rise) + 2);
    box &= cv::Rect(0, 0, frame.cols, frame.rows);
    if (box.width < 4 || box.height < 4) return std::nullopt;
    cv::Mat grey;
    if (frame.channels() == 3) {
        cv::cvtColor(frame(box), grey, cv::COLOR_BGR2GRAY);
    } else {
        grey = frame(box);
    }
    cv::Mat smooth;
    grey.convertTo(smooth, CV_32F);
    cv::GaussianBlur(smooth, smooth, cv::Size(5, 5), 1.0);
    const cv::Point2d centre = pupil.centre - cv::Point2d(box.x, box.y);
    double sides[2] = {};
    for (int side = 0; side < 2; ++side) {
        std::vector<double> found;
        for (double degrees : kFanDegrees) {
            const double a = degrees * kPi / 180 + (side == 0 ? 0 : kPi);
            const auto r = limbusAlong(smooth, centre, {std::cos(a), std::sin(a)}, from, to);
            if (r) found.push_back(*r);
        }
        if (2 * int(found.size()) < kRays) return std::nullopt;
        sides[side] = median(found);
    }
    return sides[0] + sides[1];
}

double irisDiameterFromWidths(const std::vector<IrisWidth>& widths, cv::Point2d primary) {
    if (widths.size() < 3) return 0;
    std::vector<double> corrected;
    for (const auto& w : widths) corrected.push_back(w.width);
    double diameter = median(corrected);
    // Twice: the turns read with the first diameter give a better one.
    for (int pass = 0; pass < 2; ++pass) {
        const DegreeMapping model = modelMapping(diameter, primary);
        corrected.clear();
        for (const auto& w : widths) {
            const double h = model.rotation(w.pupilCentre).x * kPi / 180;
            corrected.push_back(w.width / std::cos(h));
        }
        diameter = median(corrected);
    }
    return diameter;
}

}  // namespace tarvix
