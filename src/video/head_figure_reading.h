#pragma once
#include <bitset>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "catalogue/head_track.h"
#include "sensors/head_orientation.h"

namespace tarvix {

// The head orientation read back from the figure burnt into a frame, for a
// recording that has no head track (an older one, the reference system's).
// The wireframe of every candidate orientation is laid over the figure's
// black lines and the one whose lines fall closest wins: good to a few tens
// of degrees (docs/decisions/head_figure_reading.md has the measured
// accuracy), not to the degree.
struct FigureReading {
    bool found = false;      // a head figure's square and disc are in the frame
    Quaternion head{};       // the orientation that draws it best (w >= 0)
    double misfitPx = 0;     // mean distance between its lines and the picture's
    bool ambiguous = false;  // an orientation far from it draws nearly as well
    // The body mark in the square's corner: "supine", "seated", or "" when
    // it shows neither.
    std::string posture;
};

// One bit for each pixel of the figure's 85 x 85 square, row by row.
using PixelSet = std::bitset<85 * 85>;

class HeadFigureReader {
  public:
    explicit HeadFigureReader(const HeadModel& model);

    // Reads one frame (BGR or grey). `near`, the orientation of a frame just
    // before, is tried besides the coarse search.
    FigureReading read(const cv::Mat& frame, const Quaternion* near = nullptr) const;
    // The same on the figure's square alone, grey, 85 x 85.
    FigureReading readSquare(const cv::Mat& greySquare, const Quaternion* near = nullptr) const;
    // The frame after one read as `before`: its orientation refined, searched
    // for afresh only when that no longer fits about as well.
    FigureReading follow(const cv::Mat& greySquare, const FigureReading& before) const;

  private:
    struct Seen;
    bool see(const cv::Mat& square, Seen& seen) const;
    FigureReading search(const Seen& seen, const Quaternion* near) const;
    double coarseMisfit(const Seen& seen, std::size_t candidate) const;
    double misfit(const Seen& seen, const Quaternion& q) const;
    Quaternion refine(const Seen& seen, Quaternion q, double& score) const;

    HeadModel model_;
    std::vector<Quaternion> grid_;
    // For each grid orientation, points along its visible lines, in figure
    // pixels, so the coarse search is lookups only.
    std::vector<std::vector<cv::Point>> gridSamples_;
    // ... and the figure's pixels near those lines.
    std::vector<PixelSet> gridCover_;
};

// The angle in degrees of the rotation between two orientations (either
// sign of a quaternion is the same orientation).
double rotationAngleDegrees(const Quaternion& a, const Quaternion& b);

// A head track read from a recording's pictures: one row per frame in the
// head track's own form, source "picture" where the figure was read and
// "none" where there was no figure, the posture from the frame's own body
// mark ("" where there was no figure), with how well it fitted.
struct PictureHeadRow {
    HeadTrackRow row;
    double misfitPx = 0;
    bool ambiguous = false;
};

struct PictureReadOptions {
    int stride = 6;                 // frames between two fits; those between are interpolated
    double refitAngleDegrees = 30;  // fits further apart than this get one between them
};

// Reads every frame of `path`; empty when the file cannot be opened. The
// figure is fitted on every `stride`-th frame, on the frames between two fits
// that differ by more than `refitAngleDegrees` (halving until they agree or
// are neighbours), and on no frame whose square did not change since the
// last fit; the frames between are interpolated along the shorter arc.
std::vector<PictureHeadRow> readHeadTrackFromPicture(const std::string& path,
                                                     const HeadModel& model,
                                                     const PictureReadOptions& options = {});

}  // namespace tarvix
