/*
 * Turns a motion description into the eye's state at a given moment: pupil offset, roll, lid
 * closure and whether a fast movement is under way. The constructor first brings the settings into
 * ranges the later divisions rely on; after that nothing is stored between calls, so frames can be
 * asked for in whatever order. One sampler runs per waveform, then the resting gaze, the wander
 * and the blink are laid over its result. The list of true beats is worked out from the same
 * timing, so it agrees with the sampled positions.
 */
#include "eye_motion.h"

#include <algorithm>
#include <cmath>

namespace democam {
namespace {

constexpr double kLidMoveSeconds = 0.04;
constexpr double kPi = 3.14159265358979323846;

// A fixed random number in [0, 1) for (seed, index, channel): the fixation's
// microsaccades must be the same whichever frame is asked first.
double hashedUniform(std::uint32_t seed, std::int64_t index, int channel) {
    // The channel sits in the four bits below the index, so channels 0 to 3 of one index never
    // share an input.
    std::uint64_t z =
        (std::uint64_t(seed) << 40) ^ (std::uint64_t(index) << 4) ^ std::uint64_t(channel);
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    // Keeps the top 53 bits, as many as a double holds exactly, so the result can't round up to 1.
    return double(z >> 11) / double(1ULL << 53);
}

}  // namespace

EyeMovement::EyeMovement(EyeMotion motion, cv::Size size) : motion_(motion), height_(size.height) {
    motion_.beatsPerSecond = std::clamp(motion_.beatsPerSecond, 0.05, 10.0);
    // The quick phase gets at most a quarter of the beat, which keeps the slow phase's length
    // above zero for the divisions by it.
    motion_.quickPhaseSeconds =
        std::clamp(motion_.quickPhaseSeconds, 0.0, 0.25 / motion_.beatsPerSecond);
    // A negative velocity asks for a sweep of 12 % of the picture's width per beat: at 640 pixels,
    // 2 beats/s and a 0.05 s quick phase, 76.8 pixels in 0.45 s, about 171 px/s.
    if (motion_.slowPhaseVelocity < 0) {
        const double slowSeconds = 1 / motion_.beatsPerSecond - motion_.quickPhaseSeconds;
        motion_.slowPhaseVelocity = size.width * 0.12 / slowSeconds;
    }
    motion_.blinkDepth = std::clamp(motion_.blinkDepth, 0.0, 1.0);
    motion_.microsaccadeEverySeconds = std::max(motion_.microsaccadeEverySeconds, 0.1);
    // Starts lie at least two thirds of an interval apart, so a microsaccade of at most half an
    // interval ends before the next begins.
    motion_.microsaccadeSeconds =
        std::clamp(motion_.microsaccadeSeconds, 0.001, motion_.microsaccadeEverySeconds / 2);
}

// The direction of the quick phase; y grows downwards in the picture, so Up is negative.
cv::Point2d EyeMovement::beatUnit() const {
    switch (motion_.beat) {
        case BeatDirection::Right:
            return {1, 0};
        case BeatDirection::Left:
            return {-1, 0};
        case BeatDirection::Up:
            return {0, -1};
        case BeatDirection::Down:
            return {0, 1};
    }
    return {1, 0};
}

bool EyeMovement::beatsInPicture() const {
    const Waveform w = motion_.waveform;
    return motion_.slowPhaseVelocity > 0 &&
           (w == Waveform::Jerk || w == Waveform::JerkIncreasing || w == Waveform::JerkDecreasing ||
            w == Waveform::TorsionalJerk);
}

bool EyeMovement::rollsInJerks() const {
    const Waveform w = motion_.waveform;
    return motion_.torsionVelocity > 0 &&
           (w == Waveform::Torsional || w == Waveform::TorsionalJerk);
}

// Share of the slow phase's path covered at share u of its time; each curve runs from 0 to 1, so
// the shape never changes the sweep. With a rate of 2, half the time covers 0.27 of the path when
// increasing and 0.73 when decreasing. A rate of 0 would divide zero by zero, hence the straight
// line.
double EyeMovement::slowShare(double u) const {
    const double k = motion_.exponentialRate;
    if (k <= 0) return u;
    switch (motion_.waveform) {
        case Waveform::JerkIncreasing:
            return std::expm1(k * u) / std::expm1(k);
        case Waveform::JerkDecreasing:
            return -std::expm1(-k * u) / -std::expm1(-k);
        default:
            return u;
    }
}

// A sawtooth of unit sweep: the slow phase runs from +1/2 to -1/2, the quick
// phase back in a straight line.
double EyeMovement::jerkShare(double seconds, bool& quick) const {
    const double period = 1 / motion_.beatsPerSecond;
    const double quickSeconds = motion_.quickPhaseSeconds;
    const double slowSeconds = period - quickSeconds;
    const double phase = std::fmod(seconds, period);
    quick = phase >= slowSeconds;
    if (!quick) return 0.5 - slowShare(phase / slowSeconds);
    // Not reached with a quick phase of zero length, because the phase always stays below the
    // period.
    return -0.5 + (phase - slowSeconds) / quickSeconds;
}

double EyeMovement::slowSeconds() const {
    return 1 / motion_.beatsPerSecond - motion_.quickPhaseSeconds;
}

// Microsaccade k starts at t_k (k >= 1, about every interval, jittered by up
// to a sixth of it) and lands on target p_k; the eye then drifts at d_k until
// the next one. The first target is held from the start.
cv::Point2d EyeMovement::fixationOffset(double seconds, bool& saccade) const {
    const double every = motion_.microsaccadeEverySeconds;
    const double length = motion_.microsaccadeSeconds;
    const std::uint32_t seed = motion_.seed;
    auto start = [&](std::int64_t k) {
        return k <= 0 ? 0.0 : every * (double(k) + (hashedUniform(seed, k, 0) - 0.5) / 3);
    };
    auto target = [&](std::int64_t k) {
        // The square root spreads the targets evenly over the disc instead of crowding them at its
        // centre.
        const double r = motion_.fixationRadius * std::sqrt(hashedUniform(seed, k, 1));
        const double a = 2 * kPi * hashedUniform(seed, k, 2);
        return cv::Point2d(r * std::cos(a), r * std::sin(a));
    };
    auto drift = [&](std::int64_t k) {
        const double a = 2 * kPi * hashedUniform(seed, k, 3);
        return cv::Point2d(std::cos(a), std::sin(a)) * motion_.driftVelocity;
    };
    auto driftStart = [&](std::int64_t k) { return k <= 0 ? 0.0 : start(k) + length; };
    saccade = false;
    if (seconds <= 0) return target(0);
    // The highest microsaccade that can have started by now, as the jitter moves a start by a
    // sixth of an interval at most; the loop then steps back to the one that really has.
    std::int64_t k = std::int64_t(std::floor(seconds / every)) + 1;
    while (k > 0 && start(k) > seconds) --k;
    if (seconds >= driftStart(k)) return target(k) + drift(k) * (seconds - driftStart(k));
    // Inside microsaccade k: a smooth (raised cosine) move from where the
    // drift before it had led to its target.
    saccade = true;
    // Starting where the previous drift ended keeps the position free of jumps.
    const cv::Point2d from = target(k - 1) + drift(k - 1) * (start(k) - driftStart(k - 1));
    const double s = (seconds - start(k)) / length;
    return from + (target(k) - from) * ((1 - std::cos(kPi * s)) / 2);
}

// Holds target k for targetSeconds, then a smooth (raised cosine) saccade
// to target k + 1.
cv::Point2d EyeMovement::targetOffset(double seconds, bool& saccade) const {
    saccade = false;
    const auto& targets = motion_.targets;
    if (targets.empty()) return {};
    const double hold = std::max(motion_.targetSeconds, 0.05);
    const double step = hold + motion_.quickPhaseSeconds;
    const double cycle = step * double(targets.size());
    const double t = std::fmod(std::max(seconds, 0.0), cycle);
    // The cap guards against the division rounding up to one past the last target.
    const auto k = std::min(std::size_t(t / step), targets.size() - 1);
    const double into = t - double(k) * step;
    if (into < hold) return targets[k];
    saccade = true;
    // With a 1 s hold and 0.05 s saccade, 1.02 s gives s = 0.4 and about 35 % of the way. The last
    // target leads back to the first.
    const double s = (into - hold) / std::max(motion_.quickPhaseSeconds, 1e-9);
    const cv::Point2d& next = targets[(k + 1) % targets.size()];
    return targets[k] + (next - targets[k]) * ((1 - std::cos(kPi * s)) / 2);
}

// Linear between samples, the last one joining the first when the path repeats: at 60 samples/s,
// 0.025 s lies halfway between samples 1 and 2.
cv::Point2d EyeMovement::recordedOffset(double seconds) const {
    const auto& path = motion_.path;
    if (path.empty() || !(motion_.pathRate > 0)) return {};
    const double at = std::fmod(std::max(seconds, 0.0) * motion_.pathRate, double(path.size()));
    const auto k = std::min(std::size_t(at), path.size() - 1);
    const double share = at - double(k);
    return path[k] + (path[(k + 1) % path.size()] - path[k]) * share;
}

double EyeMovement::lidClosure(double seconds) const {
    const double every = motion_.blinkEverySeconds;
    if (every <= 0 || motion_.blinkSeconds <= 0) return 0;
    // Shifted by half an interval so that the recording starts with the eye open: blinks every 4 s
    // begin at 2 s, 6 s and so on.
    const double sinceStart = std::fmod(seconds + every / 2, every);
    const double length = motion_.blinkSeconds;
    if (sinceStart > length) return 0;
    // A blink shorter than two lid movements closes and opens in half its length each, so it still
    // reaches its full depth.
    const double ramp = std::min(kLidMoveSeconds, length / 2);
    const double closure = std::min(sinceStart, length - sinceStart) / ramp;
    return motion_.blinkDepth * std::clamp(closure, 0.0, 1.0);
}

double EyeMovement::wander(double seconds) const {
    return motion_.verticalWander ? height_ * 0.01 * std::sin(seconds * 2.1) : 0.0;
}

GazeState EyeMovement::at(double seconds) const {
    GazeState g;
    const cv::Point2d unit = beatUnit();
    const double sweep = motion_.slowPhaseVelocity * slowSeconds();
    const double rollSweep = motion_.torsionVelocity * slowSeconds();
    bool quick = false;
    switch (motion_.waveform) {
        case Waveform::Jerk:
        case Waveform::JerkIncreasing:
        case Waveform::JerkDecreasing:
            g.offset = unit * (sweep * jerkShare(seconds, quick));
            g.quickPhase = quick && beatsInPicture();
            break;
        case Waveform::Pendular:
            g.offset = unit * (motion_.pendularAmplitude *
                               std::sin(2 * kPi * motion_.pendularHz * seconds));
            break;
        case Waveform::Torsional:
        case Waveform::TorsionalJerk: {
            // Roll and shift use one share, so both turn round at the same instant.
            const double share = jerkShare(seconds, quick);
            g.torsionDegrees = rollSweep * share;
            if (motion_.waveform == Waveform::TorsionalJerk) g.offset = unit * (sweep * share);
            g.quickPhase = quick && (rollsInJerks() || beatsInPicture());
            break;
        }
        case Waveform::Fixation:
            g.offset = fixationOffset(seconds, g.microsaccade);
            break;
        case Waveform::Targets:
            g.offset = targetOffset(seconds, g.quickPhase);
            break;
        case Waveform::Recorded:
            g.offset = recordedOffset(seconds);
            break;
    }
    // Added to every waveform alike, after its own offset is set.
    g.offset += motion_.gaze;
    g.offset.y += wander(seconds);
    g.closure = lidClosure(seconds);
    return g;
}

// Central difference over 20 microseconds, wander included; at a corner of the sawtooth it mixes
// the speeds of both sides.
cv::Point2d EyeMovement::velocityAt(double seconds) const {
    constexpr double h = 1e-5;
    return (at(seconds + h).offset - at(seconds - h).offset) / (2 * h);
}

std::vector<BeatTruth> EyeMovement::beats(double seconds) const {
    std::vector<BeatTruth> out;
    const bool inPicture = beatsInPicture();
    if (!inPicture && !(rollsInJerks() && motion_.waveform == Waveform::Torsional)) return out;
    const double period = 1 / motion_.beatsPerSecond;
    const double slow = slowSeconds();
    const cv::Point2d unit = beatUnit();
    for (int k = 0;; ++k) {
        BeatTruth b;
        b.slowStart = k * period;
        b.slowEnd = b.slowStart + slow;
        b.quickEnd = b.slowStart + period;
        // A beat counts once its slow phase ends before `seconds`, even if its quick phase runs
        // past it: at 1 beat/s with a 0.1 s quick phase, 2 s hold two beats.
        if (b.slowEnd >= seconds) break;
        // The mean over the slow phase, which also holds for the exponential shapes; it runs
        // against the beat direction.
        if (inPicture) b.slowPhaseVelocity = -unit * motion_.slowPhaseVelocity;
        b.slowPhaseVelocity.y += (wander(b.slowEnd) - wander(b.slowStart)) / slow;
        if (rollsInJerks()) b.slowPhaseTorsion = -motion_.torsionVelocity;
        out.push_back(b);
    }
    return out;
}

// Without the wander, the true slow phase has exactly this velocity and nothing across the beat. A
// negative velocity still selects the constructor's default sweep.
EyeMotion jerkMotion(Waveform w, BeatDirection beat, double velocity, double rate) {
    EyeMotion m;
    m.waveform = w;
    m.beat = beat;
    m.slowPhaseVelocity = velocity;
    m.beatsPerSecond = rate;
    m.verticalWander = false;
    return m;
}

}  // namespace democam
