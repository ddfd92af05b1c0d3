#include "eye/slow_phase_fit.h"

#include <cmath>
#include <limits>

namespace tarvix {
namespace {

// The growth over a slow phase (end velocity over start velocity) is looked
// for between e^-5 and e^5 (1/150 to 150: far beyond any measured), in
// steps of e^0.1, and refined between the best step's neighbours.
constexpr double kMaxLogGrowth = 5;
constexpr double kLogGrowthStep = 0.1;

// How far along the slow phase the path has come at `t` frames from its
// start, per unit of start velocity, for a velocity growing at `rate` per
// frame.
double advance(double rate, double t) {
    return std::abs(rate * t) < 1e-9 ? t : std::expm1(rate * t) / rate;
}

struct ShapeFit {
    double rate = 0;  // per frame
    cv::Point2d startVelocity;
    double residual = std::numeric_limits<double>::infinity();
};

// Least squares of p = a + c * advance(rate, t) on both axes.
ShapeFit fitWithRate(const std::vector<double>& t, const std::vector<cv::Point2d>& p, double rate) {
    const double n = double(t.size());
    double sg = 0, sgg = 0;
    cv::Point2d sp, spg, spp;
    for (std::size_t k = 0; k < t.size(); ++k) {
        const double g = advance(rate, t[k]);
        sg += g;
        sgg += g * g;
        sp += p[k];
        spg += p[k] * g;
        spp += cv::Point2d(p[k].x * p[k].x, p[k].y * p[k].y);
    }
    ShapeFit fit;
    const double cgg = sgg - sg * sg / n;
    if (!(cgg > 0)) return fit;
    const cv::Point2d cpg = spg - sp * (sg / n);
    const cv::Point2d cpp = spp - cv::Point2d(sp.x * sp.x, sp.y * sp.y) / n;
    fit.rate = rate;
    fit.startVelocity = cpg / cgg;
    fit.residual = cpp.x + cpp.y - (cpg.x * cpg.x + cpg.y * cpg.y) / cgg;
    return fit;
}

ShapeFit bestShape(const std::vector<double>& t, const std::vector<cv::Point2d>& p, double span) {
    const int steps = int(std::lround(kMaxLogGrowth / kLogGrowthStep));
    ShapeFit best;
    int bestStep = 0;
    for (int s = -steps; s <= steps; ++s) {
        const ShapeFit f = fitWithRate(t, p, s * kLogGrowthStep / span);
        if (f.residual < best.residual) {
            best = f;
            bestStep = s;
        }
    }
    // A parabola through the best step and its neighbours.
    if (bestStep > -steps && bestStep < steps) {
        const double before = fitWithRate(t, p, (bestStep - 1) * kLogGrowthStep / span).residual;
        const double after = fitWithRate(t, p, (bestStep + 1) * kLogGrowthStep / span).residual;
        const double curvature = before - 2 * best.residual + after;
        if (curvature > 0) {
            const double offset = 0.5 * (before - after) / curvature;
            const ShapeFit refined = fitWithRate(t, p, (bestStep + offset) * kLogGrowthStep / span);
            if (refined.residual <= best.residual) best = refined;
        }
    }
    return best;
}

}  // namespace

std::optional<SlowPhaseVelocity> fitSlowPhase(const std::vector<double>& t,
                                              const std::vector<cv::Point2d>& p, double from,
                                              double to) {
    if (t.size() < 3 || t.size() != p.size() || !(to > from)) return std::nullopt;
    // Time from the slow phase's start keeps the exponentials near 1.
    std::vector<double> since(t.size());
    for (std::size_t k = 0; k < t.size(); ++k) since[k] = t[k] - from;
    const double span = to - from;
    const ShapeFit fit = t.size() >= std::size_t(kMinShapeSamples) ? bestShape(since, p, span)
                                                                   : fitWithRate(since, p, 0);
    if (!std::isfinite(fit.residual)) return std::nullopt;
    SlowPhaseVelocity out;
    out.start = fit.startVelocity;
    out.end = fit.startVelocity * std::exp(fit.rate * span);
    out.mean = fit.startVelocity * (advance(fit.rate, span) / span);
    return out;
}

}  // namespace tarvix
