#include "eye/pupil_tracker.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace tarvix {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The coarse search works on a picture about this wide: a 640-pixel pupil of
// radius 29 is still 7 pixels there, and a blob search on 160 x 120 costs
// next to nothing.
constexpr int kCoarseWidth = 160;
constexpr double kRayStep = 0.5;

// Bilinear brightness at (x, y); false outside the picture.
bool sample(const cv::Mat& grey, double x, double y, double& value) {
    if (x < 0 || y < 0 || x > grey.cols - 1.001 || y > grey.rows - 1.001) return false;
    const int x0 = int(x);
    const int y0 = int(y);
    const double fx = x - x0;
    const double fy = y - y0;
    const uchar* r0 = grey.ptr<uchar>(y0) + x0;
    const uchar* r1 = grey.ptr<uchar>(y0 + 1) + x0;
    const double top = r0[0] + fx * (r0[1] - r0[0]);
    const double bottom = r1[0] + fx * (r1[1] - r1[0]);
    value = top + fy * (bottom - top);
    return true;
}

double median(std::vector<double>& values) {
    if (values.empty()) return 0;
    auto middle = values.begin() + long(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Median brightness on rings between `from` and `to` radii around `centre`.
double ringLevel(const cv::Mat& grey, cv::Point2d centre, double from, double to) {
    std::vector<double> values;
    constexpr int kAngles = 32;
    for (int ring = 0; ring < 3; ++ring) {
        const double r = from + (to - from) * ring / 2.0;
        for (int k = 0; k < kAngles; ++k) {
            const double a = 2 * kPi * (k + 0.5 * ring) / kAngles;
            double v = 0;
            if (sample(grey, centre.x + r * std::cos(a), centre.y + r * std::sin(a), v)) {
                values.push_back(v);
            }
        }
    }
    return median(values);
}

// Distance of `p` from the ellipse, approximately: how far its normalised
// radius is from 1, in pixels of the mean half axis.
double ellipseResidual(const cv::RotatedRect& e, cv::Point2f p) {
    const double a = e.size.width / 2.0;
    const double b = e.size.height / 2.0;
    const double angle = e.angle * kPi / 180;
    const double dx = p.x - e.center.x;
    const double dy = p.y - e.center.y;
    const double u = dx * std::cos(angle) + dy * std::sin(angle);
    const double v = -dx * std::sin(angle) + dy * std::cos(angle);
    const double k = std::sqrt((u / a) * (u / a) + (v / b) * (v / b));
    return (k - 1) * std::sqrt(a * b);
}

struct Fit {
    cv::RotatedRect ellipse;
    std::size_t inliers = 0;
    double rms = 0;
};

// An ellipse through the rim, then again through the points that lie near
// the first: an eyelid edge or a stray ray bends the first fit, not the second.
bool fitRim(const std::vector<cv::Point2f>& rim, Fit& fit) {
    if (rim.size() < 6) return false;
    const cv::RotatedRect first = cv::fitEllipse(rim);
    if (!(first.size.width > 1 && first.size.height > 1)) return false;
    std::vector<double> residuals;
    residuals.reserve(rim.size());
    for (const auto& p : rim) residuals.push_back(std::abs(ellipseResidual(first, p)));
    std::vector<double> sorted = residuals;
    const double limit = std::max(0.75, 3 * median(sorted));
    std::vector<cv::Point2f> kept;
    for (std::size_t i = 0; i < rim.size(); ++i) {
        if (residuals[i] <= limit) kept.push_back(rim[i]);
    }
    if (kept.size() < 6) return false;
    fit.ellipse = cv::fitEllipse(kept);
    if (!(fit.ellipse.size.width > 1 && fit.ellipse.size.height > 1)) return false;
    double sum = 0;
    for (const auto& p : kept) {
        const double r = ellipseResidual(fit.ellipse, p);
        sum += r * r;
    }
    fit.inliers = kept.size();
    fit.rms = std::sqrt(sum / kept.size());
    return std::isfinite(fit.rms) && std::isfinite(fit.ellipse.center.x) &&
           std::isfinite(fit.ellipse.center.y);
}

}  // namespace

bool PupilTracker::coarse(const cv::Mat& grey, cv::Point2d& centre, double& radius) {
    const int scale = std::max(1, int(std::lround(grey.cols / double(kCoarseWidth))));
    if (grey.cols / scale < 8 || grey.rows / scale < 8) return false;
    cv::resize(grey, small_, {grey.cols / scale, grey.rows / scale}, 0, 0, cv::INTER_AREA);

    // The dark level: a third of the way from the darkest percent to the
    // median. The pupil lies well under it, the iris and the lashes above.
    int histogram[256] = {};
    for (int y = 0; y < small_.rows; ++y) {
        const uchar* row = small_.ptr<uchar>(y);
        for (int x = 0; x < small_.cols; ++x) ++histogram[row[x]];
    }
    const long total = long(small_.total());
    int darkest = -1;
    int middle = -1;
    long seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += histogram[v];
        if (darkest < 0 && seen * 100 >= total) darkest = v;
        if (middle < 0 && seen * 2 >= total) middle = v;
    }
    const double level = darkest + 0.35 * (middle - darkest);
    if (middle - darkest < settings_.minContrast) return false;
    cv::threshold(small_, dark_, level, 255, cv::THRESH_BINARY_INV);
    const int count =
        cv::connectedComponentsWithStats(dark_, labels_, stats_, centroids_, 8, CV_32S);

    const double minRadius = settings_.minRadiusShare * grey.cols / scale;
    const double maxRadius = settings_.maxRadiusShare * grey.cols / scale;
    const double minArea = std::max(4.0, kPi * minRadius * minRadius * 0.5);
    const double maxArea = kPi * maxRadius * maxRadius;
    double bestScore = 0;
    for (int i = 1; i < count; ++i) {
        const int* s = stats_.ptr<int>(i);
        const double area = s[cv::CC_STAT_AREA];
        const int w = s[cv::CC_STAT_WIDTH];
        const int h = s[cv::CC_STAT_HEIGHT];
        if (area < minArea || area > maxArea) continue;
        if (s[cv::CC_STAT_LEFT] == 0 || s[cv::CC_STAT_TOP] == 0 ||
            s[cv::CC_STAT_LEFT] + w >= small_.cols || s[cv::CC_STAT_TOP] + h >= small_.rows) {
            continue;  // cut by the picture's edge: not measurable
        }
        const double aspect = double(std::max(w, h)) / std::min(w, h);
        const double fill = area / (double(w) * h);
        // A disc fills pi/4 of its box; a glint in it takes a little away.
        if (aspect > 1.8 || fill < 0.55 || fill > 0.92) continue;
        const double score = area * (1 - 2 * std::abs(fill - kPi / 4)) / aspect;
        if (score > bestScore) {
            bestScore = score;
            const double* c = centroids_.ptr<double>(i);
            centre = {(c[0] + 0.5) * scale - 0.5, (c[1] + 0.5) * scale - 0.5};
            radius = std::sqrt(area / kPi) * scale;
        }
    }
    return bestScore > 0;
}

PupilTracker::Rim PupilTracker::castRays(const cv::Mat& grey, cv::Point2d centre, double radius,
                                         double mid, double glint) const {
    Rim rim;
    rim.raysCast = settings_.rays;
    const double from = 0.3 * radius;
    const double to = 2.2 * radius;
    for (int k = 0; k < settings_.rays; ++k) {
        const double a = 2 * kPi * k / settings_.rays;
        const double dx = std::cos(a);
        const double dy = std::sin(a);
        double previous = 0;
        double t = from;
        if (!sample(grey, centre.x + t * dx, centre.y + t * dy, previous) || previous >= mid) {
            continue;
        }
        bool crossed = false;
        bool intoGlint = false;
        double edge = 0;
        for (t += kRayStep; t <= to; t += kRayStep) {
            double v = 0;
            if (!sample(grey, centre.x + t * dx, centre.y + t * dy, v)) break;
            if (v >= glint) {
                intoGlint = true;
                break;
            }
            if (v >= mid) {
                edge = t - kRayStep + kRayStep * (mid - previous) / (v - previous);
                crossed = true;
                break;
            }
            previous = v;
        }
        if (!crossed || intoGlint) continue;
        // Beyond the rim the iris must follow: no glint and no dark again
        // (a lone bright speck inside the pupil is not its rim).
        bool irisFollows = true;
        for (double after = edge + 1; after <= edge + 3; after += 1) {
            double v = 0;
            if (!sample(grey, centre.x + after * dx, centre.y + after * dy, v) || v >= glint ||
                v < mid) {
                irisFollows = false;
                break;
            }
        }
        if (irisFollows) {
            rim.points.emplace_back(float(centre.x + edge * dx), float(centre.y + edge * dy));
        }
    }
    return rim;
}

PupilSample PupilTracker::track(const cv::Mat& frame) {
    PupilSample out;
    if (frame.empty() || frame.depth() != CV_8U) return out;
    const cv::Mat* grey = &frame;
    if (frame.channels() == 3) {
        cv::cvtColor(frame, grey_, cv::COLOR_BGR2GRAY);
        grey = &grey_;
    } else if (frame.channels() != 1) {
        return out;
    }
    cv::Point2d centre;
    double radius = 0;
    if (!coarse(*grey, centre, radius)) return out;

    const double pupilLevel = ringLevel(*grey, centre, 0.1 * radius, 0.5 * radius);
    const double irisLevel = ringLevel(*grey, centre, 1.5 * radius, 2.0 * radius);
    const double contrast = irisLevel - pupilLevel;
    if (contrast < settings_.minContrast) return out;
    const double mid = (pupilLevel + irisLevel) / 2;
    const double glint = irisLevel + std::max(30.0, 0.5 * (255 - irisLevel));

    Fit fit;
    Rim rim;
    for (int pass = 0; pass < 2; ++pass) {
        rim = castRays(*grey, centre, radius, mid, glint);
        if (!fitRim(rim.points, fit)) return out;
        centre = fit.ellipse.center;
        radius = std::sqrt(fit.ellipse.size.width * fit.ellipse.size.height) / 2;
    }
    const double rimShare = double(fit.inliers) / rim.raysCast;
    const double a = fit.ellipse.size.width / 2.0;
    const double b = fit.ellipse.size.height / 2.0;
    const double axisRatio = std::min(a, b) / std::max(a, b);
    if (rimShare < settings_.minRimShare || fit.rms > settings_.maxFitError ||
        axisRatio < settings_.minAxisRatio || radius < settings_.minRadiusShare * grey->cols ||
        radius > settings_.maxRadiusShare * grey->cols) {
        return out;
    }
    out.found = true;
    out.centre = centre;
    out.radius = radius;
    out.confidence = std::clamp(rimShare * std::min(1.0, contrast / 40) / (1 + fit.rms), 0.0, 1.0);
    return out;
}

}  // namespace tarvix
