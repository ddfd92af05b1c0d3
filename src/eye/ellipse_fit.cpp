#include "eye/ellipse_fit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "eye/numeric.h"

namespace tarvix {
namespace {

// A conic A x^2 + B xy + C y^2 + D x + E y = 1 in coordinates moved to the
// points' mean and scaled to unit spread, so the equations stay well
// conditioned whatever the picture size. The right side 1 cannot describe a
// conic through the origin, which the mean of rim points never is on.
using Conic = std::array<double, 5>;
using Row = std::array<double, 5>;

// The closest the tolerance is drawn in: the rim points of a sharp, clean
// picture lie within a few hundredths of a pixel, and some slack keeps
// enough of them when the picture is noisy.
constexpr double kMinTolerance = 0.3;

struct Frame {
    cv::Point2d mean;
    double scale = 1;
    cv::Point2d to(cv::Point2d p) const { return (p - mean) * scale; }
};

Row row(cv::Point2d q) {
    return {q.x * q.x, q.x * q.y, q.y * q.y, q.x, q.y};
}

// Solves m x = v in place (Gaussian elimination with partial pivoting);
// false when the system is (nearly) singular.
bool solve5(std::array<std::array<double, 5>, 5>& m, std::array<double, 5>& v, Conic& x) {
    double largest = 0;
    for (const auto& r : m) {
        for (double e : r) largest = std::max(largest, std::abs(e));
    }
    if (!(largest > 0)) return false;
    for (int col = 0; col < 5; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 5; ++r) {
            if (std::abs(m[r][col]) > std::abs(m[pivot][col])) pivot = r;
        }
        if (std::abs(m[pivot][col]) < 1e-12 * largest) return false;
        std::swap(m[pivot], m[col]);
        std::swap(v[pivot], v[col]);
        for (int r = col + 1; r < 5; ++r) {
            const double f = m[r][col] / m[col][col];
            for (int c = col; c < 5; ++c) m[r][c] -= f * m[col][c];
            v[r] -= f * v[col];
        }
    }
    for (int r = 4; r >= 0; --r) {
        double s = v[r];
        for (int c = r + 1; c < 5; ++c) s -= m[r][c] * x[c];
        x[r] = s / m[r][r];
    }
    for (double e : x) {
        if (!std::isfinite(e)) return false;
    }
    return true;
}

std::optional<Ellipse> toEllipse(const Conic& k, const Frame& frame) {
    double A = k[0], B = k[1], C = k[2];
    const double D = k[3], E = k[4];
    const double det = 4 * A * C - B * B;
    if (!(det > 0)) return std::nullopt;
    const double x0 = (B * E - 2 * C * D) / det;
    const double y0 = (B * D - 2 * A * E) / det;
    double atCentre = (D * x0 + E * y0) / 2 - 1;
    if (A < 0) {
        A = -A, B = -B, C = -C, atCentre = -atCentre;
    }
    if (!(atCentre < 0)) return std::nullopt;  // an empty (imaginary) ellipse
    const double theta = 0.5 * std::atan2(B, A - C);
    const double c = std::cos(theta), s = std::sin(theta);
    const double along = A * c * c + B * s * c + C * s * s;
    const double across = A * s * s - B * s * c + C * c * c;
    if (!(along > 0 && across > 0)) return std::nullopt;
    Ellipse e;
    e.centre = cv::Point2d(x0, y0) / frame.scale + frame.mean;
    e.a = std::sqrt(-atCentre / along) / frame.scale;
    e.b = std::sqrt(-atCentre / across) / frame.scale;
    e.angle = theta;
    if (!std::isfinite(e.centre.x) || !std::isfinite(e.centre.y) || !std::isfinite(e.a) ||
        !std::isfinite(e.b)) {
        return std::nullopt;
    }
    return e;
}

bool withinLimits(const Ellipse& e, const EllipseLimits& limits) {
    return e.a >= limits.minRadius && e.b >= limits.minRadius && e.a <= limits.maxRadius &&
           e.b <= limits.maxRadius && e.axisRatio() >= limits.minAxisRatio;
}

// radialDistance for many points of one ellipse.
class RadialDistance {
  public:
    explicit RadialDistance(const Ellipse& e)
        : centre_(e.centre),
          cos_(std::cos(e.angle)),
          sin_(std::sin(e.angle)),
          inverseA_(1 / e.a),
          inverseB_(1 / e.b),
          inside_(-std::min(e.a, e.b)) {}
    double operator()(cv::Point2d p) const {
        const double dx = p.x - centre_.x;
        const double dy = p.y - centre_.y;
        const double u = (dx * cos_ + dy * sin_) * inverseA_;
        const double v = (-dx * sin_ + dy * cos_) * inverseB_;
        const double k = std::sqrt(u * u + v * v);
        if (!(k > 0)) return inside_;
        return std::sqrt(dx * dx + dy * dy) * (1 - 1 / k);
    }

  private:
    cv::Point2d centre_;
    double cos_, sin_, inverseA_, inverseB_, inside_;
};

// Marks the points within `tolerance` of `e` (only those not in `mute` when
// it is given) and returns how many. `cost` sums the squared distances,
// each at most the squared tolerance: a trial is judged by how closely the
// points fit as well as how many do, so an ellipse that runs through the
// rim and a few stray points does not tie with the one through the rim.
int markInliers(const Ellipse& e, const std::vector<cv::Point2d>& points, double tolerance,
                const std::vector<bool>& mute, std::vector<bool>& inlier, double& cost) {
    const RadialDistance distance(e);
    int count = 0;
    cost = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = std::abs(distance(points[i]));
        const bool votes = mute.empty() || !mute[i];
        inlier[i] = d <= tolerance && votes;
        if (inlier[i]) ++count;
        if (votes) cost += std::min(d * d, tolerance * tolerance);
    }
    return count;
}

// Least squares through the inliers, each equation weighted by the inverse
// squared gradient of the previous conic at its point: the algebraic error
// divided by the gradient is close to the geometric distance, so a rim seen
// only in part is not pulled smaller as a plain algebraic fit would pull it.
bool refine(const std::vector<Row>& rows, const std::vector<cv::Point2d>& normalised,
            const std::vector<bool>& inlier, Conic& conic) {
    std::array<std::array<double, 5>, 5> m{};
    std::array<double, 5> v{};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!inlier[i]) continue;
        const cv::Point2d q = normalised[i];
        const double gx = 2 * conic[0] * q.x + conic[1] * q.y + conic[3];
        const double gy = conic[1] * q.x + 2 * conic[2] * q.y + conic[4];
        const double w = 1 / std::max(1e-6, gx * gx + gy * gy);
        const Row& r = rows[i];
        for (int a = 0; a < 5; ++a) {
            for (int b = 0; b < 5; ++b) m[a][b] += w * r[a] * r[b];
            v[a] += w * r[a];
        }
    }
    return solve5(m, v, conic);
}

// The trial ellipse most points agree with: `trials` times, `K` distinct
// random voters (seeded, so the same points give the same answer) make a
// trial through `trialThrough` (nothing for a degenerate pick); one within
// `limits` is judged by markInliers' cost over the points not muted, and
// the best with at least six inliers wins. Stops early once a trial holds
// nearly all voters: a rim this clean will not be bettered.
template <std::size_t K>
struct Vote {
    std::vector<bool> inlier;
    int count = 0;
    std::array<int, K> pick{};  // the winning trial's points
};
template <std::size_t K, class TrialThrough>
Vote<K> bestVote(const std::vector<cv::Point2d>& points, const std::vector<int>& voters,
                 const std::vector<bool>& muted, double tolerance, const EllipseLimits& limits,
                 int trials, unsigned seed, TrialThrough trialThrough) {
    const int voting = int(voters.size());
    cv::RNG rng(seed);
    std::vector<bool> inlier(points.size());
    Vote<K> best;
    double bestCost = 0;
    for (int trial = 0; trial < trials; ++trial) {
        std::array<int, K> pick{};
        for (std::size_t k = 0; k < K; ++k) {
            bool fresh = false;
            while (!fresh) {
                pick[k] = voters[std::size_t(rng.uniform(0, voting))];
                fresh = true;
                for (std::size_t j = 0; j < k; ++j) fresh = fresh && pick[j] != pick[k];
            }
        }
        const std::optional<Ellipse> e = trialThrough(pick);
        if (!e || !withinLimits(*e, limits)) continue;
        double cost = 0;
        const int count = markInliers(*e, points, tolerance, muted, inlier, cost);
        if (count >= 6 && (best.count == 0 || cost < bestCost)) {
            best.count = count;
            best.inlier = inlier;
            best.pick = pick;
            bestCost = cost;
        }
        if (trial >= 8 && best.count >= int(0.9 * voting)) break;
    }
    return best;
}

// A few times the spread of the residuals of the points that agree best:
// the tolerance a fit is drawn in to.
double closeTolerance(const EllipseFit& fit, const std::vector<cv::Point2d>& points,
                      double tolerance) {
    std::vector<double> residuals;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (fit.inlier[i]) residuals.push_back(std::abs(radialDistance(fit.ellipse, points[i])));
    }
    return std::clamp(4 * kMadToSigma * medianInPlace(residuals), kMinTolerance, tolerance);
}

}  // namespace

double radialDistance(const Ellipse& e, cv::Point2d p) {
    return RadialDistance(e)(p);
}

std::optional<EllipseFit> fitEllipseRobustly(const std::vector<cv::Point2d>& points,
                                             double tolerance, const EllipseLimits& limits,
                                             const std::vector<bool>& mute) {
    const std::size_t n = points.size();
    std::vector<int> voters;
    for (std::size_t i = 0; i < n; ++i) {
        if (mute.size() != n || !mute[i]) voters.push_back(int(i));
    }
    const std::vector<bool> noMute;
    const std::vector<bool>& muted = mute.size() == n ? mute : noMute;
    if (voters.size() < 6) return std::nullopt;
    Frame frame;
    for (const auto& p : points) frame.mean += p;
    frame.mean /= double(n);
    double spread = 0;
    for (const auto& p : points) spread += (p - frame.mean).dot(p - frame.mean);
    if (!(spread > 0)) return std::nullopt;
    frame.scale = 1 / std::sqrt(spread / double(n));
    std::vector<cv::Point2d> normalised(n);
    std::vector<Row> rows(n);
    for (std::size_t i = 0; i < n; ++i) {
        normalised[i] = frame.to(points[i]);
        rows[i] = row(normalised[i]);
    }

    constexpr int kTrials = 120;
    Conic conic{};
    auto conicThrough = [&](const std::array<int, 5>& pick, Conic& out) {
        std::array<std::array<double, 5>, 5> m{};
        std::array<double, 5> v{};
        for (int k = 0; k < 5; ++k) {
            m[k] = rows[std::size_t(pick[k])];
            v[k] = 1;
        }
        return solve5(m, v, out);
    };
    const Vote<5> vote =
        bestVote<5>(points, voters, muted, tolerance, limits, kTrials, 0x5eed0000u + unsigned(n),
                    [&](const std::array<int, 5>& pick) -> std::optional<Ellipse> {
                        Conic trial{};
                        if (!conicThrough(pick, trial)) return std::nullopt;
                        return toEllipse(trial, frame);
                    });
    if (vote.count < 6) return std::nullopt;
    // The winner's conic, the refinement's start.
    if (!conicThrough(vote.pick, conic)) return std::nullopt;

    EllipseFit fit;
    fit.inlier = vote.inlier;
    // The last round lets the muted points that lie on the ellipse in.
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        if (!refine(rows, normalised, fit.inlier, conic)) return std::nullopt;
        const auto e = toEllipse(conic, frame);
        if (!e || !withinLimits(*e, limits)) return std::nullopt;
        double s = 0;
        fit.ellipse = *e;
        fit.inliers =
            markInliers(*e, points, tolerance, round + 2 < kRounds ? muted : noMute, fit.inlier, s);
        if (fit.inliers < 6) return std::nullopt;
    }
    // Then closer in: points near but not on the rim (where a lid's edge
    // meets it, a lash across it) are few and, over a part of the rim only,
    // still pull. The tolerance shrinks to a few times the spread of the
    // points that agree best.
    const double close = closeTolerance(fit, points, tolerance);
    for (int round = 0; round < 2 && close < tolerance; ++round) {
        std::vector<bool> kept(n);
        double s = 0;
        const int count = markInliers(fit.ellipse, points, close, noMute, kept, s);
        if (count < 6 || !refine(rows, normalised, kept, conic)) break;
        const auto e = toEllipse(conic, frame);
        if (!e || !withinLimits(*e, limits)) break;
        fit.ellipse = *e;
        fit.inliers = markInliers(*e, points, tolerance, noMute, fit.inlier, s);
    }
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!fit.inlier[i]) continue;
        const double d = radialDistance(fit.ellipse, points[i]);
        sum += d * d;
    }
    fit.rms = std::sqrt(sum / fit.inliers);
    return fit;
}

std::optional<Ellipse> fitEllipseOfShape(const std::vector<cv::Point2d>& points,
                                         const std::vector<bool>& use, double ratio, double angle,
                                         double meanRadius) {
    if (!(ratio > 0) || use.size() != points.size()) return std::nullopt;
    // Turned and stretched so that the ellipse is a circle of radius a.
    const cv::Point2d along(std::cos(angle), std::sin(angle));
    const cv::Point2d across(-along.y, along.x);
    std::vector<cv::Point2d> q;
    cv::Point2d mean;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!use[i]) continue;
        q.emplace_back(points[i].dot(along), points[i].dot(across) / ratio);
        mean += q.back();
    }
    if (q.size() < 4) return std::nullopt;
    mean /= double(q.size());
    for (auto& p : q) p -= mean;
    // An algebraic circle first: x^2 + y^2 + D x + E y + F = 0.
    cv::Matx33d m = cv::Matx33d::zeros();
    cv::Vec3d v(0, 0, 0);
    for (const auto& p : q) {
        const cv::Vec3d r(p.x, p.y, 1);
        m += r * r.t();
        v -= r * (p.x * p.x + p.y * p.y);
    }
    cv::Vec3d k;
    if (!cv::solve(m, v, k, cv::DECOMP_CHOLESKY)) return std::nullopt;
    cv::Point2d c(-k[0] / 2, -k[1] / 2);
    const bool sized = meanRadius > 0;
    // The circle's radius in these coordinates is the first half axis.
    double r = sized ? meanRadius / std::sqrt(ratio) : std::sqrt(std::max(0.0, c.dot(c) - k[2]));
    // Then the geometric circle: Gauss-Newton on the distances (the centre
    // alone when the size is given).
    for (int round = 0; round < (sized ? 8 : 5); ++round) {
        cv::Matx33d jtj = cv::Matx33d::zeros();
        cv::Vec3d jtr(0, 0, 0);
        for (const auto& p : q) {
            const cv::Point2d d = p - c;
            const double length = std::hypot(d.x, d.y);
            if (!(length > 0)) continue;
            const cv::Vec3d j(-d.x / length, -d.y / length, sized ? 0 : -1);
            jtj += j * j.t();
            jtr += j * (length - r);
        }
        if (sized) jtj(2, 2) = 1;
        cv::Vec3d step;
        if (!cv::solve(jtj, -jtr, step, cv::DECOMP_CHOLESKY)) break;
        c += cv::Point2d(step[0], step[1]);
        if (!sized) r += step[2];
    }
    if (!(r > 0) || !std::isfinite(c.x) || !std::isfinite(c.y)) return std::nullopt;
    c += mean;
    Ellipse e;
    e.centre = along * c.x + across * (c.y * ratio);
    e.a = r;
    e.b = r * ratio;
    e.angle = angle;
    return e;
}

std::optional<EllipseFit> fitEllipseOfShapeRobustly(const std::vector<cv::Point2d>& points,
                                                    double tolerance, const EllipseLimits& limits,
                                                    double ratio, double angle,
                                                    const std::vector<bool>& mute) {
    const std::size_t n = points.size();
    if (!(ratio > 0)) return std::nullopt;
    std::vector<int> voters;
    for (std::size_t i = 0; i < n; ++i) {
        if (mute.size() != n || !mute[i]) voters.push_back(int(i));
    }
    const std::vector<bool> noMute;
    const std::vector<bool>& muted = mute.size() == n ? mute : noMute;
    if (voters.size() < 6) return std::nullopt;
    // In the shape's own coordinates the ellipse is a circle.
    const cv::Point2d along(std::cos(angle), std::sin(angle));
    const cv::Point2d across(-along.y, along.x);
    auto toShape = [&](cv::Point2d p) { return cv::Point2d(p.dot(along), p.dot(across) / ratio); };
    auto circleThrough = [&](cv::Point2d p, cv::Point2d q,
                             cv::Point2d r) -> std::optional<Ellipse> {
        // Relative to p, so that picture coordinates do not cost precision.
        const cv::Point2d b = q - p, c = r - p;
        const double d = 2 * (b.x * c.y - b.y * c.x);
        if (!(std::abs(d) > 1e-9 * (b.dot(b) + c.dot(c)))) return std::nullopt;
        const double bb = b.dot(b), cc = c.dot(c);
        const cv::Point2d centre((c.y * bb - b.y * cc) / d, (b.x * cc - c.x * bb) / d);
        const cv::Point2d m = p + centre;
        Ellipse e;
        e.centre = along * m.x + across * (m.y * ratio);
        e.a = std::sqrt(centre.dot(centre));
        e.b = e.a * ratio;
        e.angle = angle;
        return e;
    };

    // The vote is close: with only the centre and size free, a circle drawn
    // towards a few points a pixel off the rim (a lash's on each side) costs
    // the rest of the rim little within a loose tolerance, and may win.
    const double voteTolerance = std::max(kMinTolerance, tolerance / 2);
    constexpr int kTrials = 60;
    const Vote<3> vote =
        bestVote<3>(points, voters, muted, voteTolerance, limits, kTrials,
                    0x5eed1000u + unsigned(n), [&](const std::array<int, 3>& pick) {
                        return circleThrough(toShape(points[std::size_t(pick[0])]),
                                             toShape(points[std::size_t(pick[1])]),
                                             toShape(points[std::size_t(pick[2])]));
                    });
    if (vote.count < 6) return std::nullopt;

    EllipseFit fit;
    fit.inlier = vote.inlier;
    // As for a free ellipse: refitted through its points, the muted ones let
    // in when they lie on it, then drawn in to the spread of the best.
    auto refit = [&](double within, const std::vector<bool>& excluded) {
        const auto e = fitEllipseOfShape(points, fit.inlier, ratio, angle);
        if (!e || !withinLimits(*e, limits)) return false;
        std::vector<bool> kept(n);
        double cost = 0;
        if (markInliers(*e, points, within, excluded, kept, cost) < 6) return false;
        fit.ellipse = *e;
        fit.inlier = kept;
        return true;
    };
    if (!refit(voteTolerance, muted) || !refit(voteTolerance, noMute)) return std::nullopt;
    const double close = closeTolerance(fit, points, tolerance);
    for (int round = 0; round < 2 && close < tolerance; ++round) {
        const EllipseFit before = fit;
        if (!refit(close, noMute)) {
            fit = before;
            break;
        }
    }
    double sum = 0;
    fit.inliers = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!fit.inlier[i]) continue;
        const double d = radialDistance(fit.ellipse, points[i]);
        sum += d * d;
        ++fit.inliers;
    }
    fit.rms = fit.inliers ? std::sqrt(sum / fit.inliers) : 0;
    return fit;
}

}  // namespace tarvix
