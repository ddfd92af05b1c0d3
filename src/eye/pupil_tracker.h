#pragma once
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

#include "eye/ellipse_fit.h"
#include "eye/torsion_sample.h"

namespace tarvix {

// Where the pupil is in one frame. A frame in which no pupil can be measured
// with confidence (closed lids, a lid over the pupil's centre, the eye out of
// the picture, a blurred or dark frame) is `found == false` and carries no
// position at all: a lost frame is never guessed from its neighbours here.
struct PupilSample {
    bool found = false;
    cv::Point2d centre;     // picture pixels, sub-pixel, (0, 0) = top-left pixel's centre
    double radius = 0;      // geometric mean of the fitted ellipse's half axes, pixels
    double confidence = 0;  // 0..1: share of the rim that fits, contrast, fit error
    TorsionSample torsion;  // filled by the trace, not by the tracker
};

// Finds the dark pupil of an infrared eye picture, frame after frame.
//
// Where to look: the pupil of the frame before, when there was one, else
// (and whenever that fails) a search of the whole picture for the darkest
// discs: dark areas of a shrunk copy, each measured by the largest circle
// that fits inside it, so a pupil merged with lashes or notched by a
// reflection still counts by its round part, while lines and specks do not.
//
// What is measured: the rim (see findRim) seen from a point inside the
// pupil, an ellipse through the rim points that agree (see
// fitEllipseRobustly), then both again from the ellipse's centre. Points on
// a lid, on lashes or at a reflection fall out of the fit.
//
// What is believed: an ellipse of a pupil's size and shape, dark inside,
// with a clear step to the iris, that most of the rim visible to the rays
// supports all the way round but for one gap smaller than half the rim. A
// lid down to the pupil's centre leaves half the rim or less and a light
// centre, so the frame is lost; so are the overlay's figures, which are not
// ellipses with a dark middle and a rim on all sides.
class PupilTracker {
  public:
    struct Settings {
        int rays = 64;
        double minContrast = 10;      // grey levels between pupil and iris
        double minRimShare = 0.5;     // of the rays not hidden by a reflection
        double maxFitError = 1.0;     // pixels, RMS of the rim about the ellipse
        double minAxisRatio = 0.5;    // an eye seen obliquely, not a slit
        double minRadius = 7;         // pixels: a small pupil in a wide picture
        double maxRadiusShare = 0.4;  // of the picture's shorter side
    };

    PupilTracker() = default;
    explicit PupilTracker(Settings settings) : settings_(settings) {}

    // `frame`: 8-bit grey or BGR. Frames are expected in order: the pupil of
    // one is where the next is looked for first.
    PupilSample track(const cv::Mat& frame);
    // Forgets the last pupil (e.g. before another recording).
    void reset() {
        last_.reset();
        shape_.reset();
        recent_.reset();
    }

  private:
    struct Seed {
        cv::Point2d centre;
        double radius = 0;
    };
    struct Measurement {
        Ellipse ellipse;
        double confidence = 0;
        bool wholeRim = false;  // seen all round: its shape can be trusted
        bool partRim = false;   // a good part hidden: fitted with the shape last seen whole
    };
    // The pupil's shape as last seen whole: an eye turns, and the pupil's
    // outline with it, far more slowly than one frame.
    struct Shape {
        double ratio = 1;  // b / a
        double angle = 0;
        double radius = 0;  // mean, picture pixels (0: not known)
    };
    std::vector<Seed> candidates(const cv::Mat& grey);
    // Adds the discs of radius `smallest` to `largest` (picture pixels) found
    // on a copy shrunk `scale` times.
    void candidatesAt(const cv::Mat& grey, int scale, double smallest, double largest,
                      std::vector<Seed>& seeds);
    std::optional<Measurement> measure(const cv::Mat& grey, Seed seed);
    // The pupil inside `disc` when there is one (a dark iris found whole),
    // else `disc`.
    Measurement innerPupil(const cv::Mat& grey, const Measurement& disc);
    std::optional<Measurement> measureOnce(const cv::Mat& grey, Seed seed, bool final);
    // Whether a pupil found by a search has the size of the pupil of the last
    // few seconds (always, when there was none).
    bool fitsRecentPupil(const Ellipse& e) const;
    // The highest confidence a pupil found by a search can have: lower when
    // it is far from the recent pupil, or there is none to compare with and
    // a good part of its rim is hidden.
    double doubt(const Measurement& m) const;
    double maxRadius(const cv::Mat& grey) const {
        return settings_.maxRadiusShare * std::min(grey.cols, grey.rows);
    }

    Settings settings_;
    std::optional<Ellipse> last_;
    std::optional<Shape> shape_;
    // The last pupil found, and when (frames counted by track).
    struct Recent {
        cv::Point2d centre;
        double radius = 0;
        long frame = 0;
    };
    std::optional<Recent> recent_;
    long frame_ = 0;
    cv::Mat grey_, work_, smooth_, fine_, small_, dark_, distance_, labels_, stats_, centroids_;
};

}  // namespace tarvix
