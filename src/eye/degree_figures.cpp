#include "eye/degree_figures.h"

#include <algorithm>
#include <cmath>

namespace tarvix {
namespace {

// A rate of turn (+ right, + up) in the picture's sense (y down).
cv::Point2d pictureSense(cv::Point2d rate) {
    return {rate.x, -rate.y};
}

// Where the eye was over frames [first, last]: the mean of the found ones
// (the mapping's primary position when none is).
cv::Point2d meanCentre(const EyeTrace& trace, int first, int last, const DegreeMapping& mapping) {
    cv::Point2d sum;
    int n = 0;
    const int count = int(trace.samples.size());
    for (int i = std::max(0, first); i <= last && i < count; ++i) {
        if (!trace.samples[i].found) continue;
        sum += trace.samples[i].centre;
        ++n;
    }
    return n > 0 ? sum / double(n) : mapping.primary;
}

}  // namespace

NystagmusAnalysis analysisInDegrees(const EyeTrace& trace, const NystagmusAnalysis& analysis,
                                    const DegreeMapping& mapping) {
    NystagmusAnalysis out = analysis;
    for (std::size_t i = 0; i < out.velocity.size(); ++i) {
        cv::Point2d& v = out.velocity[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || i >= trace.samples.size() ||
            !trace.samples[i].found) {
            continue;
        }
        v = pictureSense(mapping.rotationRate(trace.samples[i].centre, v));
    }
    for (SlowPhase& p : out.slowPhases) {
        const cv::Point2d at = meanCentre(trace, p.firstFrame, p.lastFrame, mapping);
        p.velocity = pictureSense(mapping.rotationRate(at, p.velocity));
        p.startVelocity = pictureSense(mapping.rotationRate(at, p.startVelocity));
        p.endVelocity = pictureSense(mapping.rotationRate(at, p.endVelocity));
    }
    for (QuickPhase& q : out.quickPhases) {
        const cv::Point2d at = meanCentre(trace, q.firstFrame, q.lastFrame, mapping);
        q.jump = pictureSense(mapping.rotationRate(at, q.jump));
    }
    return out;
}

NystagmusSummary summariseInDegrees(const EyeTrace& trace, const NystagmusAnalysis& inDegrees,
                                    const DegreeMapping& mapping, int fromFrame, int toFrame) {
    // Every figure the summary takes from the analysis is linear in its
    // velocities, so the degree analysis gives degree figures; only the
    // pendular amplitude comes from the positions themselves.
    NystagmusSummary s = summariseNystagmus(trace, inDegrees, fromFrame, toFrame);
    if (s.kind == NystagmusKind::Pendular) {
        const cv::Point2d at = meanCentre(trace, s.fromFrame, s.toFrame - 1, mapping);
        const cv::Point2d slope = mapping.rotationRate(at, {1, 1});
        s.pendularAmplitude *= std::sqrt(std::abs(slope.x * slope.y));
    }
    return s;
}

}  // namespace tarvix
