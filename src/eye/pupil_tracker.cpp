#include "eye/pupil_tracker.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "eye/numeric.h"
#include "eye/pupil_rim.h"

namespace tarvix {
namespace {

// The search for candidates works on a picture about this wide: a 640-pixel
// pupil of radius 29 is still 7 pixels there, and a blob search on 160 x 120
// costs next to nothing.
constexpr int kCoarseWidth = 160;
// The smallest disc (radius, coarse pixels) a coarse copy shows reliably.
constexpr double kCoarseSmallest = 1.5;
// Dark levels for the candidates, as shares of the way from the darkest
// thousandth of the picture (a small pupil's share) to its median: the lower one keeps a pupil
// apart from dark lashes beside it, the higher one still holds a pupil in soft light or blur.
constexpr double kDarkLevels[] = {0.3, 0.5};
constexpr std::size_t kMaxCandidates = 4;
// The radius a pupil is measured at (see measureOnce): about the demo eye's
// pupil at 640 x 480, for which the tolerances below were set.
constexpr double kWorkRadius = 24;
// A pupil up to this radius is measured as it is: resampling one hardly
// larger than kWorkRadius costs more precision than it gains.
constexpr double kShrinkFrom = 40;
// The least step in grey levels at a rim point, where the pupil's contrast
// allows it (a lid's shade halves the step at the top of the rim).
constexpr double kMinRimStep = 7.5;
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
// The same for a pupil of known shape and size (see measureOnce).
constexpr double kKnownPupilRimGap = 205 * kPi / 180;
constexpr double kKnownPupilRimShare = 0.4;
// A rim seen all round but for gaps up to this fixes the pupil's shape; one
// with a larger gap is fitted with the shape last seen whole.
constexpr double kWholeRimGap = 40 * kPi / 180;
constexpr double kPartRimGap = 70 * kPi / 180;
// A free fit of a rim seen but for a gap up to this is held firmly enough
// to beat the old shape, when this many times as many points support it.
constexpr double kMaxFreeFitGap = 140 * kPi / 180;
constexpr double kFreeFitBetter = 1.3;
// How far a pupil seen in part may be from the size last seen whole, and
// the share of its confidence one held there keeps.
constexpr double kMaxHiddenSizeChange = 0.08;
constexpr double kSizeHeldDoubt = 0.6;
// The share of its confidence a free fit of a rim with a gap loses as the
// gap grows from kPartRimGap to half the rim.
constexpr double kFreeHiddenDoubt = 0.8;
// Share of the pupil's inner half that must be dark: a lid over the centre
// makes it light, a reflection takes only a little of it.
constexpr double kMinDarkCentre = 0.6;
// Share of the inner half that may be far darker than its typical level: a
// pupil is evenly dark, an iris taken for one holds the darker pupil.
constexpr double kMaxDarkerCore = 0.1;
// A pupil found where the last one was is taken without a full search
// when it is not much larger or smaller: the pupil changes size slowly.
constexpr double kMaxTrackedSizeChange = 0.2;
// How long the pupil's size and place are remembered (frames): a pupil
// found again after a blink has the size it had, one found after a long
// loss (a closed eye, another patient) may have any.
constexpr long kMemoryFrames = 90;
// The pupil's radius changes by less than this factor while it is out of
// sight for up to kMemoryFrames (a light reflex narrows it by a third).
constexpr double kMinRecentSizeRatio = 0.6;
// Found this many radii (and a little more per frame lost) from where the
// pupil was, a candidate may be the pupil after a saccade, or not.
constexpr double kJumpRadii = 2.5;
constexpr double kDriftRadiiPerFrame = 0.25;
// The confidence of an answer not vouched for by the pupil's recent place.
constexpr double kDoubtfulConfidence = 0.4;
// The rim placed on the lightly smoothed copy moves the pupil by a few
// hundredths of a pixel; a fit that moves it by more has gone astray.
constexpr double kMaxReplacement = 0.5;
// Where a pupil inside a disc found is looked for (shares of the disc's
// radius: a pupil is 0.15 to 0.75 of its iris), and how small it must be.
constexpr double kInnerPupilShares[] = {0.6, 0.45, 0.3};
constexpr double kMaxInnerShare = 0.8;

// The largest gap between neighbouring angles (radians), round the circle.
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
    candidatesAt(grey, scale, settings_.minRadius, maxRadius(grey), seeds);
    // A pupil too small for the coarse copy (a few of its pixels across) is
    // looked for on a finer one, but only there: the finer copy costs more.
    const double coarseSmallest = kCoarseSmallest * scale;
    if (coarseSmallest > settings_.minRadius) {
        const int finer = std::max(1, int(std::floor(settings_.minRadius / kCoarseSmallest)));
        candidatesAt(grey, finer, settings_.minRadius, 2 * coarseSmallest, seeds);
    }
    return seeds;
}

void PupilTracker::candidatesAt(const cv::Mat& grey, int scale, double smallest, double largest,
                                std::vector<Seed>& seeds) {
    if (grey.cols / scale < 8 || grey.rows / scale < 8) return;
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
    if (middle - darkest < settings_.minContrast) return;

    const double minRadius = std::max(kCoarseSmallest, 0.6 * smallest / scale);
    const double maxRadius = largest / scale;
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
}

std::optional<PupilTracker::Measurement> PupilTracker::measureOnce(const cv::Mat& grey, Seed seed,
                                                                   bool final) {
    // The pupil is measured on a copy of the picture around it, shrunk so
    // that its radius is about kWorkRadius pixels there: the rim's
    // tolerances, the smoothing and the reach of each side of a rim point
    // are those of a pupil of that size, whether the pupil is 30 or 140
    // pixels across in the picture (a large pupil's rim is blurred over as
    // many more pixels, and a real pupil is no truer an ellipse than a few
    // per cent of its radius). A small pupil is measured as it is.
    const double scale = seed.radius > kShrinkFrom ? seed.radius / kWorkRadius : 1.0;
    const int reach = int(std::ceil(2.2 * seed.radius + 8 * scale));
    const cv::Rect window = cv::Rect(int(seed.centre.x) - reach, int(seed.centre.y) - reach,
                                     2 * reach + 1, 2 * reach + 1) &
                            cv::Rect(0, 0, grey.cols, grey.rows);
    if (window.width < 8 * scale || window.height < 8 * scale) return std::nullopt;
    const cv::Mat* view = &grey;
    cv::Rect area = window;
    if (scale > 1) {
        cv::resize(grey(window), work_, cv::Size(), 1 / scale, 1 / scale, cv::INTER_AREA);
        view = &work_;
        area = cv::Rect(0, 0, work_.cols, work_.rows);
    }
    // Picture and view coordinates: the view's pixel x covers the window's
    // [x s, (x + 1) s).
    const cv::Point2d origin(window.x, window.y);
    auto toView = [&](cv::Point2d p) {
        return scale > 1 ? (p - origin + cv::Point2d(0.5, 0.5)) / scale - cv::Point2d(0.5, 0.5) : p;
    };
    auto toPicture = [&](Ellipse e) {
        if (scale > 1) {
            e.centre = (e.centre + cv::Point2d(0.5, 0.5)) * scale - cv::Point2d(0.5, 0.5) + origin;
            e.a *= scale;
            e.b *= scale;
        }
        return e;
    };
    const cv::Point2d centre = toView(seed.centre);
    const double radius = seed.radius / scale;
    // Smoothed around the pupil only: the rim's sub-pixel place comes from
    // a few pixels each side, and noise there moves it.
    cv::GaussianBlur((*view)(area), smooth_, {5, 5}, 1.0);
    const GreySampler sampler(smooth_, area.tl());

    RimSearch search;
    search.centre = centre;
    search.radius = radius;
    search.pupilLevel = ringLevel(sampler, centre, 0.1 * radius, 0.5 * radius);
    search.irisLevel = ringLevel(sampler, centre, 1.2 * radius, 1.6 * radius);
    const double contrast = search.irisLevel - search.pupilLevel;
    if (contrast < settings_.minContrast) return std::nullopt;
    search.glintLevel = search.irisLevel + std::max(30.0, 0.5 * (255 - search.irisLevel));
    // Each rim point must step up by part of the pupil's own contrast: a
    // dark iris leaves the pupil only a dozen grey levels.
    search.minContrast = std::min(kMinRimStep, 0.4 * contrast);
    search.rays = settings_.rays;
    const Rim rim = findRim(sampler, sampler, search);

    EllipseLimits limits;
    limits.minRadius = 0.8 * settings_.minRadius / scale;
    limits.maxRadius = maxRadius(grey) / scale;
    limits.minAxisRatio = settings_.minAxisRatio;
    const auto fit = fitEllipseRobustly(rim.points, kFitTolerance, limits, rim.doubtful);
    if (!fit) return std::nullopt;
    Measurement m;
    m.ellipse = fit->ellipse;
    if (!final) {
        m.ellipse = toPicture(m.ellipse);
        return m;
    }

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
    m.partRim = gap > kPartRimGap;
    bool shapedFit = false;
    bool sizeHeld = false;
    if (m.partRim) {
        // Part of the rim hidden: the shape last seen whole (a circle when
        // none was), only centre and size fitted, by a vote of its own (the
        // free fit's points may hold a few just off the rim that a free
        // ellipse could bend to but this one cannot).
        // But the eye turns, and its pupil's outline with it, while a lid
        // hides the rim's top: a free fit that the visible rim supports
        // clearly better than the old shape does is kept, when enough of
        // the rim is seen to hold it.
        const auto shaped = fitEllipseOfShapeRobustly(rim.points, kFitTolerance, limits,
                                                      shape.ratio, shape.angle, rim.doubtful);
        if (!shaped) return std::nullopt;
        // Closely, by the points that may vote: the free fit may have
        // bent towards the lid's points, which then lie just off the rim.
        auto closeSupport = [&](const Ellipse& e) {
            int n = 0;
            for (std::size_t i = 0; i < rim.points.size(); ++i) {
                n +=
                    !rim.doubtful[i] && std::abs(radialDistance(e, rim.points[i])) <= kFitTolerance;
            }
            return n;
        };
        const Ellipse free = m.ellipse;
        m.ellipse = shaped->ellipse;
        supported = supportedAngles();
        shapedFit = true;
        if (gap <= kMaxFreeFitGap &&
            closeSupport(free) > kFreeFitBetter * closeSupport(shaped->ellipse)) {
            m.ellipse = free;
            supported = supportedAngles();
            shapedFit = false;
        }
        // A rim seen in part lets the size grow into the lid frame by frame
        // (the lid's edge lies just beyond the hidden rim): the size is held
        // near the one last seen whole, only the centre fitted then, and the
        // answer is doubtful (the pupil may truly have changed).
        const double bound = shape.radius * kMaxHiddenSizeChange / scale;
        const double size = m.ellipse.meanRadius() - shape.radius / scale;
        if (shapedFit && shape.radius > 0 && std::abs(size) > bound) {
            const double held = shape.radius / scale + std::copysign(bound, size);
            if (const auto e =
                    fitEllipseOfShape(rim.points, shaped->inlier, shape.ratio, shape.angle, held)) {
                m.ellipse = *e;
                supported = supportedAngles();
                sizeHeld = true;
            }
        }
    }
    const int seeing = std::max(1, rim.rays - rim.raysIntoGlint);
    const double rimShare = double(supported.size()) / seeing;
    const double mid = (search.pupilLevel + search.irisLevel) / 2;
    // A pupil of the size just seen, fitted with its known shape, may show
    // less of its rim: thick lashes and mascara under a lid over its top
    // third hide half of it, while its centre is still in sight (the dark
    // inner half below guards the centre).
    const bool known =
        shapedFit && recent_ && frame_ - recent_->frame <= kMemoryFrames &&
        std::abs(m.ellipse.meanRadius() * scale / recent_->radius - 1) < kMaxTrackedSizeChange;
    const double minShare = known ? kKnownPupilRimShare : settings_.minRimShare;
    const double maxGap = known ? kKnownPupilRimGap : kMaxRimGap;
    if (rimShare < minShare || int(supported.size()) < rim.rays / 3 ||
        fit->rms > settings_.maxFitError || largestGap(supported) > maxGap ||
        m.ellipse.a > limits.maxRadius || m.ellipse.b > limits.maxRadius ||
        m.ellipse.meanRadius() * scale < settings_.minRadius ||
        darkShareInside(sampler, m.ellipse, mid) < kMinDarkCentre ||
        darkShareInside(sampler, m.ellipse, search.pupilLevel - contrast / 4) > kMaxDarkerCore) {
        return std::nullopt;
    }
    // A free ellipse through a rim hidden in good part (under a lid) is
    // held by what is left of it: the more is hidden, the less sure its
    // centre. (The old shape's fit is no surer, but the shape was seen.)
    const double hidden =
        m.partRim && !shapedFit
            ? std::clamp((largestGap(supported) - kPartRimGap) / (kPi - kPartRimGap), 0.0, 1.0)
            : 0.0;
    m.confidence =
        std::clamp(rimShare * std::min(1.0, contrast / 40) / (1 + fit->rms) *
                       (1 - kFreeHiddenDoubt * hidden) * (sizeHeld ? kSizeHeldDoubt : 1.0),
                   0.0, 1.0);

    // A pupil: its rim placed again on a lightly smoothed copy (see
    // findRim), the same rays and the same kind of fit. The smoother copy
    // spreads the iris's texture into the rim and moves the centre by a few
    // hundredths of a pixel with the pupil's place on the pixels (a slow
    // phase of 2 pixels read 4 % slow); the judgement above stays with the
    // smoother copy, on which lashes, noise and the overlay's squares were
    // tried.
    cv::GaussianBlur((*view)(area), fine_, {3, 3}, 0.6);
    const Rim placed = findRim(sampler, GreySampler(fine_, area.tl()), search);
    const auto replaced =
        shapedFit ? fitEllipseOfShapeRobustly(placed.points, kFitTolerance, limits, shape.ratio,
                                              shape.angle, placed.doubtful)
                  : fitEllipseRobustly(placed.points, kFitTolerance, limits, placed.doubtful);
    if (replaced && cv::norm(replaced->ellipse.centre - m.ellipse.centre) < kMaxReplacement &&
        std::abs(replaced->ellipse.meanRadius() - m.ellipse.meanRadius()) < kMaxReplacement) {
        m.ellipse = replaced->ellipse;
    }
    m.ellipse = toPicture(m.ellipse);
    return m;
}

PupilTracker::Measurement PupilTracker::innerPupil(const cv::Mat& grey, const Measurement& disc) {
    // A dark iris round the pupil can be darker than anything else but the
    // pupil, and the two make one dark disc in the search: the disc found
    // may be the iris, with the pupil a dozen grey levels darker inside.
    // Seeds well inside a true pupil see no rim at all and fail at once.
    const double r = disc.ellipse.meanRadius();
    for (const double share : kInnerPupilShares) {
        const auto inner = measure(grey, {disc.ellipse.centre, share * r});
        if (inner && inner->ellipse.meanRadius() < kMaxInnerShare * r &&
            cv::norm(inner->ellipse.centre - disc.ellipse.centre) < 0.5 * r) {
            return *inner;
        }
    }
    return disc;
}

std::optional<PupilTracker::Measurement> PupilTracker::measure(const cv::Mat& grey, Seed seed) {
    // Once from the seed, then from the centre found: rays from the true
    // centre meet the rim square on, where its place is surest.
    const auto first = measureOnce(grey, seed, false);
    if (!first) return std::nullopt;
    return measureOnce(grey, {first->ellipse.centre, first->ellipse.meanRadius()}, true);
}

bool PupilTracker::fitsRecentPupil(const Ellipse& e) const {
    if (!recent_ || frame_ - recent_->frame > kMemoryFrames) return true;
    const double ratio = e.meanRadius() / recent_->radius;
    return ratio >= kMinRecentSizeRatio && ratio <= 1 / kMinRecentSizeRatio;
}

double PupilTracker::doubt(const Measurement& m) const {
    const Ellipse& e = m.ellipse;
    if (!recent_ || frame_ - recent_->frame > kMemoryFrames) {
        // Nothing to compare with: a first sight is believed when most of
        // its rim is seen, only so far when a good part of it is hidden.
        return m.partRim ? kDoubtfulConfidence : 1.0;
    }
    const double frames = double(frame_ - recent_->frame);
    const double reach = recent_->radius * (kJumpRadii + kDriftRadiiPerFrame * frames);
    return cv::norm(e.centre - recent_->centre) > reach ? kDoubtfulConfidence : 1.0;
}

PupilSample PupilTracker::track(const cv::Mat& frame) {
    PupilSample out;
    const std::optional<Ellipse> last = last_;
    last_.reset();
    ++frame_;
    if (frame.empty() || frame.depth() != CV_8U) return out;
    const cv::Mat* grey = &frame;
    if (frame.channels() == 3) {
        cv::cvtColor(frame, grey_, cv::COLOR_BGR2GRAY);
        grey = &grey_;
    } else if (frame.channels() != 1) {
        return out;
    }

    std::optional<Measurement> best;
    double ceiling = 1;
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
    // look rounder than a pupil half under the lid. One of another size than
    // the pupil of the last seconds is something else (a lash clump, a
    // blob of mascara, the eye's corner); one far from where the pupil just
    // was, or with no pupil seen for long, is given but marked doubtful.
    if (!best) {
        for (const Seed& seed : candidates(*grey)) {
            best = measure(*grey, seed);
            if (best) best = innerPupil(*grey, *best);
            if (best && !fitsRecentPupil(best->ellipse)) best.reset();
            if (best) break;
        }
        if (best) ceiling = doubt(*best);
    }
    if (!best) return out;
    last_ = best->ellipse;
    recent_ = Recent{best->ellipse.centre, best->ellipse.meanRadius(), frame_};
    if (best->wholeRim) {
        shape_ = Shape{best->ellipse.b / best->ellipse.a, best->ellipse.angle,
                       best->ellipse.meanRadius()};
    }
    out.found = true;
    out.centre = best->ellipse.centre;
    out.radius = best->ellipse.meanRadius();
    out.confidence = std::min(best->confidence, ceiling);
    return out;
}

}  // namespace tarvix
