#include "eye/pupil_tracker.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "eye/pupil_rim.h"

namespace tarvix {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The search for candidates works on a picture about this wide: a 640-pixel
// pupil of radius 29 is still 7 pixels there, and a blob search on 160 x 120
// costs next to nothing.
constexpr int kCoarseWidth = 160;
// Dark levels for the candidates, as shares of the way from the darkest
// thousandth of the picture (a small pupil's share) to its median: the lower one keeps a pupil
// apart from dark lashes beside it, the higher one still holds a pupil in soft light or blur.
constexpr double kDarkLevels[] = {0.3, 0.5};
constexpr std::size_t kMaxCandidates = 4;
// Rim points within this of a trial ellipse vote for it: tight, so that
// points near the rim but off it (where a lid meets it) cannot bend it.
constexpr double kFitTolerance = 0.6;
// A rim point this close to the final ellipse supports it: looser, so that
// noise and iris texture do not make a plain rim look partly hidden.
constexpr double kSupportTolerance = 1.2;
// The largest stretch of the rim without a fitting point: a lid over the top
// third of the pupil hides about 140 degrees and its lashes some more; one
// down to the centre hides 180 and the rays beside the corners.
constexpr double kMaxRimGap = 178 * kPi / 180;
// A rim seen all round but for gaps up to this fixes the pupil's shape; one
// with a larger gap is fitted with the shape last seen whole.
constexpr double kWholeRimGap = 40 * kPi / 180;
constexpr double kPartRimGap = 70 * kPi / 180;
// Share of the pupil's inner half that must be dark: a lid over the centre
// makes it light, a reflection takes only a little of it.
constexpr double kMinDarkCentre = 0.6;
// Share of the inner half that may be far darker than its typical level: a
// pupil is evenly dark, an iris taken for one holds the darker pupil.
constexpr double kMaxDarkerCore = 0.1;
// A pupil found where the last one was is taken without a full search
// when it is not much larger or smaller: the pupil changes size slowly.
constexpr double kMaxTrackedSizeChange = 0.2;
// The rim placed on the lightly smoothed copy moves the pupil by a few
// hundredths of a pixel; a fit that moves it by more has gone astray.
constexpr double kMaxReplacement = 0.5;

// The largest gap between neighbouring angles (radians), round the circle.
double largestGap(std::vector<double> angles) {
    if (angles.empty()) return 2 * kPi;
    std::sort(angles.begin(), angles.end());
    double gap = angles.front() + 2 * kPi - angles.back();
    for (std::size_t i = 1; i < angles.size(); ++i) gap = std::max(gap, angles[i] - angles[i - 1]);
    return gap;
}

// Share of samples in the inner half of the ellipse darker than `level`
// (the ellipse is dark inside), or, with `level` well under its own typical
// brightness, the share of a darker core in it (an iris round a pupil).
double darkShareInside(const GreySampler& grey, const Ellipse& e, double level) {
    int dark = 0, total = 0;
    const double c = std::cos(e.angle), s = std::sin(e.angle);
    for (int ring = 0; ring <= 4; ++ring) {
        const double f = 0.5 * ring / 4;
        const int steps = ring == 0 ? 1 : 6 * ring;
        for (int k = 0; k < steps; ++k) {
            const double a = 2 * kPi * k / steps;
            const double u = f * e.a * std::cos(a), v = f * e.b * std::sin(a);
            double value = 0;
            if (!grey.at(e.centre + cv::Point2d(u * c - v * s, u * s + v * c), value)) continue;
            ++total;
            dark += value < level ? 1 : 0;
        }
    }
    return total ? double(dark) / total : 0;
}

}  // namespace

std::vector<PupilTracker::Seed> PupilTracker::candidates(const cv::Mat& grey) {
    std::vector<Seed> seeds;
    const int scale = std::max(1, int(std::lround(grey.cols / double(kCoarseWidth))));
    if (grey.cols / scale < 8 || grey.rows / scale < 8) return seeds;
    cv::resize(grey, small_, {grey.cols / scale, grey.rows / scale}, 0, 0, cv::INTER_AREA);

    int histogram[256] = {};
    for (int y = 0; y < small_.rows; ++y) {
        const uchar* row = small_.ptr<uchar>(y);
        for (int x = 0; x < small_.cols; ++x) ++histogram[row[x]];
    }
    const long total = long(small_.total());
    int darkest = -1, middle = -1;
    long seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += histogram[v];
        if (darkest < 0 && seen * 1000 >= total) darkest = v;
        if (middle < 0 && seen * 2 >= total) middle = v;
    }
    if (middle - darkest < settings_.minContrast) return seeds;

    const double minRadius = 0.6 * settings_.minRadiusShare * grey.cols / scale;
    const double maxRadius = settings_.maxRadiusShare * grey.cols / scale;
    for (double share : kDarkLevels) {
        std::vector<std::pair<double, Seed>> found;  // the largest first
        cv::threshold(small_, dark_, darkest + share * (middle - darkest), 255,
                      cv::THRESH_BINARY_INV);
        cv::distanceTransform(dark_, distance_, cv::DIST_L2, cv::DIST_MASK_5);
        const int count =
            cv::connectedComponentsWithStats(dark_, labels_, stats_, centroids_, 8, CV_32S);
        for (int i = 1; i < count; ++i) {
            const int* s = stats_.ptr<int>(i);
            const int left = s[cv::CC_STAT_LEFT], top = s[cv::CC_STAT_TOP];
            const int w = s[cv::CC_STAT_WIDTH], h = s[cv::CC_STAT_HEIGHT];
            if (left == 0 || top == 0 || left + w >= small_.cols || top + h >= small_.rows) {
                continue;  // cut by the picture's edge: not measurable
            }
            if (std::min(w, h) < 2 * minRadius) continue;
            // The deepest point of the area: the centre of the largest
            // circle inside it.
            float deepest = 0;
            cv::Point at;
            for (int y = top; y < top + h; ++y) {
                const int* label = labels_.ptr<int>(y);
                const float* d = distance_.ptr<float>(y);
                for (int x = left; x < left + w; ++x) {
                    if (label[x] == i && d[x] > deepest) {
                        deepest = d[x];
                        at = {x, y};
                    }
                }
            }
            if (deepest < minRadius || deepest > maxRadius) continue;
            found.push_back({-deepest,
                             {{(at.x + 0.5) * scale - 0.5, (at.y + 0.5) * scale - 0.5},
                              (deepest + 0.5) * scale}});
        }
        std::sort(found.begin(), found.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& ordered : found) {
            // Named, not bound: clang before 16 cannot capture a binding.
            const Seed& seed = ordered.second;
            const bool known = std::any_of(seeds.begin(), seeds.end(), [&](const Seed& other) {
                // The same disc again; a small disc inside a large one (a
                // pupil in an iris taken whole) is another.
                return cv::norm(other.centre - seed.centre) < std::min(other.radius, seed.radius) &&
                       std::max(other.radius, seed.radius) <
                           1.5 * std::min(other.radius, seed.radius);
            });
            if (!known && seeds.size() < kMaxCandidates) seeds.push_back(seed);
        }
    }
    return seeds;
}

std::optional<PupilTracker::Measurement> PupilTracker::measureOnce(const cv::Mat& grey, Seed seed,
                                                                   bool final) {
    // Smoothed around the pupil only: the rim's sub-pixel place comes from
    // a few pixels each side, and noise there moves it.
    const int reach = int(std::ceil(2.2 * seed.radius + 8));
    const cv::Rect window = cv::Rect(int(seed.centre.x) - reach, int(seed.centre.y) - reach,
                                     2 * reach + 1, 2 * reach + 1) &
                            cv::Rect(0, 0, grey.cols, grey.rows);
    if (window.width < 8 || window.height < 8) return std::nullopt;
    cv::GaussianBlur(grey(window), smooth_, {5, 5}, 1.0);
    const GreySampler sampler(smooth_, window.tl());

    RimSearch search;
    search.centre = seed.centre;
    search.radius = seed.radius;
    search.pupilLevel = ringLevel(sampler, seed.centre, 0.1 * seed.radius, 0.5 * seed.radius);
    search.irisLevel = ringLevel(sampler, seed.centre, 1.2 * seed.radius, 1.6 * seed.radius);
    const double contrast = search.irisLevel - search.pupilLevel;
    if (contrast < settings_.minContrast) return std::nullopt;
    search.glintLevel = search.irisLevel + std::max(30.0, 0.5 * (255 - search.irisLevel));
    search.minContrast = settings_.minContrast / 2;
    search.rays = settings_.rays;
    const Rim rim = findRim(sampler, sampler, search);

    EllipseLimits limits;
    limits.minRadius = 0.5 * settings_.minRadiusShare * grey.cols;
    limits.maxRadius = settings_.maxRadiusShare * grey.cols;
    limits.minAxisRatio = settings_.minAxisRatio;
    const auto fit = fitEllipseRobustly(rim.points, kFitTolerance, limits, rim.doubtful);
    if (!fit) return std::nullopt;
    Measurement m;
    m.ellipse = fit->ellipse;
    if (!final) return m;

    auto supportedAngles = [&] {
        std::vector<double> angles;
        for (std::size_t i = 0; i < rim.points.size(); ++i) {
            if (std::abs(radialDistance(m.ellipse, rim.points[i])) <= kSupportTolerance) {
                angles.push_back(rim.angles[i]);
            }
        }
        return angles;
    };
    const Shape shape = shape_.value_or(Shape{});
    std::vector<double> supported = supportedAngles();
    const double gap = largestGap(supported);
    m.wholeRim = gap <= kWholeRimGap;
    if (gap > kPartRimGap) {
        // Part of the rim hidden: the shape last seen whole (a circle when
        // none was), only centre and size fitted, by a vote of its own (the
        // free fit's points may hold a few just off the rim that a free
        // ellipse could bend to but this one cannot).
        const auto shaped = fitEllipseOfShapeRobustly(rim.points, kFitTolerance, limits,
                                                      shape.ratio, shape.angle, rim.doubtful);
        if (!shaped) return std::nullopt;
        m.ellipse = shaped->ellipse;
        supported = supportedAngles();
    }
    const int seeing = std::max(1, rim.rays - rim.raysIntoGlint);
    const double rimShare = double(supported.size()) / seeing;
    const double mid = (search.pupilLevel + search.irisLevel) / 2;
    if (rimShare < settings_.minRimShare || int(supported.size()) < rim.rays / 3 ||
        fit->rms > settings_.maxFitError || largestGap(supported) > kMaxRimGap ||
        m.ellipse.a > limits.maxRadius || m.ellipse.b > limits.maxRadius ||
        m.ellipse.meanRadius() < settings_.minRadiusShare * grey.cols ||
        darkShareInside(sampler, m.ellipse, mid) < kMinDarkCentre ||
        darkShareInside(sampler, m.ellipse, search.pupilLevel - contrast / 4) > kMaxDarkerCore) {
        return std::nullopt;
    }
    m.confidence = std::clamp(rimShare * std::min(1.0, contrast / 40) / (1 + fit->rms), 0.0, 1.0);

    // A pupil: its rim placed again on a lightly smoothed copy (see
    // findRim), the same rays and the same kind of fit. The smoother copy
    // spreads the iris's texture into the rim and moves the centre by a few
    // hundredths of a pixel with the pupil's place on the pixels (a slow
    // phase of 2 pixels read 4 % slow); the judgement above stays with the
    // smoother copy, on which lashes, noise and the overlay's squares were
    // tried.
    cv::GaussianBlur(grey(window), fine_, {3, 3}, 0.6);
    const Rim placed = findRim(sampler, GreySampler(fine_, window.tl()), search);
    const auto replaced =
        gap > kPartRimGap
            ? fitEllipseOfShapeRobustly(placed.points, kFitTolerance, limits, shape.ratio,
                                        shape.angle, placed.doubtful)
            : fitEllipseRobustly(placed.points, kFitTolerance, limits, placed.doubtful);
    if (replaced && cv::norm(replaced->ellipse.centre - m.ellipse.centre) < kMaxReplacement &&
        std::abs(replaced->ellipse.meanRadius() - m.ellipse.meanRadius()) < kMaxReplacement) {
        m.ellipse = replaced->ellipse;
    }
    return m;
}

std::optional<PupilTracker::Measurement> PupilTracker::measure(const cv::Mat& grey, Seed seed) {
    // Once from the seed, then from the centre found: rays from the true
    // centre meet the rim square on, where its place is surest.
    const auto first = measureOnce(grey, seed, false);
    if (!first) return std::nullopt;
    return measureOnce(grey, {first->ellipse.centre, first->ellipse.meanRadius()}, true);
}

PupilSample PupilTracker::track(const cv::Mat& frame) {
    PupilSample out;
    const std::optional<Ellipse> last = last_;
    last_.reset();
    if (frame.empty() || frame.depth() != CV_8U) return out;
    const cv::Mat* grey = &frame;
    if (frame.channels() == 3) {
        cv::cvtColor(frame, grey_, cv::COLOR_BGR2GRAY);
        grey = &grey_;
    } else if (frame.channels() != 1) {
        return out;
    }

    std::optional<Measurement> best;
    if (last) {
        // One pass: the last centre is close enough for square rays.
        best = measureOnce(*grey, {last->centre, last->meanRadius()}, true);
        if (best &&
            std::abs(best->ellipse.meanRadius() / last->meanRadius() - 1) > kMaxTrackedSizeChange) {
            best.reset();
        }
    }
    // The first candidate that passes is the pupil (the darkest level's
    // largest disc first): not the surest one, since a clump of lashes may
    // look rounder than a pupil half under the lid.
    if (!best) {
        for (const Seed& seed : candidates(*grey)) {
            best = measure(*grey, seed);
            if (best) break;
        }
    }
    if (!best) return out;
    last_ = best->ellipse;
    if (best->wholeRim) shape_ = Shape{best->ellipse.b / best->ellipse.a, best->ellipse.angle};
    out.found = true;
    out.centre = best->ellipse.centre;
    out.radius = best->ellipse.meanRadius();
    out.confidence = best->confidence;
    return out;
}

}  // namespace tarvix
