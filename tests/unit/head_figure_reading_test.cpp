// The head orientation read back from the burnt-in figure: orientations
// drawn the way a recording draws them, over the demo eye's picture, and read
// back within the bound the read-back promises (tens of degrees; the measured
// figures are in docs/decisions/head_figure_reading.md).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "eye/head_positions.h"
#include "sensors/manual_head.h"
#include "synthetic_eye.h"
#include "video/frame_encoder.h"
#include "video/frame_pipeline.h"
#include "video/head_figure_reading.h"
#include "video/overlay.h"

using namespace tarvix;

namespace {

constexpr double kBoundDegrees = 20;

const HeadModel& theModel() {
    static const HeadModel model = buildHeadModel();
    return model;
}

const HeadFigureReader& theReader() {
    static const HeadFigureReader reader(theModel());
    return reader;
}

Quaternion turned(double degrees, double ax, double ay, double az) {
    const double h = degrees * std::numbers::pi / 360.0;
    const double n = std::sqrt(ax * ax + ay * ay + az * az);
    return {float(std::cos(h)), float(std::sin(h) * ax / n), float(std::sin(h) * ay / n),
            float(std::sin(h) * az / n)};
}

// a after b.
Quaternion product(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
            a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

cv::Mat eyeFrame(int number, const Quaternion* head, int posture = 1) {
    static const democam::SyntheticEye eye({640, 480}, FrameEncoder::kFramesPerSecond);
    cv::Mat frame = eye.render(std::uint64_t(number));
    std::tm when{};
    when.tm_year = 126;
    when.tm_mday = 15;
    RecordingFrameOptions options;
    options.posture = posture;
    if (head)
        drawRecordingFrame(frame, options, frame.cols, frame.rows, idBoxText(12345678), when, *head,
                           theModel());
    return frame;
}

struct Drawn {
    const char* name;
    Quaternion head;
};

// The examiner's nine presets, the turns a positional examination makes
// (a quarter and a half turn about each axis, the 45 degrees of a
// Dix-Hallpike and its hanging back) and a few turned about slanted axes.
std::vector<Drawn> drawnOrientations() {
    std::vector<Drawn> table;
    static const char* presetNames[] = {"preset 1", "preset 2", "preset 3", "preset 4", "preset 5",
                                        "preset 6", "preset 7", "preset 8", "preset 9"};
    for (int n = 1; n <= 9; ++n) table.push_back({presetNames[n - 1], headPreset(n)});
    table.push_back({"90 about x", turned(90, 1, 0, 0)});
    table.push_back({"-90 about x", turned(-90, 1, 0, 0)});
    table.push_back({"90 about y", turned(90, 0, 1, 0)});
    table.push_back({"-90 about y", turned(-90, 0, 1, 0)});
    table.push_back({"90 about z", turned(90, 0, 0, 1)});
    table.push_back({"-90 about z", turned(-90, 0, 0, 1)});
    table.push_back({"45 about z", turned(45, 0, 0, 1)});
    table.push_back({"45 about z, 30 about x", product(turned(30, 1, 0, 0), turned(45, 0, 0, 1))});
    table.push_back({"120 about (1,1,1)", turned(120, 1, 1, 1)});
    table.push_back({"60 about (1,-2,1)", turned(60, 1, -2, 1)});
    table.push_back({"150 about (2,1,0)", turned(150, 2, 1, 0)});
    return table;
}

}  // namespace

TEST(HeadFigureReading, orientationsDrawnAreReadBackWithinTheBound) {
    int number = 0;
    for (const Drawn& d : drawnOrientations()) {
        SCOPED_TRACE(d.name);
        const FigureReading r = theReader().read(eyeFrame(number++, &d.head));
        ASSERT_TRUE(r.found);
        EXPECT_FALSE(r.ambiguous);
        EXPECT_LE(rotationAngleDegrees(r.head, d.head), kBoundDegrees);
        EXPECT_LT(r.misfitPx, 3.0);
    }
}

TEST(HeadFigureReading, aFrameWithoutTheFigureHasNone) {
    const cv::Mat eye = eyeFrame(0, nullptr);
    EXPECT_FALSE(theReader().read(eye).found);
    EXPECT_FALSE(theReader().read(cv::Mat(480, 640, CV_8UC3, cv::Scalar(0, 0, 0))).found);
    EXPECT_FALSE(theReader().read(cv::Mat(480, 640, CV_8UC3, cv::Scalar(255, 255, 255))).found);
    EXPECT_FALSE(theReader().read(cv::Mat(60, 60, CV_8UC3, cv::Scalar(200, 200, 200))).found);
    EXPECT_FALSE(theReader().read(cv::Mat()).found);
    // The square and disc without a line on them: a zero quaternion
    // collapses the figure to its centre.
    const Quaternion collapsed{0, 0, 0, 0};
    EXPECT_FALSE(theReader().read(eyeFrame(1, &collapsed)).found);
}

// A recording through the program's writer whose head turns a quarter turn
// and back while the eye beats: every frame read, interpolated between the
// fits, within the bound; a recording without the figure reads as none.
TEST(HeadFigureReading, aRecordingsFramesAreReadInTheHeadTracksForm) {
    const std::filesystem::path dir =
        std::filesystem::path(TARVIX_BUILD_DIR) / "head_figure_reading";
    std::filesystem::create_directories(dir);
    const std::string withFigure = (dir / "with_figure.wmv").string();
    const std::string without = (dir / "without.wmv").string();
    const int frames = 3 * FrameEncoder::kFramesPerSecond;
    std::vector<Quaternion> truth;
    FrameEncoder a, b;
    ASSERT_TRUE(a.open(withFigure, {640, 480}));
    ASSERT_TRUE(b.open(without, {640, 480}));
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / (frames - 1);
        truth.push_back(turned(90 * std::sin(t * std::numbers::pi), 0.3, 0.2, 1));
        ASSERT_TRUE(a.append(eyeFrame(i, &truth.back())));
        ASSERT_TRUE(b.append(eyeFrame(i, nullptr)));
    }
    ASSERT_TRUE(a.close());
    ASSERT_TRUE(b.close());

    const std::vector<PictureHeadRow> rows = readHeadTrackFromPicture(withFigure, theModel());
    ASSERT_EQ(rows.size(), std::size_t(frames));
    for (int i = 0; i < frames; ++i) {
        SCOPED_TRACE(i);
        const HeadTrackRow& r = rows[std::size_t(i)].row;
        EXPECT_EQ(r.frame, i);
        EXPECT_NEAR(r.timeS, double(i) / FrameEncoder::kFramesPerSecond, 1e-3);
        ASSERT_EQ(r.source, "picture");
        EXPECT_EQ(r.posture, "supine");  // the body mark drawn by default
        EXPECT_LE(rotationAngleDegrees({r.w, r.x, r.y, r.z}, truth[std::size_t(i)]), kBoundDegrees);
    }

    const std::vector<PictureHeadRow> none = readHeadTrackFromPicture(without, theModel());
    ASSERT_EQ(none.size(), std::size_t(frames));
    for (const PictureHeadRow& r : none) {
        EXPECT_EQ(r.row.source, "none");
        EXPECT_EQ(r.row.posture, "");
    }
    EXPECT_TRUE(readHeadTrackFromPicture((dir / "missing.wmv").string(), theModel()).empty());
    std::filesystem::remove_all(dir);
}

// The positional examination read from the picture alone: a right
// Dix-Hallpike and a supine roll drawn with the seated body mark, read back
// and told into positions as the head track would be, the same positions
// with their moments of change within half a second.
TEST(HeadFigureReading, APositionalExaminationIsToldFromThePictureAsFromTheTrack) {
    // The seated figure's axes: the head turned to the patient's right about
    // -z, the body laid back about -x (as the head positions read them).
    const auto headRight = [](double d) { return turned(-d, 0, 0, 1); };
    const auto layBack = [](double d) { return turned(-d, 1, 0, 0); };
    const Quaternion sit{1, 0, 0, 0};
    const Quaternion dixHallpike = product(layBack(110), headRight(45));
    const Quaternion supine = layBack(90);
    const Quaternion rollRight = product(layBack(90), headRight(90));
    const Quaternion rollLeft = product(layBack(90), headRight(-90));
    std::vector<HeadTrackRow> truth;
    const auto hold = [&](const Quaternion& q, double seconds) {
        for (int i = 0; i < int(seconds * 30); ++i) {
            const long frame = long(truth.size());
            truth.push_back({frame, frame / 30.0, "board", "seated", q.w, q.x, q.y, q.z});
        }
    };
    const auto move = [&](const Quaternion& a, const Quaternion& b, double seconds) {
        const int n = int(seconds * 30);
        for (int i = 1; i <= n; ++i) {
            const float u = float(i) / float(n + 1);
            const float d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z < 0 ? -1.0f : 1.0f;
            Quaternion q{a.w + (d * b.w - a.w) * u, a.x + (d * b.x - a.x) * u,
                         a.y + (d * b.y - a.y) * u, a.z + (d * b.z - a.z) * u};
            hold(q, 1.0 / 30);
        }
    };
    hold(sit, 3);
    move(sit, dixHallpike, 1.5);
    hold(dixHallpike, 8);
    move(dixHallpike, sit, 1.5);
    hold(sit, 3);
    move(sit, supine, 1);
    hold(supine, 4);
    move(supine, rollRight, 1);
    hold(rollRight, 5);
    move(rollRight, rollLeft, 1.5);
    hold(rollLeft, 5);

    const std::filesystem::path dir =
        std::filesystem::path(TARVIX_BUILD_DIR) / "head_figure_positions";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "examination.wmv").string();
    FrameEncoder encoder;
    ASSERT_TRUE(encoder.open(path, {640, 480}));
    for (const HeadTrackRow& r : truth) {
        const Quaternion q{r.w, r.x, r.y, r.z};
        ASSERT_TRUE(encoder.append(eyeFrame(int(r.frame), &q, 2)));
    }
    ASSERT_TRUE(encoder.close());

    const std::vector<PictureHeadRow> read = readHeadTrackFromPicture(path, theModel());
    ASSERT_EQ(read.size(), truth.size());
    std::vector<HeadTrackRow> rows;
    for (const PictureHeadRow& r : read) {
        EXPECT_EQ(r.row.posture, "seated");
        rows.push_back(r.row);
    }
    const auto fromTrack = headPositionStretches(truth, 30);
    const auto fromPicture = headPositionStretches(rows, 30);
    std::vector<std::string> trackNames, pictureNames;
    for (const PositionStretch& s : fromTrack) trackNames.push_back(headPositionName(s.position));
    for (const PositionStretch& s : fromPicture)
        pictureNames.push_back(headPositionName(s.position));
    EXPECT_EQ(trackNames,
              (std::vector<std::string>{"sitting", "right Dix-Hallpike", "sitting", "supine",
                                        "supine roll right", "supine roll left"}));
    ASSERT_EQ(pictureNames, trackNames);
    for (std::size_t i = 0; i < fromTrack.size(); ++i)
        EXPECT_NEAR(fromPicture[i].firstFrame, fromTrack[i].firstFrame, 15) << trackNames[i];
    std::filesystem::remove_all(dir);
}
