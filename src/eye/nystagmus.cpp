#include "eye/nystagmus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "eye/numeric.h"
#include "eye/oscillation.h"
#include "eye/piecewise_lines.h"
#include "eye/slow_phase_fit.h"
#include "eye/velocity_beats.h"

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
// - it is at least `minJump` far (kMinBeatJump pixels for the pupil's path);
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
// Beats outnumbered this many times by larger ones the other way near them
// are none.
constexpr double kMaxAgainstTheTrain = 3;
// Two quick phases come no closer than this.
constexpr double kMinBeatGapSeconds = 0.06;
// A beat is looked for across at most this long a loss (a blink), and a
// slow phase measured over at most this long a stretch.
constexpr double kMaxBridgeSeconds = 1.0;
constexpr double kMaxSlowPhaseSeconds = 3;
// A segment of at most this long between two slow phases, not running with
// them and faster than either, is part of a quick phase (a pendular path's
// turn is as fast as the rest of it).
constexpr double kMaxQuickSegmentSeconds = 0.1;
constexpr double kQuickSegmentSpeedRatio = 1.5;
// Fewer beats than this share of such a sinusoid's cycles are its bends.
constexpr double kMaxPendularBeatsPerCycle = 0.25;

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

// A slow phase measured over frames [from, to]: every found frame (frames
// the cut left out between its segments too: a wavering path, as a shaking
// camera gives, is cut into short lines with frames left between them, and
// measuring only some of its frames bends the slope), each moved back by
// the jumps at the cuts of the segments within it that read as a beat not
// taken as one (a jump against the drift of at least `minJump` pixels),
// which would otherwise flatten the slope. Pixels per frame.
bool measureSlowPhase(const std::vector<PupilSample>& samples, const std::vector<LineSegment>& seg,
                      int from, int to, double noise, double minJump, SlowPhase& out) {
    const auto inside = [&](const LineSegment& s) {
        return s.lastFrame >= from && s.firstFrame <= to;
    };
    int first = 0;
    while (first < int(seg.size()) && !inside(seg[first])) ++first;
    int last = first;
    while (last + 1 < int(seg.size()) && inside(seg[last + 1])) ++last;
    cv::Point2d weighted;
    double spread = 0;
    for (int k = first; k <= last && k < int(seg.size()); ++k) {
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
    // The slow phase runs from halfway between the quick phase before it
    // and its first frame to halfway between its last frame and the next.
    const auto fit = fitSlowPhase(t, p, from - 0.5, to + 0.5);
    if (!fit) return false;
    out.firstFrame = from;
    out.lastFrame = to;
    out.velocity = fit->mean;
    out.startVelocity = fit->start;
    out.endVelocity = fit->end;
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

// The cuts whose lines do not meet and whose jump stands out of the noise
// against the drift around them, running against the lines either side.
std::vector<Candidate> cutsThatJump(const std::vector<LineSegment>& seg, double noise, double fps,
                                    double minJump) {
    std::vector<Candidate> candidates;
    const double maxBridge = kMaxBridgeSeconds * fps;
    for (int k = 0; k + 1 < int(seg.size()); ++k) {
        if (seg[k + 1].firstFrame - seg[k].lastFrame > maxBridge) continue;
        cv::Point2d apart;
        if (apartWhereTheyMeet(seg[k], seg[k + 1], noise, apart) < kMinApartScore) continue;
        const Candidate c = jumpAgainstContext(seg, k, noise, fps);
        if (c.score < kMinJumpScore || cv::norm(c.jump) < minJump) continue;
        const cv::Point2d way = seg[k].velocity + seg[k + 1].velocity;
        if (cosine(c.jump, way) > kMaxJumpCosine || cosine(apart, way) > kMaxJumpCosine) continue;
        candidates.push_back(c);
    }
    return candidates;
}

// Each candidate judged between the slow phases that reach to its neighbours.
std::vector<Candidate> cutsBetweenSlowPhases(const std::vector<LineSegment>& seg,
                                             const std::vector<Candidate>& candidates, double noise,
                                             double fps) {
    const int maxSlowFrames = int(kMaxSlowPhaseSeconds * fps);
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
    return judged;
}

// The judged cuts with another the same way near and not far smaller than
// the median of those near.
std::vector<Candidate> cutsInATrain(const std::vector<LineSegment>& seg,
                                    const std::vector<Candidate>& judged, double fps) {
    std::vector<Candidate> beats;
    const double train = kTrainSeconds * fps;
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
    return beats;
}

// Cuts against a train of larger beats the other way, outnumbered by them,
// are the fast ends of slow phases that speed up, read against the slight
// drift of the still moments between them (the foveation of an infantile
// nystagmus): a nystagmus that turns round has as many beats either way
// near the turn.
std::vector<Candidate> cutsNotAgainstTheTrain(const std::vector<LineSegment>& seg,
                                              const std::vector<Candidate>& beats, double fps) {
    std::vector<Candidate> kept;
    const double train = kTrainSeconds * fps;
    std::vector<double> against;
    for (const Candidate& c : beats) {
        const int at = seg[c.segment].lastFrame;
        int with = 0;
        against.clear();
        for (const Candidate& o : beats) {
            if (std::abs(seg[o.segment].lastFrame - at) > train) continue;
            const double cos = cosine(c.jump, o.jump);
            if (cos >= kTrainCosine) ++with;
            if (cos <= -kTrainCosine) against.push_back(cv::norm(o.jump));
        }
        const bool outnumbered = double(against.size()) >= kMaxAgainstTheTrain * with;
        if (!outnumbered || cv::norm(c.jump) >= medianInPlace(against)) kept.push_back(c);
    }
    return kept;
}

// A few beats on a path that is a sinusoid with many cycles are the bends
// of a pendular nystagmus, not quick phases.
bool areBendsOfAPendularSwing(const EyeTrace& trace, std::size_t beats, double noise) {
    if (beats == 0) return false;
    const int n = int(trace.samples.size());
    const auto wave = strongestOscillation(trace.samples, trace.fps, 0, n);
    return wave && looksPendular(*wave, noise) &&
           double(beats) < kMaxPendularBeatsPerCycle * wave->frequency * n / trace.fps;
}

// Where each beat's slow phases end and start: the cut's own lines, and the
// frames left out at the cut that still lie on one of them.
std::vector<FoundBeat> beatsAtCuts(const std::vector<PupilSample>& samples,
                                   const std::vector<LineSegment>& seg,
                                   const std::vector<Candidate>& cuts) {
    std::vector<FoundBeat> beats;
    for (const Candidate& c : cuts) {
        FoundBeat b;
        b.lastSlow = seg[c.segment].lastFrame;
        b.nextSlow = seg[c.segment + 1].firstFrame;
        widenSlowPhases(samples, seg[c.segment], seg[c.segment + 1], c.jump, b.lastSlow,
                        b.nextSlow);
        const bool between = b.nextSlow - b.lastSlow > 1;
        b.quick.firstFrame = between ? b.lastSlow + 1 : b.nextSlow;
        b.quick.lastFrame = between ? b.nextSlow - 1 : b.nextSlow;
        b.quick.jump = c.jump;
        for (int i = b.lastSlow + 1; i < b.nextSlow; ++i)
            b.quick.hiddenInLostFrames |= !samples[i].found;
        beats.push_back(b);
    }
    return beats;
}

// Two beats the same way closer than a quick phase can follow another are
// one quick phase the lines cut in two (a high frame rate shows its
// overshoot): they are merged.
void mergeCloseBeats(std::vector<FoundBeat>& beats, double fps) {
    const int margin = int(std::lround(kMinBeatGapSeconds * fps));
    std::vector<FoundBeat> merged;
    for (const FoundBeat& b : beats) {
        if (!merged.empty() && b.lastSlow - merged.back().nextSlow < margin &&
            cosine(b.quick.jump, merged.back().quick.jump) >= kTrainCosine) {
            FoundBeat& m = merged.back();
            m.nextSlow = b.nextSlow;
            m.quick.lastFrame = b.quick.lastFrame;
            m.quick.jump += b.quick.jump;
            m.quick.hiddenInLostFrames |= b.quick.hiddenInLostFrames;
            continue;
        }
        merged.push_back(b);
    }
    beats = std::move(merged);
}

// Slow phases between two beats the same way (a nystagmus that turns round
// has no slow phase at the turn), in pixels per second.
std::vector<SlowPhase> slowPhasesBetween(const std::vector<PupilSample>& samples,
                                         const std::vector<LineSegment>& seg,
                                         const std::vector<FoundBeat>& beats, double noise,
                                         double fps, double minBeat) {
    std::vector<SlowPhase> out;
    const int maxSlowFrames = int(kMaxSlowPhaseSeconds * fps);
    for (std::size_t i = 0; i + 1 < beats.size(); ++i) {
        const QuickPhase& a = beats[i].quick;
        const QuickPhase& b = beats[i + 1].quick;
        if (cosine(a.jump, b.jump) <= 0) continue;
        const int from = beats[i].nextSlow, to = beats[i + 1].lastSlow;
        // A beat missed inside the slow phase jumps about as far as the
        // beats around it; the bends of a wavering path are far smaller.
        const double minJump =
            std::max(minBeat, kMinJumpShare * std::min(cv::norm(a.jump), cv::norm(b.jump)));
        SlowPhase slow;
        if (to - from > maxSlowFrames ||
            !measureSlowPhase(samples, seg, from, to, noise, minJump, slow)) {
            continue;
        }
        slow.velocity *= fps;
        slow.startVelocity *= fps;
        slow.endVelocity *= fps;
        out.push_back(slow);
    }
    return out;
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

NystagmusAnalysis analyseNystagmus(const EyeTrace& trace, double minJump) {
    NystagmusAnalysis out;
    const int n = int(trace.samples.size());
    if (n == 0 || !(trace.fps > 0)) return out;
    const auto& samples = trace.samples;
    out.velocity = shownVelocity(trace);
    PiecewiseFit fit = fitPiecewiseLines(samples, trace.fps);
    dropQuickSegments(fit.segments, trace.fps);
    const auto& seg = fit.segments;
    out.noise = fit.noise;

    const auto candidates = cutsThatJump(seg, fit.noise, trace.fps, minJump);
    const auto judged = cutsBetweenSlowPhases(seg, candidates, fit.noise, trace.fps);
    auto kept = cutsNotAgainstTheTrain(seg, cutsInATrain(seg, judged, trace.fps), trace.fps);
    if (areBendsOfAPendularSwing(trace, kept.size(), fit.noise)) kept.clear();
    std::vector<FoundBeat> beats = beatsAtCuts(samples, seg, kept);
    mergeCloseBeats(beats, trace.fps);
    dropBeatsAgainstTheFastestSteps(samples, trace.fps, fit.noise, beats);
    addVelocityBeats(samples, trace.fps, fit.noise, minJump, beats);
    for (const FoundBeat& b : beats) out.quickPhases.push_back(b.quick);
    out.slowPhases = slowPhasesBetween(samples, seg, beats, fit.noise, trace.fps, minJump);
    return out;
}

}  // namespace tarvix
