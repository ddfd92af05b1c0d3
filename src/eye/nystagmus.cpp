#include "eye/nystagmus.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvix {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The slow drift is the median velocity of this many seconds around a frame:
// long enough that quick phases are a small minority in it, short enough to
// follow a nystagmus that changes with the head position.
constexpr double kDriftWindowSeconds = 2.0;
// A quick phase must jump at least this far against the drift (pixels).
constexpr double kMinQuickJump = 1.5;

bool valid(const cv::Point2d& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

double median(std::vector<double>& values) {
    auto middle = values.begin() + long(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Central differences: a frame's velocity needs both neighbours found.
std::vector<cv::Point2d> centralVelocity(const EyeTrace& trace) {
    const auto& s = trace.samples;
    std::vector<cv::Point2d> v(s.size(), {kNaN, kNaN});
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        if (s[i - 1].found && s[i].found && s[i + 1].found) {
            v[i] = (s[i + 1].centre - s[i - 1].centre) * (trace.fps / 2);
        }
    }
    return v;
}

std::vector<cv::Point2d> runningMedian(const std::vector<cv::Point2d>& v, int half) {
    std::vector<cv::Point2d> out(v.size(), {kNaN, kNaN});
    std::vector<double> xs, ys;
    for (int i = 0; i < int(v.size()); ++i) {
        xs.clear();
        ys.clear();
        for (int j = std::max(0, i - half); j <= std::min(int(v.size()) - 1, i + half); ++j) {
            if (!valid(v[j])) continue;
            xs.push_back(v[j].x);
            ys.push_back(v[j].y);
        }
        if (xs.size() >= 3) out[i] = {median(xs), median(ys)};
    }
    return out;
}

// Least-squares slope of position over time on the found frames of [a, b].
bool slope(const EyeTrace& trace, int a, int b, cv::Point2d& velocity) {
    double n = 0, st = 0, sx = 0, sy = 0, stt = 0, stx = 0, sty = 0;
    for (int i = a; i <= b; ++i) {
        const PupilSample& p = trace.samples[i];
        if (!p.found) continue;
        const double t = i / trace.fps;
        n += 1;
        st += t;
        sx += p.centre.x;
        sy += p.centre.y;
        stt += t * t;
        stx += t * p.centre.x;
        sty += t * p.centre.y;
    }
    const double d = n * stt - st * st;
    if (n < 4 || d <= 0) return false;
    velocity = {(n * stx - st * sx) / d, (n * sty - st * sy) / d};
    return true;
}

// The found frame nearest before `i` (or -1) and after it (or size).
int foundBefore(const EyeTrace& t, int i) {
    while (i >= 0 && !t.samples[i].found) --i;
    return i;
}
int foundAfter(const EyeTrace& t, int i) {
    while (i < int(t.samples.size()) && !t.samples[i].found) ++i;
    return i;
}

}  // namespace

std::string beatDirectionName(BeatDirection d) {
    switch (d) {
        case BeatDirection::Right:
            return "right";
        case BeatDirection::Left:
            return "left";
        case BeatDirection::Up:
            return "up";
        case BeatDirection::Down:
            return "down";
        case BeatDirection::None:
            break;
    }
    return "none";
}

NystagmusAnalysis analyseNystagmus(const EyeTrace& trace) {
    NystagmusAnalysis out;
    const int n = int(trace.samples.size());
    if (n == 0 || !(trace.fps > 0)) return out;
    const std::vector<cv::Point2d> raw = centralVelocity(trace);
    const std::vector<cv::Point2d> drift =
        runningMedian(raw, std::max(3, int(trace.fps * kDriftWindowSeconds / 2)));

    // Smoothed for showing: the mean of a frame and its found neighbours.
    out.velocity.assign(n, {kNaN, kNaN});
    for (int i = 0; i < n; ++i) {
        if (!valid(raw[i])) continue;
        cv::Point2d sum = raw[i];
        int count = 1;
        for (int j : {i - 1, i + 1}) {
            if (j >= 0 && j < n && valid(raw[j])) {
                sum += raw[j];
                ++count;
            }
        }
        out.velocity[i] = sum / count;
    }

    auto isQuick = [&](int i) {
        if (!valid(raw[i]) || !valid(drift[i])) return false;
        const double driftSpeed = cv::norm(drift[i]);
        return cv::norm(raw[i] - drift[i]) > std::max(2 * driftSpeed, kMinQuickSpeed);
    };
    auto jumpsAgainstDrift = [&](cv::Point2d jump, cv::Point2d d, double seconds) {
        const cv::Point2d beyondDrift = jump - d * seconds;
        if (cv::norm(beyondDrift) < kMinQuickJump) return false;
        return cv::norm(d) * seconds < 0.2 || jump.dot(d) < 0;
    };

    for (int i = 0; i < n;) {
        if (!isQuick(i)) {
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < n && isQuick(last + 1)) ++last;
        const int before = foundBefore(trace, i - 1);
        const int after = foundAfter(trace, last + 1);
        if (before >= 0 && after < n) {
            const cv::Point2d jump = trace.samples[after].centre - trace.samples[before].centre;
            const cv::Point2d d = valid(drift[i]) ? drift[i] : cv::Point2d{0, 0};
            if (jumpsAgainstDrift(jump, d, (after - before) / trace.fps)) {
                out.quickPhases.push_back({i, last, jump, false});
            }
        }
        i = last + 1;
    }

    // Lost stretches (blinks) may hide a quick phase: the pupil comes back
    // off the line its drift was on, against the drift, by at least half a
    // typical jump.
    std::vector<double> jumps;
    for (const auto& q : out.quickPhases) jumps.push_back(cv::norm(q.jump));
    const double typicalJump = jumps.empty() ? 0 : median(jumps);
    std::vector<QuickPhase> hidden;
    for (int i = 1; i < n; ++i) {
        if (trace.samples[i].found || !trace.samples[i - 1].found) continue;
        const int after = foundAfter(trace, i);
        if (after >= n) break;
        const int before = i - 1;
        cv::Point2d d = drift[before];
        if (!valid(d)) d = valid(drift[after]) ? drift[after] : cv::Point2d{0, 0};
        const double seconds = (after - before) / trace.fps;
        const cv::Point2d jump = trace.samples[after].centre - trace.samples[before].centre;
        const bool overlapsKnown =
            std::any_of(out.quickPhases.begin(), out.quickPhases.end(), [&](const QuickPhase& q) {
                return q.lastFrame >= before - 1 && q.firstFrame <= after + 1;
            });
        if (typicalJump > 0 && !overlapsKnown && jumpsAgainstDrift(jump, d, seconds) &&
            cv::norm(jump - d * seconds) >= typicalJump / 2) {
            hidden.push_back({i, after - 1, jump, true});
        }
        i = after;
    }
    out.quickPhases.insert(out.quickPhases.end(), hidden.begin(), hidden.end());
    std::sort(out.quickPhases.begin(), out.quickPhases.end(),
              [](const QuickPhase& a, const QuickPhase& b) { return a.firstFrame < b.firstFrame; });

    // Slow phases: between quick phases, one frame in from each end, which
    // may still hold part of the jump.
    for (std::size_t k = 0; k + 1 < out.quickPhases.size(); ++k) {
        const int a = out.quickPhases[k].lastFrame + 2;
        const int b = out.quickPhases[k + 1].firstFrame - 2;
        SlowPhase slow{a, b, {}};
        if (b - a >= 3 && slope(trace, a, b, slow.velocity)) out.slowPhases.push_back(slow);
    }
    return out;
}

NystagmusSummary summariseNystagmus(const EyeTrace& trace, const NystagmusAnalysis& analysis,
                                    int fromFrame, int toFrame) {
    NystagmusSummary s;
    const int n = int(trace.samples.size());
    s.fromFrame = std::clamp(fromFrame, 0, n);
    s.toFrame = std::clamp(toFrame, s.fromFrame, n);
    const int frames = s.toFrame - s.fromFrame;
    s.seconds = trace.fps > 0 ? frames / trace.fps : 0;
    if (frames == 0) return s;
    int lost = 0;
    for (int i = s.fromFrame; i < s.toFrame; ++i) lost += trace.samples[i].found ? 0 : 1;
    s.lostShare = double(lost) / frames;

    cv::Point2d summedJump;
    for (const auto& q : analysis.quickPhases) {
        if (q.firstFrame < s.fromFrame || q.firstFrame >= s.toFrame) continue;
        ++s.beats;
        summedJump += q.jump;
    }
    s.beatsPerSecond = s.seconds > 0 ? s.beats / s.seconds : 0;
    if (s.beats >= 2) {
        if (std::abs(summedJump.x) >= std::abs(summedJump.y)) {
            s.direction = summedJump.x > 0 ? BeatDirection::Right : BeatDirection::Left;
        } else {
            s.direction = summedJump.y < 0 ? BeatDirection::Up : BeatDirection::Down;
        }
    }
    cv::Point2d sum;
    for (const auto& p : analysis.slowPhases) {
        const int middle = (p.firstFrame + p.lastFrame) / 2;
        if (middle < s.fromFrame || middle >= s.toFrame) continue;
        ++s.slowPhasesMeasured;
        sum += p.velocity;
    }
    if (s.slowPhasesMeasured > 0) {
        s.slowPhaseHorizontal = sum.x / s.slowPhasesMeasured;
        s.slowPhaseVertical = -sum.y / s.slowPhasesMeasured;
    }
    return s;
}

}  // namespace tarvix
