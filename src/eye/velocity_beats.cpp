#include "eye/velocity_beats.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "eye/numeric.h"

namespace tarvix {
namespace {

// Beats found by the lines this near (either side) give the way.
constexpr double kTrainSeconds = 3;
constexpr double kMinWayAgreement = 0.7;  // mean cosine of their jumps to their way
// The slow drift around a frame: the median step within this either side.
constexpr double kDriftSeconds = 0.5;
// A quick phase lasts at most this long, and two come no closer than this.
constexpr double kMaxQuickSeconds = 0.15;
constexpr double kMinBeatGapSeconds = 0.06;
// A run is of steps that move the way of the beats by more than this many
// of the tracker's noise per step (a slow phase runs the other way), the
// first of them faster than the drift by more than the steps around it
// spread; its jump must stand this many of the tracker's noise out.
constexpr double kStepNoises = 2.5;
constexpr double kJumpNoises = 4;
// As for the beats the lines find: at least this share of the median beat
// near it, running this close to the way, and no more than this many times
// what the drift swept before it.
constexpr double kMinJumpShare = 0.3;
constexpr double kMinJumpCosine = 0.7;
constexpr double kMaxJumpPerSweep = 3;

// The fastest steps: beyond this share of the largest one's deviation from
// the median step, which must be this many of the noise per step; at least
// this many of them within the train's reach, agreeing this well (mean
// cosine to their way). Looked for once per this long a block.
constexpr double kFastestShare = 0.5;
constexpr double kFastestNoises = 6;
constexpr int kMinFastest = 3;
constexpr double kMinFastestAgreement = 0.8;
constexpr double kFastestBlockSeconds = 0.25;

struct Way {
    cv::Point2d unit;
    double medianJump = 0;
};

// The way of the beats within the train's reach of `frame`, if they agree.
std::optional<Way> wayNear(const std::vector<FoundBeat>& beats, int frame, double reach) {
    cv::Point2d sum;
    std::vector<double> sizes;
    for (const FoundBeat& b : beats) {
        if (std::abs(b.quick.firstFrame - frame) > reach) continue;
        const double size = cv::norm(b.quick.jump);
        if (size <= 0) continue;
        sum += b.quick.jump / size;
        sizes.push_back(size);
    }
    if (sizes.size() < 2 || cv::norm(sum) < kMinWayAgreement * double(sizes.size())) {
        return std::nullopt;
    }
    return Way{sum / cv::norm(sum), median(sizes)};
}

// The steps between consecutive found frames (step i from frame i to i + 1).
struct Steps {
    std::vector<cv::Point2d> step;
    std::vector<bool> valid;
};

Steps stepsOf(const std::vector<PupilSample>& samples) {
    Steps s;
    const std::size_t n = samples.size();
    s.step.resize(n > 0 ? n - 1 : 0);
    s.valid.resize(s.step.size(), false);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (!samples[i].found || !samples[i + 1].found) continue;
        s.step[i] = samples[i + 1].centre - samples[i].centre;
        s.valid[i] = true;
    }
    return s;
}

// The drift around step i: the median step (both axes and along the way)
// and the spread of the steps along the way.
struct Drift {
    cv::Point2d step;
    double along = 0;
    double spread = 0;
};

Drift driftAround(const Steps& s, int i, int reach, cv::Point2d way) {
    std::vector<double> xs, ys, along;
    const int last = int(s.step.size()) - 1;
    for (int j = std::max(0, i - reach); j <= std::min(last, i + reach); ++j) {
        if (!s.valid[std::size_t(j)]) continue;
        xs.push_back(s.step[std::size_t(j)].x);
        ys.push_back(s.step[std::size_t(j)].y);
        along.push_back(s.step[std::size_t(j)].dot(way));
    }
    Drift d;
    if (along.empty()) return d;
    d.step = {median(xs), median(ys)};
    d.along = median(along);
    d.spread = robustSigma(along);
    return d;
}

// The way the fastest steps within `reach` of step i go, if they agree: a
// jerk nystagmus's quick phases are its fastest movement and all go one
// way, while a pendular swing's and a steady gaze's saccades go both ways.
// The fastest are those beyond half the largest step's deviation from the
// median step, which must itself stand clear of the noise.
std::optional<cv::Point2d> fastestWay(const Steps& s, int i, int reach, double stepNoise) {
    const int first = std::max(0, i - reach);
    const int last = std::min(int(s.step.size()) - 1, i + reach);
    std::vector<double> xs, ys;
    for (int j = first; j <= last; ++j) {
        if (!s.valid[std::size_t(j)]) continue;
        xs.push_back(s.step[std::size_t(j)].x);
        ys.push_back(s.step[std::size_t(j)].y);
    }
    if (xs.size() < 8) return std::nullopt;
    const cv::Point2d middle(median(xs), median(ys));
    double largest = 0;
    for (int j = first; j <= last; ++j) {
        if (s.valid[std::size_t(j)])
            largest = std::max(largest, cv::norm(s.step[std::size_t(j)] - middle));
    }
    if (largest < kFastestNoises * stepNoise) return std::nullopt;
    cv::Point2d sum;
    int count = 0;
    for (int j = first; j <= last; ++j) {
        if (!s.valid[std::size_t(j)]) continue;
        const cv::Point2d d = s.step[std::size_t(j)] - middle;
        const double size = cv::norm(d);
        if (size < kFastestShare * largest) continue;
        sum += d / size;
        ++count;
    }
    if (count < kMinFastest || cv::norm(sum) < kMinFastestAgreement * count) return std::nullopt;
    return sum / cv::norm(sum);
}

// The fastest steps' way near each step, taken once per block of steps.
class FastestWays {
  public:
    FastestWays(const Steps& s, double fps, double stepNoise)
        : steps_(s),
          reach_(int(std::lround(kTrainSeconds * fps))),
          block_(std::max(1, int(std::lround(kFastestBlockSeconds * fps)))),
          noise_(stepNoise) {}
    std::optional<cv::Point2d> at(int i) {
        const int b = i / block_;
        if (b != cached_) {
            cached_ = b;
            way_ = fastestWay(steps_, b * block_ + block_ / 2, reach_, noise_);
        }
        return way_;
    }

  private:
    const Steps& steps_;
    int reach_, block_;
    double noise_;
    int cached_ = -1;
    std::optional<cv::Point2d> way_;
};

// Whether a run from step `lastSlow` to `nextSlow` is a beat already found:
// it overlaps one or comes within `margin` frames of it (two quick phases
// are never that close; the lines may place a beat's frames a little off).
bool nearABeat(const std::vector<FoundBeat>& beats, int lastSlow, int nextSlow, int margin) {
    return std::any_of(beats.begin(), beats.end(), [&](const FoundBeat& b) {
        return lastSlow <= b.nextSlow + margin && nextSlow + margin >= b.lastSlow;
    });
}

// The frame before `frame` where the slow phase began: the end of the
// latest beat before it (or the drift's reach back).
int slowPhaseStart(const std::vector<FoundBeat>& beats, int frame, int reach) {
    int start = frame - reach;
    for (const FoundBeat& b : beats) {
        if (b.nextSlow <= frame) start = std::max(start, b.nextSlow);
    }
    return start;
}

// How far the eye drifted against `way` from frame `from` to frame `to`
// (the found frames nearest inside).
double sweptBefore(const std::vector<PupilSample>& samples, int from, int to, cv::Point2d way) {
    from = std::max(from, 0);
    while (from < to && !samples[std::size_t(from)].found) ++from;
    if (from >= to || !samples[std::size_t(to)].found) return 0;
    return (samples[std::size_t(from)].centre - samples[std::size_t(to)].centre).dot(way);
}

}  // namespace

void dropBeatsAgainstTheFastestSteps(const std::vector<PupilSample>& samples, double fps,
                                     double noise, std::vector<FoundBeat>& beats) {
    if (beats.empty() || !(fps > 0)) return;
    const Steps s = stepsOf(samples);
    FastestWays fastest(s, fps, noise * std::sqrt(2.0));
    std::vector<FoundBeat> kept;
    for (const FoundBeat& b : beats) {
        const int at = std::clamp(b.lastSlow, 0, std::max(0, int(s.step.size()) - 1));
        const auto way = s.step.empty() ? std::nullopt : fastest.at(at);
        const double size = cv::norm(b.quick.jump);
        if (way && size > 0 && b.quick.jump.dot(*way) / size < -kMinWayAgreement) continue;
        kept.push_back(b);
    }
    beats = std::move(kept);
}

namespace {

// A beat the lines found over more found frames than a quick phase lasts
// is doubtful: a short slow phase between two beats left out with them.
bool spansTooLong(const FoundBeat& b, int maxSteps) {
    return b.nextSlow - b.lastSlow > maxSteps + 1 && !b.quick.hiddenInLostFrames;
}

void insertInOrder(std::vector<FoundBeat>& beats, const FoundBeat& b) {
    const auto at = std::lower_bound(
        beats.begin(), beats.end(), b,
        [](const FoundBeat& x, const FoundBeat& y) { return x.lastSlow < y.lastSlow; });
    beats.insert(at, b);
}

}  // namespace

void addVelocityBeats(const std::vector<PupilSample>& samples, double fps, double noise,
                      double minJump, std::vector<FoundBeat>& beats) {
    if (!(fps > 0)) return;
    const Steps s = stepsOf(samples);
    const double train = kTrainSeconds * fps;
    const int reach = std::max(2, int(std::lround(kDriftSeconds * fps)));
    const int maxSteps = std::max(1, int(std::lround(kMaxQuickSeconds * fps)));
    const int margin = int(std::lround(kMinBeatGapSeconds * fps));
    const double stepNoise = noise * std::sqrt(2.0);
    const std::vector<FoundBeat> byLines = beats;
    std::vector<FoundBeat> doubtful, added;
    std::erase_if(beats, [&](const FoundBeat& b) {
        if (spansTooLong(b, maxSteps)) doubtful.push_back(b);
        return spansTooLong(b, maxSteps);
    });
    FastestWays fastest(s, fps, stepNoise);
    const int steps = int(s.step.size());
    for (int i = 0; i < steps; ++i) {
        if (!s.valid[std::size_t(i)]) continue;
        auto way = wayNear(byLines, i, train);
        // The fastest steps overrule beats of the lines that go against them.
        if (const auto f = fastest.at(i); f && (!way || way->unit.dot(*f) < 0)) way = Way{*f, 0};
        if (!way) continue;
        // A step of the run moves clearly the way of the beats; the first
        // is faster than the drift by more than the steps around it spread.
        auto onTheWay = [&](int j) {
            return s.valid[std::size_t(j)] &&
                   s.step[std::size_t(j)].dot(way->unit) > kStepNoises * stepNoise;
        };
        if (!onTheWay(i)) continue;
        const Drift drift = driftAround(s, i, reach, way->unit);
        if (s.step[std::size_t(i)].dot(way->unit) - drift.along <=
            std::max(drift.spread, stepNoise)) {
            continue;
        }
        int first = i, last = i;
        while (first > 0 && onTheWay(first - 1) && last - first + 1 < maxSteps) --first;
        while (last + 1 < steps && onTheWay(last + 1) && last - first + 1 < maxSteps) ++last;
        i = last;
        const int lastSlow = first, nextSlow = last + 1;
        if (nearABeat(beats, lastSlow, nextSlow, margin)) continue;
        cv::Point2d jump;
        for (int j = first; j <= last; ++j) jump += s.step[std::size_t(j)] - drift.step;
        const double along = jump.dot(way->unit);
        const double sweep =
            sweptBefore(samples, slowPhaseStart(beats, lastSlow, reach), lastSlow, way->unit);
        if (along < kJumpNoises * stepNoise * std::sqrt(double(last - first + 1)) ||
            along < std::max(minJump, kMinJumpShare * way->medianJump) ||
            along < kMinJumpCosine * cv::norm(jump) ||
            along > kMaxJumpPerSweep * sweep + 3 * noise) {
            continue;
        }
        FoundBeat b;
        b.lastSlow = lastSlow;
        b.nextSlow = nextSlow;
        b.quick.firstFrame = nextSlow - lastSlow > 1 ? lastSlow + 1 : nextSlow;
        b.quick.lastFrame = nextSlow - lastSlow > 1 ? nextSlow - 1 : nextSlow;
        b.quick.jump = jump;
        insertInOrder(beats, b);
        added.push_back(b);
    }
    // A doubtful beat stays unless the velocity found the beats inside it.
    for (const FoundBeat& d : doubtful) {
        if (!nearABeat(added, d.lastSlow, d.nextSlow, 0)) insertInOrder(beats, d);
    }
}

}  // namespace tarvix
