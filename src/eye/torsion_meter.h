#pragma once
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

#include "eye/iris_strip.h"
#include "eye/pupil_tracker.h"

namespace tarvix {

// How far `current` is rolled against `reference`, both unwrapped around
// their own pupil's centre: the angle at which the two patterns, masks
// applied to both, correlate best (a one-degree search over the whole range,
// then a parabola through the peak for the fraction of a degree), clockwise
// as the camera sees it positive. Not measured when too little iris is seen
// in both at once, when the best match is weak, when it lies at the edge of
// the range, or when another angle matches almost as well.
TorsionSample matchRoll(const IrisStrip& reference, const IrisStrip& current);

// Measures the torsion of every frame of a recording as it is tracked.
//
// The reference is chosen among the frames of the first kChooseSeconds
// from the first frame whose pupil was found: the one with the most iris
// seen and the surest pupil (a well-open eye, not a blink). The iris's
// rings are set from the first frame of them whose pupil is sure; when none
// is, from the surest of them (kept aside until they are over), which is
// then the reference. Only when the iris's edge is found in none of them
// is the reference chosen the same way among the kChooseSeconds from the
// first later frame where it is. Until it is chosen the frames' strips
// wait; then they and every later frame are matched against it.
class TorsionMeter {
  public:
    static constexpr double kChooseSeconds = 2;
    static constexpr int kMaxRollDegrees = 30;

    explicit TorsionMeter(double fps) : fps_(fps) {}
    // Measures against frame `index` (`frame`, its pupil `pupil`) instead,
    // as an examiner chose it; false when no iris can be unwrapped there
    // (no pupil, no limbus), and then nothing is measured.
    bool setReference(int index, const cv::Mat& frame, const PupilSample& pupil);

    // Measures the frame whose pupil is samples.back(); may fill in the
    // torsion of earlier samples too.
    void add(const cv::Mat& frame, std::vector<PupilSample>& samples);
    // After the last frame: matches what still waits for a reference.
    void finish(std::vector<PupilSample>& samples);
    // The frame the torsion is measured against (-1 while there is none).
    int referenceFrame() const { return reference_; }

  private:
    struct Waiting {
        int frame = 0;
        IrisStrip strip;
        double quality = 0;
    };
    void chooseReference(std::vector<PupilSample>& samples);
    bool inFirstSeconds(int index) const;
    void keepIfSurest(int index, const cv::Mat& frame, const PupilSample& pupil);
    void ringsFromSurestKept();

    double fps_;
    std::optional<IrisRings> rings_;
    std::optional<IrisStrip> referenceStrip_;
    int reference_ = -1;
    int firstFound_ = -1;
    // The surest frame of the first seconds while no pupil there was sure.
    struct Kept {
        int index = -1;
        cv::Mat frame;
        PupilSample pupil;
    };
    Kept surest_;
    std::vector<Waiting> waiting_;
    cv::Mat work_;
};

}  // namespace tarvix
