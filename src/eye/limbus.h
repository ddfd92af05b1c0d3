#pragma once
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

#include "eye/pupil_tracker.h"

namespace tarvix {

// The visible iris's width across the picture, in pixels, in one frame:
// from the pupil's centre, a fan of rays within 12 degrees of the
// horizontal to each side, each looking for the strongest step from the
// darker iris to the light sclera beyond the pupil (the limbus), each
// side's distance the median of its rays. Horizontal, because the lids
// cover the top and bottom of the iris in most eyes; nothing when fewer
// than half the rays of a side find a clear step (a lid, lashes or a
// reflection over it, or the limbus out of the picture). `frame`: 8-bit grey
// or BGR.
std::optional<double> measureIrisWidth(const cv::Mat& frame, const PupilSample& pupil);

// One measured width and where the pupil was then.
struct IrisWidth {
    cv::Point2d pupilCentre;
    double width = 0;
};

// The iris's diameter from the widths measured through a recording: a
// horizontal turn foreshortens the iris's width by cos(angle), so each
// width is scaled back by the turn the eye model (eye_model.h) reads from
// the pupil's offset from its median place, found afresh with the diameter
// it gives; the median of the corrected widths. 0 with fewer than three
// widths.
double irisDiameterFromWidths(const std::vector<IrisWidth>& widths, cv::Point2d primary);

}  // namespace tarvix
