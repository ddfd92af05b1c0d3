#pragma once
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

namespace tarvix {

// A slow phase's velocity as its path gives it (pixels per frame): the mean
// over the slow phase, and the velocity at its start and at its end.
struct SlowPhaseVelocity {
    cv::Point2d mean;
    cv::Point2d start;
    cv::Point2d end;
};

// Fits positions `p` at frames `t` (ascending) with a velocity that grows or
// decays exponentially through the slow phase, v(t) = c e^(k t), common k
// for both axes (k = 0 is a straight line): the shape every jerk
// nystagmus's slow phase has, from the decaying one of a leaky gaze holder
// to the accelerating one of infantile nystagmus. The mean is the fitted
// path's advance over the slow phase divided by its duration, so a curved
// slow phase is measured along its curve, not by one line through it; the
// slow phase runs from `from` to `to` (frames, the found frames lie within).
// With fewer than `kMinShapeSamples` positions a straight line is fitted
// and all three velocities are its slope. Nothing with fewer than three
// positions.
inline constexpr int kMinShapeSamples = 5;
std::optional<SlowPhaseVelocity> fitSlowPhase(const std::vector<double>& t,
                                              const std::vector<cv::Point2d>& p, double from,
                                              double to);

}  // namespace tarvix
