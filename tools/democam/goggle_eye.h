#pragma once
#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

#include "eye_look.h"
#include "eye_motion.h"

namespace democam {

// The eye as an infrared goggle camera sees it, close up: skin, an almond
// opening between two lids, a light sclera, the iris and the dark pupil,
// with the nuisances `EyeLook` switches on. Every edge is drawn with its
// exact coverage of each pixel (the pixel's centre at integer coordinates),
// so the pupil's drawn centre is its true centre to a few hundredths of a
// pixel, noise and blur aside.
class GoggleEye {
  public:
    GoggleEye(cv::Size size, const EyeLook& look, double pupilRadius);

    PupilTruth truth(const GazeState& gaze, double seconds) const;
    // 8-bit BGR; `number` picks the frame's own noise.
    cv::Mat render(const GazeState& gaze, double seconds, std::uint64_t number) const;

    cv::Point2d jitterAt(double seconds) const;
    double pupilRadiusAt(double seconds) const;

  private:
    // The eye's geometry in one frame, in the head's coordinates (the
    // picture's less the camera's shake).
    struct Pose {
        cv::Point2d centre;    // of the pupil
        cv::Point2d across;    // unit vector along which the disc is foreshortened
        double cosTilt = 1;    // the foreshortening
        double radius = 0;     // of the pupil
        double torsion = 0;    // radians
        double upperApex = 0;  // the upper lid's lowest point
        cv::Point2d jitter;
    };
    Pose pose(const GazeState& gaze, double seconds) const;
    // A point of the head in the picture, foreshortened by a camera below.
    cv::Point2d toPicture(cv::Point2d head) const;
    double upperLidY(double x, double apex) const;
    double lowerLidY(double x) const;
    // Grey level of the eye (sclera, iris, pupil) at a point of the head.
    float eyeValue(const Pose& p, double x, double y) const;
    void drawLashes(const Pose& p, cv::Mat& frame, cv::Rect box) const;
    void addGlints(cv::Mat& frame) const;

    cv::Size size_;
    EyeLook look_;
    double pupilRadius_;
    double irisRadius_;
    cv::Point2d primary_;
    double halfWidth_;  // of the opening
    double cornerY_;    // where the lids meet
    double restApex_;   // of the upper lid when open
    double lowerApex_;
    double squash_ = 1;      // the eye's height in the picture for its height, seen from below
    float irisGrey_ = 0;     // the iris's grey without texture
    float textureGain_ = 1;  // the texture in proportion to the iris's contrast
    cv::Mat skin_;           // CV_32F, the face without the eye
    cv::Mat gain_;           // CV_32F, uneven light and vignetting (empty: none)
    cv::Mat noise_;          // CV_32F, a pool larger than the picture
    cv::Mat irisTexture_;    // CV_32F, angle x radius
    struct Glint {
        cv::Point2d at;
        double sigma;  // of its Gaussian spot, pixels
    };
    std::vector<Glint> glints_;
    struct Lash {
        double along, length, tilt, bend;
        int thickness;
    };
    std::vector<Lash> lashes_;
};

}  // namespace democam
