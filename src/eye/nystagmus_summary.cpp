#include <algorithm>
#include <cmath>

#include "eye/numeric.h"
#include "eye/nystagmus.h"
#include "eye/oscillation.h"

namespace tarvix {
namespace {

// A speed change of more than a quarter from a slow phase's start to its
// end names its shape.
constexpr double kShapeRatio = 1.25;
// The shape needs this many slow phases whose start and end were measured.
constexpr int kMinShapedSlowPhases = 3;

double middleOf(const SlowPhase& p) {
    return (p.firstFrame + p.lastFrame) / 2.0;
}

// The beats that start in the stretch, and the way their summed jump runs.
void countBeats(const NystagmusAnalysis& analysis, NystagmusSummary& s) {
    cv::Point2d summedJump;
    for (const auto& q : analysis.quickPhases) {
        if (q.firstFrame < s.fromFrame || q.firstFrame >= s.toFrame) continue;
        ++s.beats;
        summedJump += q.jump;
    }
    s.beatsPerSecond = s.seconds > 0 ? s.beats / s.seconds : 0;
    if (s.beats < 2) return;
    s.kind = NystagmusKind::Jerk;
    if (std::abs(summedJump.x) >= std::abs(summedJump.y)) {
        s.direction = summedJump.x > 0 ? BeatDirection::Right : BeatDirection::Left;
    } else {
        s.direction = summedJump.y < 0 ? BeatDirection::Up : BeatDirection::Down;
    }
}

// The slow phases' speed trend over the stretch: a straight line through
// their speeds (along `u`) at their middles, read at the first and last.
void speedTrend(const std::vector<const SlowPhase*>& slow, cv::Point2d u, NystagmusSummary& s) {
    double st = 0, sv = 0, stt = 0, stv = 0;
    for (const SlowPhase* p : slow) {
        const double t = middleOf(*p);
        const double v = p->velocity.dot(u);
        st += t;
        sv += v;
        stt += t * t;
        stv += t * v;
    }
    const double m = double(slow.size());
    const double spread = stt - st * st / m;
    const double slope = m >= 3 && spread > 0 ? (stv - st * sv / m) / spread : 0;
    const double meanT = st / m, meanV = sv / m;
    s.slowPhaseSpeedFirst = meanV + slope * (middleOf(*slow.front()) - meanT);
    s.slowPhaseSpeedLast = meanV + slope * (middleOf(*slow.back()) - meanT);
}

// The slow phases' shape: the median over them of the growth of the speed
// (along `u`) from start to end, taken on a log scale so that speeding up
// three times and slowing to a third weigh alike, and one slow phase far
// off does not move it. A slow phase whose speed turns round or stands
// still at one end has no growth to pool; when such slow phases outweigh
// the others, the shape is named from which end is faster on the whole.
void slowPhaseShape(const std::vector<const SlowPhase*>& slow, cv::Point2d u, NystagmusSummary& s) {
    std::vector<double> growth;
    double starts = 0, ends = 0;
    int shaped = 0;
    for (const SlowPhase* p : slow) {
        if (p->startVelocity == p->velocity && p->endVelocity == p->velocity) continue;
        const double start = p->startVelocity.dot(u), end = p->endVelocity.dot(u);
        starts += start;
        ends += end;
        ++shaped;
        if (start > 0 && end > 0) growth.push_back(std::log(end / start));
    }
    if (shaped < kMinShapedSlowPhases) return;
    if (2 * growth.size() > std::size_t(shaped)) {
        s.slowPhaseSpeedRatio = std::exp(medianInPlace(growth));
        s.shape = s.slowPhaseSpeedRatio > kShapeRatio       ? SlowPhaseShape::Increasing
                  : s.slowPhaseSpeedRatio < 1 / kShapeRatio ? SlowPhaseShape::Decreasing
                                                            : SlowPhaseShape::Linear;
    } else {
        s.shape = ends > starts ? SlowPhaseShape::Increasing : SlowPhaseShape::Decreasing;
    }
}

// The slow phases whose middle lies in the stretch: their mean velocity,
// speed trend and shape.
void measureSlowPhases(const NystagmusAnalysis& analysis, NystagmusSummary& s) {
    std::vector<const SlowPhase*> slow;
    cv::Point2d sum;
    for (const auto& p : analysis.slowPhases) {
        const double middle = std::floor(middleOf(p));
        if (middle < s.fromFrame || middle >= s.toFrame) continue;
        slow.push_back(&p);
        sum += p.velocity;
    }
    s.slowPhasesMeasured = int(slow.size());
    if (slow.empty()) return;
    const cv::Point2d mean = sum / double(slow.size());
    s.slowPhaseHorizontal = mean.x;
    s.slowPhaseVertical = -mean.y;
    // Speeds along the slow phases' mean direction.
    const cv::Point2d u = cv::norm(mean) > 0 ? mean / cv::norm(mean) : cv::Point2d(1, 0);
    speedTrend(slow, u, s);
    slowPhaseShape(slow, u, s);
}

}  // namespace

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
    countBeats(analysis, s);
    measureSlowPhases(analysis, s);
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
