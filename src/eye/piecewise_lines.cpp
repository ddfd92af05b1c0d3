#include "eye/piecewise_lines.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "eye/numeric.h"

namespace tarvix {
namespace {

// Prices of the cut, in units of noise^2 (both axes together). A segment
// more must buy at least this much fit: a quick phase of four times the
// noise over a few frames does, a noise excursion seldom does.
constexpr double kSegmentPrice = 16;
// A frame left out costs about as much as a three-noise miss.
constexpr double kSkipPrice = 4;
// At most this many found frames are left out between two segments: a
// quick phase lasts a few tens of milliseconds.
constexpr double kMaxSkipSeconds = 0.1;
constexpr int kMinSegmentSamples = 3;
// Longer than the slow phase of any nystagmus worth measuring.
constexpr double kMaxSegmentSeconds = 3;
// Below this the tracker's noise is taken as this: a perfect trace would
// otherwise make every rounding error a bend.
constexpr double kNoiseFloor = 0.02;

// Running sums over the found frames, so that a line through any run of
// them is fitted in constant time. Time is the frame number relative to
// the first found frame, positions relative to the first found position:
// small numbers keep the differences of the sums exact enough.
struct Sums {
    double n = 0, t = 0, tt = 0, x = 0, xx = 0, tx = 0, y = 0, yy = 0, ty = 0;
    Sums operator-(const Sums& o) const {
        return {n - o.n,   t - o.t, tt - o.tt, x - o.x,  xx - o.xx,
                tx - o.tx, y - o.y, yy - o.yy, ty - o.ty};
    }
};

double axisResidual(double n, double st, double stt, double sv, double svv, double stv) {
    const double ctt = stt - st * st / n;
    const double cvv = svv - sv * sv / n;
    const double ctv = stv - st * sv / n;
    return std::max(0.0, ctt > 0 ? cvv - ctv * ctv / ctt : cvv);
}

double residual(const Sums& s) {
    return axisResidual(s.n, s.t, s.tt, s.x, s.xx, s.tx) +
           axisResidual(s.n, s.t, s.tt, s.y, s.yy, s.ty);
}

struct Cut {
    std::vector<std::pair<int, int>> runs;  // [first, last] indices into the found frames
    double residual = 0;
    int fitted = 0;
};

Cut cheapestCut(const std::vector<int>& frames, const std::vector<Sums>& sums, double noise,
                int maxFrames, int maxSkip) {
    const int m = int(frames.size());
    const double inf = std::numeric_limits<double>::infinity();
    const double segmentPrice = kSegmentPrice * noise * noise;
    const double skipPrice = kSkipPrice * noise * noise;
    // cost[j]: the cheapest explanation of found frames [0, j) whose last
    // segment ends at j - 1; entry[s]: the cheapest way to start a segment
    // at s, leaving out up to maxSkip frames before it.
    std::vector<double> cost(m + 1, inf), entry(m + 1, inf);
    std::vector<int> start(m + 1, -1), entryFrom(m + 1, -1);
    cost[0] = 0;
    auto settleEntry = [&](int s) {
        for (int g = 0; g <= maxSkip && s - g >= 0; ++g) {
            const double c = cost[s - g] + g * skipPrice;
            if (c < entry[s]) {
                entry[s] = c;
                entryFrom[s] = s - g;
            }
        }
    };
    settleEntry(0);
    for (int j = 1; j <= m; ++j) {
        for (int s = j - kMinSegmentSamples; s >= 0 && frames[j - 1] - frames[s] <= maxFrames;
             --s) {
            if (entry[s] == inf) continue;
            const double c = entry[s] + residual(sums[j] - sums[s]) + segmentPrice;
            if (c < cost[j]) {
                cost[j] = c;
                start[j] = s;
            }
        }
        settleEntry(j);
    }
    // Trailing frames may be left out as well.
    int end = -1;
    double best = inf;
    for (int g = 0; g <= maxSkip && m - g >= 0; ++g) {
        if (cost[m - g] + g * skipPrice < best) {
            best = cost[m - g] + g * skipPrice;
            end = m - g;
        }
    }
    Cut cut;
    while (end > 0 && start[end] >= 0) {
        const int s = start[end];
        cut.runs.emplace_back(s, end - 1);
        cut.residual += residual(sums[end] - sums[s]);
        cut.fitted += end - s;
        end = entryFrom[s];
    }
    std::reverse(cut.runs.begin(), cut.runs.end());
    return cut;
}

}  // namespace

double positionNoise(const std::vector<PupilSample>& samples) {
    std::vector<double> dx, dy;
    for (std::size_t i = 1; i + 1 < samples.size(); ++i) {
        if (!samples[i - 1].found || !samples[i].found || !samples[i + 1].found) continue;
        const cv::Point2d d = samples[i + 1].centre - 2 * samples[i].centre + samples[i - 1].centre;
        dx.push_back(std::abs(d.x));
        dy.push_back(std::abs(d.y));
    }
    if (dx.size() < 4) return kNoiseFloor;
    // A second difference of white noise has six times its variance; the
    // lower quartile of |N(0, s)| is 0.3186 s.
    const double scale = 1 / (0.3186 * std::sqrt(6.0));
    const double sx = quantileInPlace(dx, 0.25) * scale;
    const double sy = quantileInPlace(dy, 0.25) * scale;
    return std::max(kNoiseFloor, std::sqrt((sx * sx + sy * sy) / 2));
}

bool fitLine(const std::vector<PupilSample>& samples, int first, int last, LineSegment& out,
             int minSamples) {
    first = std::max(first, 0);
    last = std::min(last, int(samples.size()) - 1);
    LineSegment seg;
    cv::Point2d sum;
    for (int i = first; i <= last; ++i) {
        if (!samples[i].found) continue;
        if (seg.samples == 0) seg.firstFrame = i;
        seg.lastFrame = i;
        ++seg.samples;
        seg.meanFrame += i;
        sum += samples[i].centre;
    }
    if (seg.samples < std::max(2, minSamples)) return false;
    seg.meanFrame /= seg.samples;
    seg.meanPosition = sum / seg.samples;
    cv::Point2d cross;
    for (int i = seg.firstFrame; i <= seg.lastFrame; ++i) {
        if (!samples[i].found) continue;
        const double dt = i - seg.meanFrame;
        seg.spread += dt * dt;
        cross += (samples[i].centre - seg.meanPosition) * dt;
    }
    seg.velocity = cross / seg.spread;
    for (int i = seg.firstFrame; i <= seg.lastFrame; ++i) {
        if (!samples[i].found) continue;
        const cv::Point2d r = samples[i].centre - seg.at(i);
        seg.residual += r.dot(r);
    }
    out = seg;
    return true;
}

PiecewiseFit fitPiecewiseLines(const std::vector<PupilSample>& samples, double fps) {
    std::vector<int> frames;
    std::vector<cv::Point2d> pos;
    for (int i = 0; i < int(samples.size()); ++i) {
        if (!samples[i].found) continue;
        frames.push_back(i);
        pos.push_back(samples[i].centre - samples[frames.front()].centre);
    }
    PiecewiseFit out;
    out.noise = positionNoise(samples);
    if (int(frames.size()) < kMinSegmentSamples || !(fps > 0)) return out;
    std::vector<Sums> sums(frames.size() + 1);
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const double t = frames[k] - frames.front();
        const cv::Point2d p = pos[k];
        const Sums& a = sums[k];
        sums[k + 1] = {a.n + 1,        a.t + t,   a.tt + t * t,     a.x + p.x,     a.xx + p.x * p.x,
                       a.tx + t * p.x, a.y + p.y, a.yy + p.y * p.y, a.ty + t * p.y};
    }
    const int maxFrames = std::max(kMinSegmentSamples, int(std::lround(kMaxSegmentSeconds * fps)));
    const int maxSkip = std::max(2, int(std::lround(kMaxSkipSeconds * fps)));

    // The noise first comes from second differences, which a dense
    // nystagmus inflates; the residuals of the cut it gives are a truer
    // measure, and the cut is made again with them.
    double sigma = out.noise;
    Cut cut;
    for (int pass = 0; pass < 3; ++pass) {
        cut = cheapestCut(frames, sums, sigma, maxFrames, maxSkip);
        const double dof = 2.0 * cut.fitted - 4.0 * double(cut.runs.size());
        if (dof < 8) break;
        const double refined = std::max(kNoiseFloor, std::sqrt(cut.residual / dof));
        if (std::abs(refined - sigma) < 0.05 * sigma) break;
        sigma = refined;
    }
    for (const auto& [a, b] : cut.runs) {
        LineSegment seg;
        if (fitLine(samples, frames[a], frames[b], seg)) out.segments.push_back(seg);
    }
    out.noise = sigma;
    return out;
}

}  // namespace tarvix
