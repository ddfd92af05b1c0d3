#include "video/head_figure_reading.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "video/overlay.h"
#include "video/video_file.h"

namespace tarvix {
namespace {

constexpr int kSquareSide = kHeadFigureSquare + 1;
// A line pixel: the wireframe is black on the grey disc, anti-aliased and
// blurred by the encoder, so anything well below the grey is taken.
constexpr int kLineBelow = 150;
// Distances are capped so one stray line or speck cannot outweigh the rest.
constexpr float kDistanceCap = 6.0f;
// Lines are looked for inside the disc, a little in from its rim, where the
// white square's edge cannot be mistaken for one.
constexpr double kLineRadius = kHeadFigureDiscRadius - 1.5;
// The coarse grid: the surface of the cube [-1, 1]^4 in this many steps a
// side, projected onto the unit quaternions (about 4000 orientations, one
// within some 12 degrees of any other).
constexpr int kGridSteps = 14;
// The coarse search counts a picture's line pixel as covered by a candidate
// when it is this near one of the candidate's lines (a grid orientation is
// up to some 12 degrees off, a few pixels on the figure).
constexpr int kCoverRadius = 3;
// The best coarse orientations this far apart are each refined.
constexpr int kSeeds = 10;
constexpr double kSeedApartDegrees = 25;
// Another refined orientation this far from the best and fitting within
// this margin of it makes the reading ambiguous.
constexpr double kAmbiguousApartDegrees = 45;
constexpr double kAmbiguousMarginPx = 0.25;
// A square unchanged by less than this mean grey difference since the last
// fit keeps that fit.
constexpr double kUnchangedGrey = 1.5;
// Between fits on a recording the last orientation, refined, is kept while it
// fits within this margin of how well it fitted before.
constexpr double kFollowMarginPx = 0.3;

struct Q {
    double w, x, y, z;
};

Q toQ(const Quaternion& q) {
    return {q.w, q.x, q.y, q.z};
}

// Unit length, w >= 0 (q and -q are the same orientation).
Quaternion toQuaternion(const Q& q) {
    const double n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    if (!(n > 0)) return {1, 0, 0, 0};
    const double s = (q.w < 0 ? -1.0 : 1.0) / n;
    return {float(q.w * s), float(q.x * s), float(q.y * s), float(q.z * s)};
}

Q multiply(const Q& a, const Q& b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
            a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

Q aboutAxis(int axis, double degrees) {
    const double h = degrees * std::numbers::pi / 360.0;
    Q q{std::cos(h), 0, 0, 0};
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = std::sin(h);
    return q;
}

// `q` turned half round about the figure's own axes and the picture's, and
// about the figure's diagonals between its y and z axes (measured as the
// turns that most often draw a figure seen from behind the same).
std::vector<Q> halfTurned(const Q& q) {
    std::vector<Q> turned;
    for (int axis = 0; axis < 3; ++axis) {
        turned.push_back(multiply(q, aboutAxis(axis, 180)));
        turned.push_back(multiply(aboutAxis(axis, 180), q));
    }
    const double d = std::sqrt(0.5);
    turned.push_back(multiply(q, {0, 0, d, d}));
    turned.push_back(multiply(q, {0, 0, d, -d}));
    return turned;
}

std::vector<Quaternion> coarseGrid() {
    std::vector<Quaternion> grid;
    const auto at = [](int i) { return -1.0 + 2.0 * i / kGridSteps; };
    for (int a = 0; a <= kGridSteps; ++a)
        for (int b = 0; b <= kGridSteps; ++b)
            for (int c = 0; c <= kGridSteps; ++c)
                for (int d = 0; d <= kGridSteps; ++d) {
                    const bool onSurface = a == 0 || a == kGridSteps || b == 0 || b == kGridSteps ||
                                           c == 0 || c == kGridSteps || d == 0 || d == kGridSteps;
                    // One of q and -q: the same orientation.
                    if (!onSurface || at(a) < 0) continue;
                    grid.push_back(toQuaternion({at(a), at(b), at(c), at(d)}));
                }
    return grid;
}

std::vector<cv::Point> samplesAlong(const std::vector<HeadFigureLine>& lines) {
    std::vector<cv::Point> samples;
    for (const HeadFigureLine& l : lines)
        for (double t : {0.0, 1.0 / 3, 2.0 / 3, 1.0}) {
            const cv::Point2f p = l.from + (l.to - l.from) * float(t);
            samples.push_back({std::clamp(int(p.x), 0, kHeadFigureSquare),
                               std::clamp(int(p.y), 0, kHeadFigureSquare)});
        }
    return samples;
}

PixelSet drawnCover(const std::vector<HeadFigureLine>& lines) {
    cv::Mat drawn(kSquareSide, kSquareSide, CV_8U, cv::Scalar(0));
    for (const HeadFigureLine& l : lines)
        cv::line(drawn, {int(l.from.x), int(l.from.y)}, {int(l.to.x), int(l.to.y)},
                 cv::Scalar(255));
    cv::dilate(
        drawn, drawn,
        cv::getStructuringElement(cv::MORPH_ELLIPSE, {2 * kCoverRadius + 1, 2 * kCoverRadius + 1}));
    PixelSet cover{};
    for (int y = 0; y < kSquareSide; ++y)
        for (int x = 0; x < kSquareSide; ++x)
            if (drawn.at<uchar>(y, x)) cover.set(std::size_t(y * kSquareSide + x));
    return cover;
}

bool insideLineRadius(int x, int y) {
    return std::hypot(x - kHeadFigureCentre, y - kHeadFigureCentre) <= kLineRadius;
}

// The figure is there when the square's corners outside the disc are white
// (all but the top-left one, where the posture mark is drawn) and the disc
// is mostly its grey.
bool figureIsThere(const cv::Mat& square) {
    int white = 0, corner = 0, grey = 0, disc = 0;
    for (int y = 0; y < kSquareSide; ++y)
        for (int x = 0; x < kSquareSide; ++x) {
            const int v = square.at<uchar>(y, x);
            const double r = std::hypot(x - kHeadFigureCentre, y - kHeadFigureCentre);
            if (r > kHeadFigureDiscRadius + 2.5 && (x > 16 || y > 16)) {
                ++corner;
                white += v >= 215;
            } else if (r < kHeadFigureDiscRadius - 3) {
                ++disc;
                grey += std::abs(v - kHeadFigureDiscGrey) <= 25;
            }
        }
    return white >= corner * 0.85 && grey >= disc * 0.5;
}

// The body mark drawn in the square's top-left corner: lying, a black bar
// across the top (to x 13, y 9); seated, one down the side (to x 7, y 13).
std::string postureOfSquare(const cv::Mat& square) {
    constexpr double kDark = 100;
    const bool acrossTop = cv::mean(square(cv::Rect(9, 4, 4, 5)))[0] < kDark;
    const bool downSide = cv::mean(square(cv::Rect(1, 10, 4, 3)))[0] < kDark;
    if (acrossTop == downSide) return "";
    return acrossTop ? "supine" : "seated";
}

}  // namespace

struct HeadFigureReader::Seen {
    std::vector<cv::Point> linePixels;
    PixelSet lineSet;
    cv::Mat distance;  // CV_32F: from each pixel to the nearest line pixel
};

HeadFigureReader::HeadFigureReader(const HeadModel& model) : model_(model), grid_(coarseGrid()) {
    gridSamples_.reserve(grid_.size());
    gridCover_.reserve(grid_.size());
    for (const Quaternion& q : grid_) {
        const std::vector<HeadFigureLine> lines = headFigureLines(q, model_);
        gridSamples_.push_back(samplesAlong(lines));
        gridCover_.push_back(drawnCover(lines));
    }
}

// Both ways, as the fine misfit, but cheaply: the distance from the
// candidate's lines to the picture's, and the share of the picture's line
// pixels that no candidate line comes near, in the same capped pixels.
double HeadFigureReader::coarseMisfit(const Seen& seen, std::size_t candidate) const {
    const std::vector<cv::Point>& samples = gridSamples_[candidate];
    if (samples.empty()) return 2 * kDistanceCap;
    double sum = 0;
    for (const cv::Point& p : samples) sum += seen.distance.at<float>(p);
    const double uncovered =
        double((seen.lineSet & ~gridCover_[candidate]).count()) / double(seen.linePixels.size());
    return sum / double(samples.size()) + kDistanceCap * uncovered;
}

// Both ways: the candidate's lines to the picture's, and the picture's line
// pixels to the candidate's, so neither a figure showing only part of the
// lines nor one drawing lines the picture lacks can fit well.
double HeadFigureReader::misfit(const Seen& seen, const Quaternion& q) const {
    const std::vector<HeadFigureLine> lines = headFigureLines(q, model_);
    const std::vector<cv::Point> samples = samplesAlong(lines);
    if (samples.empty()) return 2 * kDistanceCap;
    double drawnToSeen = 0;
    for (const cv::Point& p : samples) drawnToSeen += seen.distance.at<float>(p);

    cv::Mat drawn(kSquareSide, kSquareSide, CV_8U, cv::Scalar(255));
    for (const HeadFigureLine& l : lines)
        cv::line(drawn, {int(l.from.x), int(l.from.y)}, {int(l.to.x), int(l.to.y)}, cv::Scalar(0));
    cv::Mat toDrawn;
    cv::distanceTransform(drawn, toDrawn, cv::DIST_L2, cv::DIST_MASK_3);
    double seenToDrawn = 0;
    for (const cv::Point& p : seen.linePixels)
        seenToDrawn += std::min(toDrawn.at<float>(p), kDistanceCap);
    return drawnToSeen / double(samples.size()) + seenToDrawn / double(seen.linePixels.size());
}

// A pattern search of small turns about the three axes, each step halved
// once no turn improves the fit.
Quaternion HeadFigureReader::refine(const Seen& seen, Quaternion q, double& score) const {
    score = misfit(seen, q);
    for (double step = 16; step >= 1; step /= 2) {
        for (bool improved = true; improved;) {
            improved = false;
            for (int axis = 0; axis < 3; ++axis)
                for (double sign : {-1.0, 1.0}) {
                    const Quaternion t =
                        toQuaternion(multiply(aboutAxis(axis, sign * step), toQ(q)));
                    const double s = misfit(seen, t);
                    if (s < score) {
                        score = s;
                        q = t;
                        improved = true;
                    }
                }
        }
    }
    return q;
}

FigureReading HeadFigureReader::read(const cv::Mat& frame, const Quaternion* near) const {
    if (frame.empty() || frame.cols < kSquareSide || frame.rows < kSquareSide) return {};
    cv::Mat square = frame(cv::Rect(0, 0, kSquareSide, kSquareSide)), grey;
    if (square.channels() == 3)
        cv::cvtColor(square, grey, cv::COLOR_BGR2GRAY);
    else if (square.channels() == 1)
        grey = square;
    else
        return {};
    return readSquare(grey, near);
}

bool HeadFigureReader::see(const cv::Mat& square, Seen& seen) const {
    if (square.type() != CV_8UC1 || square.size() != cv::Size(kSquareSide, kSquareSide) ||
        !figureIsThere(square))
        return false;
    cv::Mat notLine(kSquareSide, kSquareSide, CV_8U, cv::Scalar(255));
    for (int y = 0; y < kSquareSide; ++y)
        for (int x = 0; x < kSquareSide; ++x)
            if (square.at<uchar>(y, x) < kLineBelow && insideLineRadius(x, y)) {
                seen.linePixels.push_back({x, y});
                seen.lineSet.set(std::size_t(y * kSquareSide + x));
                notLine.at<uchar>(y, x) = 0;
            }
    // A figure with almost no lines (one turned so that nothing faces the
    // camera cannot be drawn: the outline always shows) is not one.
    if (seen.linePixels.size() < 20) return false;
    cv::distanceTransform(notLine, seen.distance, cv::DIST_L2, cv::DIST_MASK_3);
    cv::min(seen.distance, kDistanceCap, seen.distance);
    return true;
}

FigureReading HeadFigureReader::readSquare(const cv::Mat& square, const Quaternion* near) const {
    Seen seen;
    if (!see(square, seen)) return {};
    FigureReading out = search(seen, near);
    out.posture = postureOfSquare(square);
    return out;
}

FigureReading HeadFigureReader::follow(const cv::Mat& square, const FigureReading& before) const {
    Seen seen;
    if (!see(square, seen)) return {};
    double score = 0;
    const Quaternion q = refine(seen, before.head, score);
    FigureReading out = score <= before.misfitPx + kFollowMarginPx
                            ? FigureReading{true, q, score, before.ambiguous, {}}
                            : search(seen, &before.head);
    out.posture = postureOfSquare(square);
    return out;
}

FigureReading HeadFigureReader::search(const Seen& seen, const Quaternion* near) const {
    std::vector<std::pair<double, std::size_t>> coarse(grid_.size());
    for (std::size_t i = 0; i < grid_.size(); ++i) coarse[i] = {coarseMisfit(seen, i), i};
    std::sort(coarse.begin(), coarse.end());

    std::vector<Quaternion> seeds;
    if (near) seeds.push_back(*near);
    for (const auto& [score, i] : coarse) {
        if (int(seeds.size()) >= kSeeds + (near ? 1 : 0)) break;
        const bool apart = std::all_of(seeds.begin(), seeds.end(), [&](const Quaternion& s) {
            return rotationAngleDegrees(s, grid_[i]) > kSeedApartDegrees;
        });
        if (apart) seeds.push_back(grid_[i]);
    }

    std::vector<std::pair<double, Quaternion>> refined;
    for (const Quaternion& s : seeds) {
        double score = 0;
        const Quaternion q = refine(seen, s, score);
        refined.push_back({score, q});
    }
    const auto byMisfit = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::sort(refined.begin(), refined.end(), byMisfit);
    // The figure turned half round, about one of its own axes or one of the
    // picture's, often draws much the same outline and lines (the face to
    // the back; a back of the head seen from behind): the best fit's half
    // turns are refined too, so the search cannot stop on the wrong one of
    // two and an ambiguous figure is known as one.
    // A half turn may draw better still, and its own half turns be better
    // again: a few rounds, until the best stays.
    for (int round = 0; round < 3; ++round) {
        const Quaternion best = refined.front().second;
        for (const Q& t : halfTurned(toQ(best))) {
            double score = 0;
            const Quaternion q = refine(seen, toQuaternion(t), score);
            refined.push_back({score, q});
        }
        std::sort(refined.begin(), refined.end(), byMisfit);
        if (rotationAngleDegrees(refined.front().second, best) < 1) break;
    }
    FigureReading out;
    out.found = true;
    out.head = refined.front().second;
    out.misfitPx = refined.front().first;
    for (std::size_t i = 1; i < refined.size(); ++i)
        if (refined[i].first <= out.misfitPx + kAmbiguousMarginPx &&
            rotationAngleDegrees(refined[i].second, out.head) > kAmbiguousApartDegrees)
            out.ambiguous = true;
    return out;
}

double rotationAngleDegrees(const Quaternion& a, const Quaternion& b) {
    const Q p = toQ(toQuaternion(toQ(a))), q = toQ(toQuaternion(toQ(b)));
    const double dot = std::abs(p.w * q.w + p.x * q.x + p.y * q.y + p.z * q.z);
    return 2.0 * std::acos(std::min(1.0, dot)) * 180.0 / std::numbers::pi;
}

namespace {

// The shorter arc between two orientations, at t in [0, 1].
Quaternion slerp(const Quaternion& from, const Quaternion& to, double t) {
    Q a = toQ(from), b = toQ(to);
    double dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    if (dot < 0) {
        b = {-b.w, -b.x, -b.y, -b.z};
        dot = -dot;
    }
    double wa = 1 - t, wb = t;
    if (dot < 0.9995) {
        const double angle = std::acos(dot);
        wa = std::sin((1 - t) * angle) / std::sin(angle);
        wb = std::sin(t * angle) / std::sin(angle);
    }
    return toQuaternion(
        {wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z});
}

class RecordingReading {
  public:
    RecordingReading(const HeadFigureReader& reader, std::vector<cv::Mat> squares)
        : reader_(reader),
          squares_(std::move(squares)),
          fits_(squares_.size()),
          fitted_(squares_.size(), false) {}

    const FigureReading& fit(std::size_t i) {
        if (fitted_[i]) return fits_[i];
        const FigureReading* before = lastFitBefore(i);
        if (before && before->found && unchanged(lastFitIndex_, i))
            fits_[i] = *before;
        else if (before && before->found)
            fits_[i] = reader_.follow(squares_[i], *before);
        else
            fits_[i] = reader_.readSquare(squares_[i]);
        fitted_[i] = true;
        lastFitIndex_ = i;
        return fits_[i];
    }

    // Fits between a and b while their two orientations differ too much.
    void bisect(std::size_t a, std::size_t b, double apartDegrees) {
        if (b <= a + 1) return;
        const FigureReading &fa = fit(a), &fb = fit(b);
        if (!fa.found || !fb.found || rotationAngleDegrees(fa.head, fb.head) <= apartDegrees)
            return;
        const std::size_t m = (a + b) / 2;
        fit(m);
        bisect(a, m, apartDegrees);
        bisect(m, b, apartDegrees);
    }

    bool fitted(std::size_t i) const { return fitted_[i]; }
    std::string posture(std::size_t i) const { return postureOfSquare(squares_[i]); }
    const FigureReading& fitAt(std::size_t i) const { return fits_[i]; }

  private:
    const FigureReading* lastFitBefore(std::size_t i) const {
        if (lastFitIndex_ >= squares_.size() || lastFitIndex_ >= i) return nullptr;
        return &fits_[lastFitIndex_];
    }
    bool unchanged(std::size_t a, std::size_t b) const {
        cv::Mat diff;
        cv::absdiff(squares_[a], squares_[b], diff);
        return cv::mean(diff)[0] < kUnchangedGrey;
    }

    const HeadFigureReader& reader_;
    std::vector<cv::Mat> squares_;
    std::vector<FigureReading> fits_;
    std::vector<bool> fitted_;
    std::size_t lastFitIndex_ = std::size_t(-1);
};

std::vector<cv::Mat> figureSquares(cv::VideoCapture& capture) {
    std::vector<cv::Mat> squares;
    cv::Mat frame;
    while (capture.read(frame)) {
        cv::Mat grey(kSquareSide, kSquareSide, CV_8U, cv::Scalar(0));
        if (frame.cols >= kSquareSide && frame.rows >= kSquareSide && frame.channels() == 3)
            cv::cvtColor(frame(cv::Rect(0, 0, kSquareSide, kSquareSide)), grey, cv::COLOR_BGR2GRAY);
        squares.push_back(grey);
    }
    return squares;
}

}  // namespace

std::vector<PictureHeadRow> readHeadTrackFromPicture(const std::string& path,
                                                     const HeadModel& model,
                                                     const PictureReadOptions& options) {
    cv::VideoCapture capture;
    if (!openVideoFile(capture, path)) return {};
    double fps = capture.get(cv::CAP_PROP_FPS);
    if (!std::isfinite(fps) || fps <= 0) fps = 30;
    std::vector<cv::Mat> squares = figureSquares(capture);
    const std::size_t n = squares.size();
    if (n == 0) return {};

    const HeadFigureReader reader(model);
    RecordingReading reading(reader, std::move(squares));
    const std::size_t stride = std::size_t(std::max(1, options.stride));
    std::size_t previous = 0;
    reading.fit(0);
    for (std::size_t i = stride; i < n + stride - 1; i += stride) {
        const std::size_t at = std::min(i, n - 1);
        reading.fit(at);
        reading.bisect(previous, at, options.refitAngleDegrees);
        previous = at;
    }

    std::vector<PictureHeadRow> rows(n);
    std::size_t before = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (reading.fitted(i)) before = i;
        std::size_t after = i;
        while (!reading.fitted(after)) ++after;  // the last frame is always fitted
        const FigureReading &a = reading.fitAt(before), &b = reading.fitAt(after);
        PictureHeadRow& row = rows[i];
        row.row.frame = long(i);
        row.row.timeS = double(i) / fps;
        const bool found = a.found && b.found;
        row.row.source = found ? "picture" : "none";
        if (!found) continue;
        row.row.posture = reading.posture(i);
        const double t = after == before ? 0.0 : double(i - before) / double(after - before);
        const Quaternion q = slerp(a.head, b.head, t);
        row.row.w = q.w;
        row.row.x = q.x;
        row.row.y = q.y;
        row.row.z = q.z;
        row.misfitPx = std::max(a.misfitPx, b.misfitPx);
        row.ambiguous = a.ambiguous || b.ambiguous;
    }
    return rows;
}

}  // namespace tarvix
