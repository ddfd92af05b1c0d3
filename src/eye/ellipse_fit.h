#pragma once
#include <cmath>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

namespace tarvix {

// An ellipse by its centre, half axes and the direction of the first axis.
struct Ellipse {
    cv::Point2d centre;
    double a = 0;      // half axis along `angle`
    double b = 0;      // half axis across it
    double angle = 0;  // radians
    double meanRadius() const { return std::sqrt(a * b); }
    double axisRatio() const { return std::min(a, b) / std::max(a, b); }
};

// How far `p` lies outside (+) or inside (-) the ellipse, measured along the
// line from the centre through `p`. Exact for a circle and close for the
// mildly oblique pupils of an eye, and cheap enough to test every rim point
// of every trial fit.
double radialDistance(const Ellipse& e, cv::Point2d p);

// What an acceptable ellipse may look like: anything else is not a pupil.
struct EllipseLimits {
    double minRadius = 0;
    double maxRadius = 1e9;
    double minAxisRatio = 0;
};

struct EllipseFit {
    Ellipse ellipse;
    std::vector<bool> inlier;  // per point: within the tolerance of the ellipse
    int inliers = 0;
    double rms = 0;  // radial distance of the inliers, pixels
};

// An ellipse through the points that agree with each other, ignoring those
// that do not: trial ellipses through five random points (seeded, so the
// same points give the same answer), the one that most points lie within
// `tolerance` pixels of wins, and a least-squares fit through those points,
// weighted towards the geometric distance, refines it. A lid edge or a
// reflection on the rim is an arc of points no ellipse through the true rim
// explains, so they drop out rather than bend the fit. Nothing when no trial
// ellipse within `limits` gathers six points.
// Points marked in `mute` (when given, one flag per point) are never drawn
// for a trial and do not vote for one; they join the fit at the end when
// they lie on the chosen ellipse.
std::optional<EllipseFit> fitEllipseRobustly(const std::vector<cv::Point2d>& points,
                                             double tolerance, const EllipseLimits& limits,
                                             const std::vector<bool>& mute = {});

// The ellipse of a known shape (axis ratio b / a and the angle of the
// first axis) through the points marked in `use`, by least squares: only
// its centre and size are free. A rim seen over little more than half its
// length holds a free ellipse only loosely (its centre can slide along the
// hidden side while the ellipse stretches to match), while three unknowns
// stay firm. Nothing with fewer than four points or a degenerate result.
// With `meanRadius` given (> 0) the size is held too and only the centre
// fitted.
std::optional<Ellipse> fitEllipseOfShape(const std::vector<cv::Point2d>& points,
                                         const std::vector<bool>& use, double ratio, double angle,
                                         double meanRadius = 0);

// The ellipse of a known shape through the points that agree with each
// other, the way fitEllipseRobustly finds a free one: trial circles (in the
// shape's own coordinates) through three random points not in `mute`, the
// one that most points lie closely around wins, then fitEllipseOfShape
// through its points, drawn in to a few times their spread. A rim seen in
// part may hold a few points just off it (a lash that hangs onto the rim
// widens the dark by a pixel there): started from a free fit's points, those
// would stay in and pull the centre; a vote leaves them out. Nothing when no
// trial within `limits` gathers six points.
std::optional<EllipseFit> fitEllipseOfShapeRobustly(const std::vector<cv::Point2d>& points,
                                                    double tolerance, const EllipseLimits& limits,
                                                    double ratio, double angle,
                                                    const std::vector<bool>& mute = {});

}  // namespace tarvix
