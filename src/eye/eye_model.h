#pragma once
#include <opencv2/core.hpp>
#include <optional>

#include "eye/eye_trace.h"

namespace tarvix {

// A standard adult eye: the visible iris (the limbus, "white to white")
// about 11.7 mm across, and the pupil as seen through the cornea about
// 10.5 mm in front of the eye's centre of rotation.
constexpr double kIrisDiameterMm = 11.7;
constexpr double kRotationRadiusMm = 10.5;

// From the pupil's place in the picture to the eye's rotation in degrees.
// The pupil turns on a sphere about the centre of rotation, so it lies
// R cos(v) sin(h) across and R sin(v) up from where it is when the eye looks
// straight ahead (h horizontal about a vertical axis first, then v: Fick's
// order, as most video eye trackers). R may differ between the axes (a
// calibration measures each, the camera may look up at the eye); it is in
// pixels of the picture.
struct DegreeMapping {
    cv::Point2d primary;  // the pupil's centre when looking straight ahead, pixels
    cv::Point2d radius;   // R across (x) and up (y), pixels

    bool valid() const;
    // (horizontal + right, vertical + up), degrees. A point beyond the
    // sphere reads as the turn to its rim.
    cv::Point2d rotation(cv::Point2d centre) const;
    // The rate of turn (degrees per second, + right, + up) of a pupil at
    // `centre` moving at `velocity` (pixels per second, x right, y down):
    // the mapping's local slope, so a movement far out counts for more
    // degrees than the same pixels near the middle.
    cv::Point2d rotationRate(cv::Point2d centre, cv::Point2d velocity) const;
    // Degrees per pixel near straight ahead, each axis.
    cv::Point2d degreesPerPixel() const;
};

// The model's mapping of an iris `irisDiameterPx` across, straight ahead
// at `primary`: R = kRotationRadiusMm / kIrisDiameterMm * diameter on both
// axes.
DegreeMapping modelMapping(double irisDiameterPx, cv::Point2d primary);

// The median place of the pupil over the trace's found frames: the eye
// model's straight ahead. Nothing without a found frame.
std::optional<cv::Point2d> medianPupilCentre(const EyeTrace& trace);

// The eye model of a traced recording: its iris diameter and straight
// ahead at the pupil's median place; nothing when the iris was not measured,
// no pupil found, or the iris is no iris of that pupil (under 1.25 or over 8
// times its median diameter): "no scale" rather than degrees off by the
// ratio of a wrong width.
std::optional<DegreeMapping> modelMapping(const EyeTrace& trace);

}  // namespace tarvix
