#include "eye/oscillation.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <opencv2/core.hpp>

#include "eye/piecewise_lines.h"

namespace tarvix {
namespace {

// Pendular nystagmus beats between about one and ten times a second; slower
// movements are drifts of the gaze or the goggles.
constexpr double kMinFrequency = 1;
constexpr double kMaxFrequency = 12;
constexpr double kMaxShareOfFrameRate = 0.45;

struct Detrended {
    std::vector<double> frame;
    std::vector<cv::Point2d> offset;  // from the straight trend
    double variance = 0;              // sum of |offset|^2
};

struct SineFit {
    double explained = 0;
    double semiMajor = 0;
    std::vector<cv::Point2d> residual;
};

// Least squares of each axis on 1, cos and sin at `frequency` (per frame).
SineFit fitSine(const Detrended& d, double frequency) {
    const double w = 2 * CV_PI * frequency;
    cv::Matx33d normal = cv::Matx33d::zeros();
    cv::Vec3d bx(0, 0, 0), by(0, 0, 0);
    for (std::size_t k = 0; k < d.frame.size(); ++k) {
        const cv::Vec3d basis(1, std::cos(w * d.frame[k]), std::sin(w * d.frame[k]));
        normal += basis * basis.t();
        bx += basis * d.offset[k].x;
        by += basis * d.offset[k].y;
    }
    cv::Vec3d cx, cy;
    if (!cv::solve(normal, bx, cx, cv::DECOMP_CHOLESKY) ||
        !cv::solve(normal, by, cy, cv::DECOMP_CHOLESKY)) {
        return {};
    }
    double rss = 0;
    SineFit fit;
    fit.residual.resize(d.frame.size());
    for (std::size_t k = 0; k < d.frame.size(); ++k) {
        const cv::Vec3d basis(1, std::cos(w * d.frame[k]), std::sin(w * d.frame[k]));
        const double rx = d.offset[k].x - cx.dot(basis);
        const double ry = d.offset[k].y - cy.dot(basis);
        fit.residual[k] = {rx, ry};
        rss += rx * rx + ry * ry;
    }
    // The path is the ellipse [cx1 cx2; cy1 cy2] (cos, sin)^T: its long
    // half axis is the larger singular value of that matrix.
    const cv::Matx22d path(cx[1], cx[2], cy[1], cy[2]);
    cv::Matx21d singular;
    cv::SVD::compute(path, singular, cv::SVD::NO_UV);
    fit.explained = d.variance > 0 ? std::clamp(1 - rss / d.variance, 0.0, 1.0) : 0;
    fit.semiMajor = singular(0);
    return fit;
}

// The variance of what the sinusoid leaves, less its slow part (the mean
// over a second around each frame): a slow drift of the gaze is no part of
// a nystagmus, explained or not.
double fastResidualVariance(const Detrended& d, const SineFit& fit, double fps) {
    const double half = fps / 2;
    double sum = 0;
    std::size_t lo = 0, hi = 0;
    cv::Point2d window;
    for (std::size_t k = 0; k < d.frame.size(); ++k) {
        while (hi < d.frame.size() && d.frame[hi] <= d.frame[k] + half)
            window += fit.residual[hi++];
        while (d.frame[lo] < d.frame[k] - half) window -= fit.residual[lo++];
        const cv::Point2d fast = fit.residual[k] - window / double(hi - lo);
        sum += fast.dot(fast);
    }
    return sum;
}

// The found frames' offsets from the straight trend through them.
Detrended detrend(const std::vector<PupilSample>& samples, const LineSegment& trend) {
    Detrended d;
    for (int i = trend.firstFrame; i <= trend.lastFrame; ++i) {
        if (!samples[i].found) continue;
        const cv::Point2d r = samples[i].centre - trend.at(i);
        d.frame.push_back(i);
        d.offset.push_back(r);
        d.variance += r.dot(r);
    }
    return d;
}

// The strongest bin of a coarse spectrum over frames [first, first + n)
// between `low` and `high` (per second): lost frames filled by straight
// lines between their found neighbours, zero-padded four times. The bin's
// width in cycles per frame is 1 / `size`; -1 when none is in the band.
int spectrumPeak(const Detrended& d, int first, int n, double fps, double low, double high,
                 int& size) {
    size = cv::getOptimalDFTSize(4 * n);
    cv::Mat xs = cv::Mat::zeros(1, size, CV_64F), ys = cv::Mat::zeros(1, size, CV_64F);
    for (std::size_t k = 0; k < d.frame.size(); ++k) {
        const int at = int(d.frame[k]) - first;
        xs.at<double>(at) = d.offset[k].x;
        ys.at<double>(at) = d.offset[k].y;
        if (k + 1 < d.frame.size()) {
            const int next = int(d.frame[k + 1]) - first;
            for (int j = at + 1; j < next; ++j) {
                const double a = double(j - at) / (next - at);
                xs.at<double>(j) = (1 - a) * d.offset[k].x + a * d.offset[k + 1].x;
                ys.at<double>(j) = (1 - a) * d.offset[k].y + a * d.offset[k + 1].y;
            }
        }
    }
    cv::Mat fx, fy;
    cv::dft(xs, fx, cv::DFT_COMPLEX_OUTPUT);
    cv::dft(ys, fy, cv::DFT_COMPLEX_OUTPUT);
    int peak = -1;
    double peakPower = 0;
    for (int k = int(std::ceil(low * size / fps)); k <= int(high * size / fps) && k < size / 2;
         ++k) {
        const cv::Vec2d a = fx.at<cv::Vec2d>(k), b = fy.at<cv::Vec2d>(k);
        const double power = a.dot(a) + b.dot(b);
        if (power > peakPower) {
            peakPower = power;
            peak = k;
        }
    }
    return peak;
}

// The exact frequency (per frame): the best-fitting sinusoid on the found
// frames alone, by golden-section search in [lo, hi].
double bestFrequency(const Detrended& d, double lo, double hi) {
    const double g = (std::sqrt(5.0) - 1) / 2;
    double c = hi - g * (hi - lo), e = lo + g * (hi - lo);
    double fc = fitSine(d, c).explained, fe = fitSine(d, e).explained;
    for (int iteration = 0; iteration < 30; ++iteration) {
        if (fc > fe) {
            hi = e;
            e = c;
            fe = fc;
            c = hi - g * (hi - lo);
            fc = fitSine(d, c).explained;
        } else {
            lo = c;
            c = e;
            fc = fe;
            e = lo + g * (hi - lo);
            fe = fitSine(d, e).explained;
        }
    }
    return (lo + hi) / 2;
}

}  // namespace

std::optional<Oscillation> strongestOscillation(const std::vector<PupilSample>& samples, double fps,
                                                int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, int(samples.size()));
    LineSegment trend;
    if (!(fps > 0) || to - from < 2 * fps || !fitLine(samples, from, to - 1, trend, 20)) {
        return std::nullopt;
    }
    const Detrended d = detrend(samples, trend);
    const int n = trend.lastFrame - trend.firstFrame + 1;
    const double low = std::max(kMinFrequency, 2 * fps / n);  // two cycles at least
    const double high = std::min(kMaxFrequency, kMaxShareOfFrameRate * fps);
    if (low >= high || d.variance <= 0) return std::nullopt;
    int size = 0;
    const int peak = spectrumPeak(d, trend.firstFrame, n, fps, low, high, size);
    if (peak < 0) return std::nullopt;
    // Within a bin either side of the peak.
    const double best = bestFrequency(d, (peak - 1.0) / size, (peak + 1.0) / size);
    const SineFit fit = fitSine(d, best);
    // Explained against what the sinusoid leaves at its own pace and faster.
    const double sine =
        d.variance - std::accumulate(fit.residual.begin(), fit.residual.end(), 0.0,
                                     [](double a, const cv::Point2d& r) { return a + r.dot(r); });
    const double rest = fastResidualVariance(d, fit, fps);
    const double explained = sine > 0 ? sine / (sine + rest) : 0;
    return Oscillation{best * fps, fit.semiMajor, explained};
}

bool looksPendular(const Oscillation& wave, double noise) {
    constexpr double kMinExplained = 0.6;
    constexpr double kMinPeak = 0.5;
    constexpr double kMinPeakPerNoise = 3;
    return wave.explained >= kMinExplained &&
           wave.amplitude >= std::max(kMinPeak, kMinPeakPerNoise * noise);
}

}  // namespace tarvix
