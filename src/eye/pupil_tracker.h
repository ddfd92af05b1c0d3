#pragma once
#include <opencv2/core.hpp>
#include <vector>

namespace tarvix {

// Where the pupil is in one frame. A frame in which no pupil can be measured
// with confidence (closed lids, the eye out of the picture, a blurred or dark
// frame) is `found == false` and carries no position at all: a lost frame is
// never guessed from its neighbours here.
struct PupilSample {
    bool found = false;
    cv::Point2d centre;     // picture pixels, sub-pixel, (0, 0) = top-left pixel's centre
    double radius = 0;      // mean of the fitted ellipse's half axes, pixels
    double confidence = 0;  // 0..1: share of the rim that fits, contrast, fit error
};

// Finds the dark pupil of an infrared eye picture.
//
// 1. A coarse search on a picture shrunk to about 160 pixels wide: the dark
//    blobs under a level between the darkest pixels and the median; the
//    roundest blob of a pupil's size wins. Square or ragged dark shapes (the
//    overlay's head figure, the frame code, lashes) are not round.
// 2. The rim at full resolution: rays from the coarse centre, each finding
//    where the brightness crosses halfway between pupil and iris, with sub-
//    pixel interpolation. A ray that runs into the corneal reflection (far
//    brighter than the iris) is dropped, so the glint never dents the rim.
// 3. An ellipse through the rim points; points far off it are dropped and it
//    is fitted again; the whole is repeated once from the better centre.
// A rim with too few points, too little contrast, a poor fit or an implausible
// shape makes the frame lost.
class PupilTracker {
  public:
    struct Settings {
        int rays = 48;
        double minContrast = 15;       // grey levels between pupil and iris
        double minRimShare = 0.6;      // of the rays that must find a fitting rim
        double maxFitError = 1.5;      // pixels, RMS of the rim about the ellipse
        double minAxisRatio = 0.55;    // an eye seen obliquely, not a slit
        double minRadiusShare = 0.01;  // of the picture width
        double maxRadiusShare = 0.25;
    };

    PupilTracker() = default;
    explicit PupilTracker(Settings settings) : settings_(settings) {}

    // `frame`: 8-bit grey or BGR.
    PupilSample track(const cv::Mat& frame);

  private:
    struct Rim {
        std::vector<cv::Point2f> points;
        int raysCast = 0;
    };
    bool coarse(const cv::Mat& grey, cv::Point2d& centre, double& radius);
    Rim castRays(const cv::Mat& grey, cv::Point2d centre, double radius, double mid,
                 double glint) const;

    Settings settings_;
    cv::Mat grey_, small_, dark_, labels_, stats_, centroids_;
};

}  // namespace tarvix
