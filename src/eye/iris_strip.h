#pragma once
#include <opencv2/core.hpp>
#include <optional>

namespace tarvix {

// Where the iris is sampled: rings between the pupil's rim and the limbus,
// in pixels from the pupil's centre. Fixed for a recording (from its first
// found pupil), so that every frame's strip holds the same part of the iris
// whatever the pupil does: a wider pupil hides the inner rings, which are
// then masked as too dark.
struct IrisRings {
    double inner = 0;
    double outer = 0;
};

// The rings of an eye whose pupil is at `centre` with `pupilRadius`: from
// just outside the pupil's rim to just inside the limbus, found as the
// strongest step from dark iris to light sclera on the iris's left and right
// (the lids cover its top and bottom). Nothing when the iris is too small or
// out of the picture.
std::optional<IrisRings> findIrisRings(const cv::Mat& frame, cv::Point2d centre,
                                       double pupilRadius);

// The iris unwrapped around the pupil's centre: `kRings` rows from inner to
// outer, `kBins` columns of one degree each, angle 0 along the picture's x
// axis and growing towards its y axis (clockwise as the camera sees it).
// Each ring's pattern is high-passed along the angle (the camera's uneven
// light is not the eye's) and scaled to unit variance. `weight` is 1 where
// the iris is seen and 0 where the upper lid, lashes, reflections, the pupil
// or the picture's edge are: samples far lighter or darker than the ring's
// iris, and whole cells of the strip whose mean is not an iris's.
struct IrisStrip {
    static constexpr int kBins = 360;
    static constexpr int kRings = 12;
    cv::Mat values;        // CV_32F, kRings x kBins
    cv::Mat weight;        // CV_32F, kRings x kBins, 0 or 1
    double seenShare = 0;  // of the strip's samples with weight 1
};

// `frame`: 8-bit grey or BGR. `work` is scratch kept between frames.
IrisStrip unwrapIris(const cv::Mat& frame, cv::Point2d centre, const IrisRings& rings,
                     cv::Mat& work);

}  // namespace tarvix
