#pragma once
#include <opencv2/core.hpp>
#include <vector>

namespace tarvix {

// Bilinear brightness of an 8-bit grey picture that is a window of a larger
// one: positions are in the larger picture's pixels ((0, 0) = the top-left
// pixel's centre), `origin` is where the window's top-left pixel lies.
class GreySampler {
  public:
    GreySampler(const cv::Mat& window, cv::Point origin) : window_(window), origin_(origin) {}
    // False outside the window.
    bool at(cv::Point2d p, double& value) const;

  private:
    const cv::Mat& window_;
    cv::Point origin_;
};

// Median brightness on three rings between radii `from` and `to`.
double ringLevel(const GreySampler& grey, cv::Point2d centre, double from, double to);

struct RimSearch {
    cv::Point2d centre;  // a point inside the pupil
    double radius = 0;   // the pupil's expected radius
    double pupilLevel = 0;
    double irisLevel = 0;
    double glintLevel = 255;  // at least this bright is a reflection, not the iris
    double minContrast = 15;  // between the two sides of one rim point
    int rays = 64;
};

// Rim points of a dark pupil: rays from a point inside it, each stopping
// where the brightness first rises past halfway between pupil and iris, then
// placed with sub-pixel precision at halfway between the brightness just
// inside and just outside that point, so uneven light around the pupil does
// not shift it. A ray that meets a reflection at the rim gives no point (the
// reflection's edge is not the pupil's); a reflection lying inside the pupil
// is stepped over. Points on a lid or on lashes are returned too, but a
// point where the edge runs straight (a lid's edge is nearly straight across
// a pupil, the rim bends with the pupil's radius) or crosses its ray at a
// slant (a lid's edge meets the side rays so) is marked doubtful, so that it
// cannot vote for an ellipse: seen from inside the pupil, a lid's edge is
// near and takes many rays, enough to outvote the rim for a wrong ellipse.
struct Rim {
    std::vector<cv::Point2d> points;
    std::vector<double> angles;  // of each point's ray, radians
    std::vector<bool> doubtful;
    int rays = 0;
    int raysIntoGlint = 0;  // rays that could not see the rim for a reflection
};
// `grey` is smoothed enough that noise does not stop a ray early; `fine`
// (the same window, smoothed less) places each point: the smoothing spreads
// the iris's texture into the rim, and a texture that is darker or lighter
// right at the rim than a few pixels out then moves the point.
Rim findRim(const GreySampler& grey, const GreySampler& fine, const RimSearch& search);

}  // namespace tarvix
