#include "eye/nystagmus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "eye/numeric.h"
#include "eye/oscillation.h"
#include "eye/piecewise_lines.h"

namespace tarvix {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A cut between two straight segments of the path is a quick phase when:
// - the two lines do not meet where the cut is (their gap's square over its
//   variance, both axes together, 2 on average for noise alone); a bend of
//   a curved path, pendular or exponential, keeps them together;
constexpr double kMinApartScore = 6;
// - the jump stands out of the noise when both sides drift with the slow
//   phases within a second of the cut: a slow phase of a few frames gives
//   its own slope too roughly to tell a small jump at 4-5 beats a second;
constexpr double kMinJumpScore = 16;
constexpr double kContextSeconds = 1.0;
// - it is at least this far (pixels): below it the tracker's own wobble on
//   a rolling iris or a lid edge is as large;
constexpr double kMinJump = 0.5;
// - it runs against the slow phases either side (cosine to their
//   direction), which run the same way (cosine between them), move clearly
//   (speed over its standard error) and do not turn back on themselves;
constexpr double kMaxJumpCosine = -0.7;
constexpr double kMinSlowCosine = 0.5;
constexpr double kMinSlowScore = 3;
constexpr double kTurnScore = 3;
// - it takes back about what a slow phase swept: a saccade of a steady gaze
//   jumps far more than the eye drifted around it;
constexpr double kMaxJumpPerSweep = 3;
// - and another beat the same way is near: a nystagmus beats on, a lone
//   saccade against a drift is none.
constexpr double kTrainSeconds = 3;
constexpr double kTrainCosine = 0.7;
// Nor is a jump far smaller than the beats around it (the median within
// that time): the bend of an exponential slow phase may show one.
constexpr double kMinJumpShare = 0.3;
// A beat is looked for across at most this long a loss (a blink), and a
// slow phase measured over at most this long a stretch.
constexpr double kMaxBridgeSeconds = 1.0;
constexpr double kMaxSlowPhaseSeconds = 3;
// A segment of at most this long between two slow phases, not running with
// them and faster than either, is part of a quick phase (a pendular path's
// turn is as fast as the rest of it).
constexpr double kMaxQuickSegmentSeconds = 0.1;
constexpr double kQuickSegmentSpeedRatio = 1.5;
// A slow phase's shape needs this many found frames for its parabola, and
// a speed change of more than a quarter from start to end names it.
constexpr int kMinShapeSamples = 5;
constexpr double kShapeRatio = 1.25;
// A pendular nystagmus: a sinusoid that explains most of the movement and
// is clearly larger than the noise.
constexpr double kMinPendularExplained = 0.6;
constexpr double kMinPendularPeak = 0.5;
constexpr double kMinPendularPeakPerNoise = 3;
// Fewer beats than this share of such a sinusoid's cycles are its bends.
constexpr double kMaxPendularBeatsPerCycle = 0.25;

bool looksPendular(const Oscillation& wave, double noise) {
    return wave.explained >= kMinPendularExplained &&
           wave.amplitude >= std::max(kMinPendularPeak, kMinPendularPeakPerNoise * noise);
}

bool valid(const cv::Point2d& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

double cosine(cv::Point2d a, cv::Point2d b) {
    const double n = cv::norm(a) * cv::norm(b);
    return n > 0 ? a.dot(b) / n : 0;
}

// Smoothed for showing: central differences (a frame's velocity needs both
// neighbours found), averaged with the neighbours' own.
std::vector<cv::Point2d> shownVelocity(const EyeTrace& trace) {
    const auto& s = trace.samples;
    const int n = int(s.size());
    std::vector<cv::Point2d> raw(n, {kNaN, kNaN}), out(n, {kNaN, kNaN});
    for (int i = 1; i + 1 < n; ++i) {
        if (s[i - 1].found && s[i].found && s[i + 1].found) {
            raw[i] = (s[i + 1].centre - s[i - 1].centre) * (trace.fps / 2);
        }
    }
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
        out[i] = sum / count;
    }
    return out;
}

// A quick phase caught on a few frames may be fitted as a short segment of
// its own between two slow ones: it is taken out, so that the cut between
// the slow phases around it shows the jump.
void dropQuickSegments(std::vector<LineSegment>& seg, double fps) {
    const double maxFrames = kMaxQuickSegmentSeconds * fps;
    std::vector<LineSegment> kept;
    for (std::size_t k = 0; k < seg.size(); ++k) {
        if (!kept.empty() && k + 1 < seg.size() &&
            seg[k].lastFrame - seg[k].firstFrame <= maxFrames) {
            const cv::Point2d around = kept.back().velocity + seg[k + 1].velocity;
            const double c = cosine(seg[k].velocity, around);
            const double fastest =
                std::max(cv::norm(kept.back().velocity), cv::norm(seg[k + 1].velocity));
            if (c < kMinSlowCosine &&
                cv::norm(seg[k].velocity) > kQuickSegmentSpeedRatio * fastest) {
                continue;
            }
        }
        kept.push_back(seg[k]);
    }
    seg = std::move(kept);
}

// How far apart two neighbouring lines are where they meet (the middle of
// the frames between them), and that jump's square over its variance.
double apartWhereTheyMeet(const LineSegment& a, const LineSegment& b, double noise,
                          cv::Point2d& jump) {
    const double meet = (a.lastFrame + b.firstFrame) / 2.0;
    jump = b.at(meet) - a.at(meet);
    const double da = meet - a.meanFrame, db = meet - b.meanFrame;
    const double variance =
        noise * noise *
        (1.0 / a.samples + da * da / a.spread + 1.0 / b.samples + db * db / b.spread);
    return jump.dot(jump) / variance;
}

// A cut after segments[segment] that may be a quick phase: its jump beyond
// the drift, and the jump's square over its variance.
struct Candidate {
    int segment = 0;
    cv::Point2d jump;
    double score = 0;
};

// The jump at the cut after segment k when both sides drift with the slow
// phases within a second of it (the segments there that run the same way).
Candidate jumpAgainstContext(const std::vector<LineSegment>& seg, int k, double noise, double fps) {
    const LineSegment& a = seg[k];
    const LineSegment& b = seg[k + 1];
    const double meet = (a.lastFrame + b.firstFrame) / 2.0;
    const double reach = kContextSeconds * fps;
    const cv::Point2d way = a.velocity + b.velocity;
    cv::Point2d weighted;
    double spread = 0;
    for (int j = 0; j < int(seg.size()); ++j) {
        if (std::abs(seg[j].meanFrame - meet) > reach || seg[j].velocity.dot(way) <= 0) continue;
        weighted += seg[j].velocity * seg[j].spread;
        spread += seg[j].spread;
    }
    Candidate c;
    c.segment = k;
    if (spread <= 0) return c;
    const cv::Point2d drift = weighted / spread;
    const double dt = b.meanFrame - a.meanFrame;
    c.jump = b.meanPosition - a.meanPosition - drift * dt;
    const double variance = noise * noise * (1.0 / a.samples + 1.0 / b.samples + dt * dt / spread);
    c.score = c.jump.dot(c.jump) / variance;
    return c;
}

// The drift of a slow phase over segments [first, last], at most
// `maxFrames` long (its end at the cut kept): the common slope of its
// segments, so that a jump left inside it (a cut not taken as a beat) does
// not bend it. False when it turns back on itself, a segment in it running
// clearly the other way, as a pendular path does between two bends.
struct Drift {
    cv::Point2d velocity;  // pixels per frame
    double spread = 0;
    int frames = 0;
};
bool driftOver(const std::vector<LineSegment>& seg, int first, int last, double noise,
               int maxFrames, bool endsAtCut, Drift& drift) {
    const int from = endsAtCut ? seg[last].lastFrame - maxFrames : seg[first].firstFrame;
    const int to = endsAtCut ? seg[last].lastFrame : seg[first].firstFrame + maxFrames;
    auto inside = [&](const LineSegment& s) { return s.firstFrame >= from && s.lastFrame <= to; };
    drift = {};
    cv::Point2d weighted;
    int firstFrame = -1, lastFrame = -1;
    for (int k = first; k <= last; ++k) {
        if (!inside(seg[k])) continue;
        weighted += seg[k].velocity * seg[k].spread;
        drift.spread += seg[k].spread;
        if (firstFrame < 0) firstFrame = seg[k].firstFrame;
        lastFrame = seg[k].lastFrame;
    }
    if (drift.spread <= 0) return false;
    drift.velocity = weighted / drift.spread;
    drift.frames = lastFrame - firstFrame;
    const double speed = cv::norm(drift.velocity);
    if (speed <= 0) return false;
    const cv::Point2d u = drift.velocity / speed;
    for (int k = first; k <= last; ++k) {
        if (inside(seg[k]) &&
            seg[k].velocity.dot(u) * std::sqrt(seg[k].spread) < -kTurnScore * noise)
            return false;
    }
    return true;
}

// Whether a candidate reads as a quick phase between the slow phases around it.
bool readsAsQuickPhase(const Candidate& c, const Drift& before, const Drift& after, double noise) {
    const cv::Point2d vb = before.velocity, va = after.velocity;
    if (cosine(vb, va) < kMinSlowCosine) return false;
    const cv::Point2d direction = vb / cv::norm(vb) + va / cv::norm(va);
    if (cosine(c.jump, direction) > kMaxJumpCosine) return false;
    const cv::Point2d u = direction / cv::norm(direction);
    const double score = (std::abs(vb.dot(u)) * std::sqrt(before.spread) +
                          std::abs(va.dot(u)) * std::sqrt(after.spread)) /
                         (noise * std::sqrt(2.0));
    if (score < kMinSlowScore) return false;
    const double sweep = std::max(cv::norm(vb) * before.frames, cv::norm(va) * after.frames);
    return cv::norm(c.jump) <= kMaxJumpPerSweep * sweep + 3 * noise;
}

// A slow phase measured over frames [from, to], the segments [first, last]
// within them: every found frame (frames the cut left out between its
// segments too: a wavering path, as a shaking camera gives, is cut into
// short lines with frames left between them, and measuring only some of its
// frames bends the slope), each moved back by the jumps at the cuts before
// it that read as a beat not taken as one (a jump against the drift of at
// least `minJump` pixels), which would otherwise flatten the slope.
// Fitted with a line (its velocity) and a parabola (its velocity at the
// start and end). Pixels per frame.
bool measureSlowPhase(const std::vector<PupilSample>& samples, const std::vector<LineSegment>& seg,
                      int first, int last, int from, int to, double noise, double minJump,
                      SlowPhase& out) {
    cv::Point2d weighted;
    double spread = 0;
    for (int k = first; k <= last; ++k) {
        weighted += seg[k].velocity * seg[k].spread;
        spread += seg[k].spread;
    }
    const cv::Point2d drift = spread > 0 ? weighted / spread : cv::Point2d();
    std::vector<double> t;
    std::vector<cv::Point2d> p;
    cv::Point2d shift;
    int current = first;
    for (int i = from; i <= to; ++i) {
        if (current < last && i >= seg[current + 1].firstFrame) {
            cv::Point2d jump;
            if (apartWhereTheyMeet(seg[current], seg[current + 1], noise, jump) >= kMinApartScore &&
                cv::norm(jump) >= minJump && cosine(jump, drift) <= kMaxJumpCosine) {
                shift += jump;
            }
            ++current;
        }
        if (!samples[i].found) continue;
        t.push_back(i);
        p.push_back(samples[i].centre - shift);
    }
    const int n = int(t.size());
    if (n < 3) return false;
    double meanT = 0;
    cv::Point2d meanP;
    for (int k = 0; k < n; ++k) {
        meanT += t[k] / n;
        meanP += p[k] / n;
    }
    // Least squares on 1, t and t^2 about the mean frame; the line's slope
    // from the first two alone.
    cv::Matx33d normal = cv::Matx33d::zeros();
    cv::Vec3d bx(0, 0, 0), by(0, 0, 0);
    double stt = 0;
    cv::Point2d stp;
    for (int k = 0; k < n; ++k) {
        const double dt = t[k] - meanT;
        const cv::Point2d dp = p[k] - meanP;
        stt += dt * dt;
        stp += dp * dt;
        const cv::Vec3d basis(1, dt, dt * dt);
        normal += basis * basis.t();
        bx += basis * dp.x;
        by += basis * dp.y;
    }
    if (stt <= 0) return false;
    out.firstFrame = from;
    out.lastFrame = to;
    out.velocity = stp / stt;
    out.startVelocity = out.endVelocity = out.velocity;
    cv::Vec3d cx, cy;
    if (n >= kMinShapeSamples && cv::solve(normal, bx, cx, cv::DECOMP_CHOLESKY) &&
        cv::solve(normal, by, cy, cv::DECOMP_CHOLESKY)) {
        const double ts = t.front() - meanT, te = t.back() - meanT;
        out.startVelocity = {cx[1] + 2 * cx[2] * ts, cy[1] + 2 * cy[2] * ts};
        out.endVelocity = {cx[1] + 2 * cx[2] * te, cy[1] + 2 * cy[2] * te};
    }
    return true;
}

// The frames left out between the two lines at a beat ([lastSlow + 1,
// nextSlow - 1]) that lie on the line before or after it within an eighth of
// the jump belong to those slow phases: the cut leaves frames out where a
// wavering path bends as well as inside the quick phase, and a slow phase
// cut short where its path bends is measured with the bend's slope.
void widenSlowPhases(const std::vector<PupilSample>& samples, const LineSegment& before,
                     const LineSegment& after, cv::Point2d jump, int& lastSlow, int& nextSlow) {
    const double near = cv::norm(jump) / 8;
    auto onLine = [&](int i, const LineSegment& line) {
        return samples[std::size_t(i)].found &&
               cv::norm(samples[std::size_t(i)].centre - line.at(i)) < near;
    };
    while (lastSlow + 1 < nextSlow && onLine(lastSlow + 1, before)) ++lastSlow;
    while (nextSlow - 1 > lastSlow && onLine(nextSlow - 1, after)) --nextSlow;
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

std::string nystagmusKindName(NystagmusKind k) {
    switch (k) {
        case NystagmusKind::Jerk:
            return "jerk";
        case NystagmusKind::Pendular:
            return "pendular";
        case NystagmusKind::None:
            break;
    }
    return "none";
}

std::string slowPhaseShapeName(SlowPhaseShape s) {
    switch (s) {
        case SlowPhaseShape::Linear:
            return "linear";
        case SlowPhaseShape::Increasing:
            return "increasing velocity";
        case SlowPhaseShape::Decreasing:
            return "decreasing velocity";
        case SlowPhaseShape::Unknown:
            break;
    }
    return "unknown";
}

NystagmusAnalysis analyseNystagmus(const EyeTrace& trace) {
    NystagmusAnalysis out;
    const int n = int(trace.samples.size());
    if (n == 0 || !(trace.fps > 0)) return out;
    const auto& samples = trace.samples;
    out.velocity = shownVelocity(trace);
    PiecewiseFit fit = fitPiecewiseLines(samples, trace.fps);
    dropQuickSegments(fit.segments, trace.fps);
    const auto& seg = fit.segments;
    const double noise = fit.noise;
    out.noise = noise;

    std::vector<Candidate> candidates;
    const double maxBridge = kMaxBridgeSeconds * trace.fps;
    for (int k = 0; k + 1 < int(seg.size()); ++k) {
        if (seg[k + 1].firstFrame - seg[k].lastFrame > maxBridge) continue;
        cv::Point2d apart;
        if (apartWhereTheyMeet(seg[k], seg[k + 1], noise, apart) < kMinApartScore) continue;
        const Candidate c = jumpAgainstContext(seg, k, noise, trace.fps);
        if (c.score < kMinJumpScore || cv::norm(c.jump) < kMinJump) continue;
        const cv::Point2d way = seg[k].velocity + seg[k + 1].velocity;
        if (cosine(c.jump, way) > kMaxJumpCosine || cosine(apart, way) > kMaxJumpCosine) continue;
        candidates.push_back(c);
    }

    // Each candidate is judged between the slow phases that reach to its
    // neighbours.
    const int maxSlowFrames = int(kMaxSlowPhaseSeconds * trace.fps);
    std::vector<Candidate> judged;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const int cut = candidates[i].segment;
        const int first = i > 0 ? candidates[i - 1].segment + 1 : 0;
        const int last =
            i + 1 < candidates.size() ? candidates[i + 1].segment : int(seg.size()) - 1;
        Drift before, after;
        if (driftOver(seg, first, cut, noise, maxSlowFrames, true, before) &&
            driftOver(seg, cut + 1, last, noise, maxSlowFrames, false, after) &&
            readsAsQuickPhase(candidates[i], before, after, noise)) {
            judged.push_back(candidates[i]);
        }
    }
    std::vector<Candidate> beats;
    const double train = kTrainSeconds * trace.fps;
    std::vector<double> near;
    for (std::size_t i = 0; i < judged.size(); ++i) {
        const int at = seg[judged[i].segment].lastFrame;
        bool company = false;
        near.clear();
        for (std::size_t j = 0; j < judged.size(); ++j) {
            if (std::abs(seg[judged[j].segment].lastFrame - at) > train) continue;
            near.push_back(cv::norm(judged[j].jump));
            company |= j != i && cosine(judged[i].jump, judged[j].jump) >= kTrainCosine;
        }
        if (company && cv::norm(judged[i].jump) >= kMinJumpShare * medianInPlace(near)) {
            beats.push_back(judged[i]);
        }
    }

    // A few beats on a path that is a sinusoid with many cycles are the
    // bends of a pendular nystagmus, not quick phases.
    if (!beats.empty()) {
        const auto wave = strongestOscillation(samples, trace.fps, 0, n);
        if (wave && looksPendular(*wave, noise) &&
            double(beats.size()) < kMaxPendularBeatsPerCycle * wave->frequency * n / trace.fps) {
            beats.clear();
        }
    }

    // Where each beat's slow phases end and start: the cut's own lines, and
    // the frames left out at the cut that still lie on one of them.
    std::vector<std::pair<int, int>> slowEnds;  // last frame before, first after
    for (const Candidate& c : beats) {
        int lastSlow = seg[c.segment].lastFrame, nextSlow = seg[c.segment + 1].firstFrame;
        widenSlowPhases(samples, seg[c.segment], seg[c.segment + 1], c.jump, lastSlow, nextSlow);
        slowEnds.push_back({lastSlow, nextSlow});
        QuickPhase q;
        q.firstFrame = nextSlow - lastSlow > 1 ? lastSlow + 1 : nextSlow;
        q.lastFrame = nextSlow - lastSlow > 1 ? nextSlow - 1 : nextSlow;
        q.jump = c.jump;
        for (int i = lastSlow + 1; i < nextSlow; ++i) q.hiddenInLostFrames |= !samples[i].found;
        out.quickPhases.push_back(q);
    }

    // Slow phases between two beats the same way (a nystagmus that turns
    // round has no slow phase at the turn).
    for (std::size_t i = 0; i + 1 < beats.size(); ++i) {
        if (cosine(beats[i].jump, beats[i + 1].jump) <= 0) continue;
        const int first = beats[i].segment + 1, last = beats[i + 1].segment;
        const int from = slowEnds[i].second, to = slowEnds[i + 1].first;
        // A beat missed inside the slow phase jumps about as far as the
        // beats around it; the bends of a wavering path are far smaller.
        const double minJump =
            std::max(kMinJump, kMinJumpShare *
                                   std::min(cv::norm(beats[i].jump), cv::norm(beats[i + 1].jump)));
        SlowPhase slow;
        if (to - from > maxSlowFrames ||
            !measureSlowPhase(samples, seg, first, last, from, to, noise, minJump, slow)) {
            continue;
        }
        slow.velocity *= trace.fps;
        slow.startVelocity *= trace.fps;
        slow.endVelocity *= trace.fps;
        out.slowPhases.push_back(slow);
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
        s.kind = NystagmusKind::Jerk;
        if (std::abs(summedJump.x) >= std::abs(summedJump.y)) {
            s.direction = summedJump.x > 0 ? BeatDirection::Right : BeatDirection::Left;
        } else {
            s.direction = summedJump.y < 0 ? BeatDirection::Up : BeatDirection::Down;
        }
    }

    std::vector<const SlowPhase*> slow;
    cv::Point2d sum;
    for (const auto& p : analysis.slowPhases) {
        const int middle = (p.firstFrame + p.lastFrame) / 2;
        if (middle < s.fromFrame || middle >= s.toFrame) continue;
        slow.push_back(&p);
        sum += p.velocity;
    }
    s.slowPhasesMeasured = int(slow.size());
    if (!slow.empty()) {
        const cv::Point2d mean = sum / double(slow.size());
        s.slowPhaseHorizontal = mean.x;
        s.slowPhaseVertical = -mean.y;
        // Speeds along the slow phases' mean direction.
        const cv::Point2d u = cv::norm(mean) > 0 ? mean / cv::norm(mean) : cv::Point2d(1, 0);
        double starts = 0, ends = 0;
        int shaped = 0;
        double st = 0, sv = 0, stt = 0, stv = 0;
        for (const SlowPhase* p : slow) {
            const double t = (p->firstFrame + p->lastFrame) / 2.0;
            const double v = p->velocity.dot(u);
            st += t;
            sv += v;
            stt += t * t;
            stv += t * v;
            if (p->startVelocity != p->velocity || p->endVelocity != p->velocity) {
                starts += p->startVelocity.dot(u);
                ends += p->endVelocity.dot(u);
                ++shaped;
            }
        }
        const double m = double(slow.size());
        const double spread = stt - st * st / m;
        const double slope = m >= 3 && spread > 0 ? (stv - st * sv / m) / spread : 0;
        const double meanT = st / m, meanV = sv / m;
        const double t0 = (slow.front()->firstFrame + slow.front()->lastFrame) / 2.0;
        const double t1 = (slow.back()->firstFrame + slow.back()->lastFrame) / 2.0;
        s.slowPhaseSpeedFirst = meanV + slope * (t0 - meanT);
        s.slowPhaseSpeedLast = meanV + slope * (t1 - meanT);
        if (shaped >= 3 && starts > 0 && ends > 0) {
            s.slowPhaseSpeedRatio = ends / starts;
            s.shape = s.slowPhaseSpeedRatio > kShapeRatio       ? SlowPhaseShape::Increasing
                      : s.slowPhaseSpeedRatio < 1 / kShapeRatio ? SlowPhaseShape::Decreasing
                                                                : SlowPhaseShape::Linear;
        } else if (shaped >= 3) {
            // One end standing still or moving back: the speed changes
            // through the slow phase by far more than any ratio says.
            s.shape = ends > starts ? SlowPhaseShape::Increasing : SlowPhaseShape::Decreasing;
        }
    }

    if (s.kind == NystagmusKind::None) {
        const auto wave = strongestOscillation(trace.samples, trace.fps, s.fromFrame, s.toFrame);
        if (wave && looksPendular(*wave, analysis.noise)) {
            s.kind = NystagmusKind::Pendular;
            s.pendularFrequency = wave->frequency;
            s.pendularAmplitude = wave->amplitude;
        }
    }
    return s;
}

}  // namespace tarvix
