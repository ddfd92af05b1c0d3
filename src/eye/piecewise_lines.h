#pragma once
#include <opencv2/core.hpp>
#include <vector>

#include "eye/pupil_tracker.h"

namespace tarvix {

// A straight stretch of the pupil's path: the least-squares line through the
// found frames [firstFrame, lastFrame] (positions in picture pixels, time in
// frames, so the velocity is in pixels per frame).
struct LineSegment {
    int firstFrame = 0;
    int lastFrame = 0;
    int samples = 0;       // found frames fitted
    double meanFrame = 0;  // mean frame number of the fitted frames
    double spread = 0;     // sum of (frame - meanFrame)^2 over them
    cv::Point2d meanPosition;
    cv::Point2d velocity;
    double residual = 0;  // sum of squared distances from the line, pixels^2

    cv::Point2d at(double frame) const { return meanPosition + velocity * (frame - meanFrame); }
};

// The tracker's frame-to-frame noise (pixels, per axis), estimated from the
// second differences of three consecutive found frames: they cancel any
// straight motion, and the lower quartile ignores the few that hold a quick
// phase or a bend.
double positionNoise(const std::vector<PupilSample>& samples);

// The found frames cut into straight segments: the cut that costs least,
// where a segment costs its squared residuals plus a fixed price, and a
// found frame left out between two segments (one caught inside a quick
// phase) costs a smaller price. Prices are in units of the noise squared,
// so the cut follows the movement rather than the noise. A segment holds at
// least three found frames and spans at most a few seconds; it may span
// lost frames. `noise` is the tracker's noise per axis as the cut's
// residuals show it.
struct PiecewiseFit {
    std::vector<LineSegment> segments;
    double noise = 0;
};
PiecewiseFit fitPiecewiseLines(const std::vector<PupilSample>& samples, double fps);

// The least-squares line through the found frames of [first, last]; false
// with fewer than `minSamples` of them.
bool fitLine(const std::vector<PupilSample>& samples, int first, int last, LineSegment& out,
             int minSamples = 3);

}  // namespace tarvix
