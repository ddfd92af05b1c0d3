// Degrees of the eye's turn: the eye model and the calibration on rendered
// eyes of a known size recorded through the program's writer, the
// calibration's file, and the degree figures of the CSV and the JSON.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "../helpers/degree_accuracy.h"
#include "../helpers/eye_recording.h"
#include "eye/degree_figures.h"
#include "eye/eye_calibration.h"
#include "eye/recording_trace.h"
#include "eye/summary_json.h"
#include "eye/trace_cache.h"
#include "eye/trace_csv.h"
#include "test_folder.h"

using namespace tarvix;
using tarvix::testing::TestFolder;
namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

EyeCalibration someCalibration() {
    EyeCalibration c;
    c.firstFrame = 30;
    c.lastFrame = 329;
    c.targetDegrees = 10;
    c.mapping = {{321.5, 238.25}, {118.5, 104.75}};
    return c;
}

}  // namespace

// The renderer puts the pupil R cos(v) sin(h) across and R sin(v) up; the
// mapping reads the same angles back, and the rate of turn at 20 degrees
// is the pixels' rate over R cos(20 degrees).
TEST(DegreeMapping, ReadsTheRenderersGazeBackAndItsSlope) {
    const democam::EyeSize size{11.7, 10.5, 11};
    const double r = size.rotationRadiusMm * size.pixelsPerMm;
    const DegreeMapping mapping{{320, 240}, {r, r}};
    const cv::Point2d gazes[] = {{0, 0}, {20, 0}, {-20, 0}, {0, 20}, {0, -20}, {15, -12}, {-7, 18}};
    for (const auto& g : gazes) {
        const cv::Point2d read = mapping.rotation(mapping.primary + democam::gazeOffset(g, size));
        EXPECT_NEAR(read.x, g.x, 1e-9) << g;
        EXPECT_NEAR(read.y, g.y, 1e-9) << g;
    }
    const cv::Point2d at20 = mapping.primary + democam::gazeOffset({20, 0}, size);
    const cv::Point2d rate = mapping.rotationRate(at20, {10, -10});
    EXPECT_NEAR(rate.x, 10 / (r * std::cos(20 * kPi / 180)) * 180 / kPi, 1e-4);
    EXPECT_NEAR(rate.y, 10 / r * 180 / kPi, 1e-3);  // up, straight across from the middle
}

// The whole way on a short recording: an eye with a larger iris than the
// model's (so the model is off by its ratio, 12.5 / 11.7), calibration
// glances at +-10 degrees, then targets at +-20 degrees on both axes.
// An iris width that no iris round the traced pupil can have (a lid's or a
// lash's edge taken for the limbus, a pupil taken round a wrong centre) gives
// no model scale, not degrees off by the ratio of the widths.
TEST(EyeDegrees, NoModelScaleWhenTheIrisDoesNotFitThePupil) {
    const struct {
        double irisPx, pupilRadiusPx;
        bool scaled;
    } cases[] = {
        {130, 30, true},   // 2.2 pupils across: an eye in ordinary light
        {130, 50, true},   // a wide pupil, the iris 1.3 times as wide
        {130, 60, false},  // hardly wider than the pupil: not the limbus
        {130, 7, false},   // 9 pupils across: a pupil no eye has
    };
    for (const auto& c : cases) {
        EyeTrace trace;
        trace.fps = 30;
        for (int i = 0; i < 10; ++i) {
            PupilSample s;
            s.found = true;
            s.centre = {320.0 + i, 240};
            s.radius = c.pupilRadiusPx;
            trace.samples.push_back(s);
        }
        trace.irisDiameterPx = c.irisPx;
        EXPECT_EQ(modelMapping(trace).has_value(), c.scaled)
            << c.irisPx << " / " << c.pupilRadiusPx;
    }
}

TEST(EyeDegrees, ModelAndCalibrationReadRenderedTurnsOverTwentyDegrees) {
    TestFolder folder("eye_degrees_", false);
    const std::string path = (folder.path() / "eye.wmv").string();
    const democam::EyeSize size{12.5, 10.5, 11};
    auto targets = democam::calibrationTargets(10);
    const std::size_t glances = targets.size();
    for (const cv::Point2d t : {cv::Point2d(20, 0), cv::Point2d(-20, 0), cv::Point2d(0, 20),
                                cv::Point2d(0, -20), cv::Point2d(0, 0)}) {
        targets.push_back(t);
    }
    const auto motion = democam::targetMotion(targets, size, 0.6);
    democam::EyeLook look;
    look.goggle = true;
    look.irisTexture = true;
    look.lashes = true;
    look.projectedPupil = true;
    look.noise = 2;
    look.blur = 0.5;
    look = democam::lookOfSize(look, size);
    const double step = 0.6 + motion.quickPhaseSeconds;
    const auto recording = tarvix::testing::recordSyntheticEye(
        path, motion, step * double(targets.size()), {640, 480}, look);
    ASSERT_TRUE(recording.written);
    const auto trace = traceRecording(path, {});
    ASSERT_TRUE(trace);
    EXPECT_NEAR(trace->irisDiameterPx, size.irisDiameterMm * size.pixelsPerMm,
                0.02 * size.irisDiameterMm * size.pixelsPerMm);

    const auto model = modelMapping(*trace);
    ASSERT_TRUE(model);
    const auto uncalibrated = tarvix::testing::degreeErrors(*trace, recording.truth, *model);
    EXPECT_EQ(uncalibrated.targets, 8);
    EXPECT_LE(uncalibrated.horizontal, 0.10);
    EXPECT_LE(uncalibrated.vertical, 0.10);
    // The model reads the bigger iris as a bigger eye: the turns come out
    // short by about the ratio of the irises; a calibration sets that right.
    EXPECT_GE(uncalibrated.horizontal, 0.03);

    const int calibrationFrames = int(step * double(glances) * 30);
    const auto outcome = calibrateFromRange(*trace, 0, calibrationFrames - 1, 10);
    ASSERT_TRUE(outcome.calibration) << outcome.problem;
    const auto calibrated =
        tarvix::testing::degreeErrors(*trace, recording.truth, outcome.calibration->mapping);
    EXPECT_EQ(calibrated.targets, 8);
    EXPECT_LE(calibrated.horizontal, 0.03);
    EXPECT_LE(calibrated.vertical, 0.03);

    // Glances along one axis only do not calibrate, nor does an absurd angle.
    const int sideways = int(step * 3 * 30);
    EXPECT_FALSE(calibrateFromRange(*trace, 0, sideways - 1, 10).calibration);
    EXPECT_FALSE(calibrateFromRange(*trace, 0, calibrationFrames - 1, 0).calibration);
    EXPECT_FALSE(calibrateFromRange(*trace, 0, calibrationFrames - 1, 90).calibration);
    EXPECT_TRUE(calibrateFromRange(*trace, 0, calibrationFrames - 1, 10).problem.empty());
    EXPECT_FALSE(calibrateFromRange(*trace, 0, sideways - 1, 10).problem.empty());
}

TEST(CalibrationStore, KeepsReplacesAndRemovesACalibrationAcrossReopening) {
    TestFolder folder("eye_calibration_", false);
    const std::string cache = (folder.path() / "cache").string();
    const std::string recording = "/recordings/12345678_20260115.wmv";
    {
        const CalibrationStore store(cache);
        EXPECT_FALSE(store.load(recording));
        ASSERT_TRUE(store.store(recording, someCalibration()));
    }
    // Another run (a new store over the same folder) finds it.
    const CalibrationStore store(cache);
    auto back = store.load(recording);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->firstFrame, 30);
    EXPECT_EQ(back->lastFrame, 329);
    EXPECT_EQ(back->targetDegrees, 10);
    EXPECT_EQ(back->mapping.primary, cv::Point2d(321.5, 238.25));
    EXPECT_EQ(back->mapping.radius, cv::Point2d(118.5, 104.75));
    EXPECT_FALSE(store.load("/recordings/other.wmv"));
    // It lives beside the recording's trace, not beside the recording.
    EXPECT_EQ(fs::path(store.fileFor(recording)).parent_path(), fs::path(cache));
    EXPECT_EQ(fs::path(store.fileFor(recording)).stem(),
              fs::path(TraceCache(cache).fileFor(recording)).stem());

    EyeCalibration other = someCalibration();
    other.targetDegrees = 15;
    ASSERT_TRUE(store.store(recording, other));
    EXPECT_EQ(store.load(recording)->targetDegrees, 15);

    // The scale: the calibration while there is one, else the model.
    EyeTrace trace;
    trace.irisDiameterPx = 130;
    PupilSample s;
    s.found = true;
    s.centre = {300, 200};
    s.radius = 30;
    trace.samples.assign(5, s);
    EXPECT_EQ(degreeScaleOf(trace, store.load(recording)).source, DegreeSource::Calibration);
    EXPECT_TRUE(store.remove(recording));
    EXPECT_FALSE(fs::exists(store.fileFor(recording)));
    EXPECT_FALSE(store.load(recording));
    EXPECT_TRUE(store.remove(recording));  // nothing left to remove
    const DegreeScale model = degreeScaleOf(trace, store.load(recording));
    EXPECT_EQ(model.source, DegreeSource::Model);
    EXPECT_NEAR(model.mapping.radius.x, 130 * kRotationRadiusMm / kIrisDiameterMm, 1e-9);
    EXPECT_EQ(model.mapping.primary, cv::Point2d(300, 200));
    trace.irisDiameterPx = 0;
    EXPECT_EQ(degreeScaleOf(trace, std::nullopt).source, DegreeSource::None);

    // Nothing that no eye could give is kept.
    EyeCalibration flat = someCalibration();
    flat.mapping.radius.y = 0;
    EXPECT_FALSE(store.store(recording, flat));
    EXPECT_FALSE(CalibrationStore("").store(recording, someCalibration()));
}

TEST(CalibrationStore, DamagedOldOrHostileFilesReadAsAbsent) {
    TestFolder folder("eye_calibration_bad_", false);
    const std::string recording = "/recordings/a.wmv";
    const CalibrationStore store(folder.path().string());
    ASSERT_TRUE(store.store(recording, someCalibration()));
    const std::string file = store.fileFor(recording);
    const std::string good = readAll(file);
    ASSERT_TRUE(store.load(recording));
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"an older format", replaced("calibration 1", "calibration 0")},
        {"a newer format", replaced("calibration 1", "calibration 2")},
        {"another recording's", replaced("/recordings/a.wmv", "/recordings/b.wmv")},
        {"no end", replaced("end\n", "")},
        {"bytes after the end", good + "radius_px 1 1\n"},
        {"a flat eye", replaced("radius_px 118.5 104.75", "radius_px 118.5 0")},
        {"a negative radius", replaced("radius_px 118.5 104.75", "radius_px -118.5 104.75")},
        {"axes far apart", replaced("radius_px 118.5 104.75", "radius_px 118.5 20")},
        {"not a number", replaced("radius_px 118.5 104.75", "radius_px nan 104.75")},
        {"infinite", replaced("primary_px 321.5", "primary_px inf")},
        {"a missing figure", replaced("primary_px 321.5 238.25", "primary_px 321.5")},
        {"a comma for the point", replaced("321.5", "321,5")},
        {"no target angle", replaced("target_degrees 10", "target_degrees 0")},
        {"frames backwards", replaced("frames 30 329", "frames 329 30")},
        {"frames not numbers", replaced("frames 30 329", "frames 30 x")},
        {"CR LF", replaced("\nend", "\r\nend")},
        {"huge", good + std::string(100000, '#')},
    };
    for (const auto& c : cases) {
        writeAll(file, c.text);
        EXPECT_FALSE(store.load(recording)) << c.what;
    }
    fs::remove(file);
    fs::create_directory(file);  // a folder where the file should be
    EXPECT_FALSE(store.load(recording));
}

// The pixel columns stay as they were; the degree columns follow them, the
// vertical upwards; without a scale they are empty.
TEST(TraceCsv, KeepsPixelsAndAddsDegrees) {
    EyeTrace trace;
    trace.fps = 30;
    const double r = 120;
    const DegreeMapping mapping{{320, 240}, {r, r}};
    PupilSample at20;
    at20.found = true;
    at20.centre = {320 + r * std::sin(20 * kPi / 180), 240};
    at20.radius = 28;
    at20.confidence = 0.9;
    trace.samples = {at20, PupilSample{}};
    NystagmusAnalysis analysis;
    analysis.velocity = {{12, -6}, {std::nan(""), std::nan("")}};
    const std::string csv = traceCsv(trace, analysis, mapping);
    const double rateX = 12 / (r * std::cos(20 * kPi / 180)) * 180 / kPi;
    const double rateY = 6 / r * 180 / kPi;  // upwards, from the horizontal meridian
    char row[256];
    std::snprintf(row, sizeof row,
                  "0,0.0000,1,361.042,240.000,28.00,0.900,12.00,-6.00,0,,,%.3f,%.3f,%.2f,", 20.0,
                  0.0, rateX);
    EXPECT_EQ(
        csv.find("frame,time_s,found,x_px,y_px,radius_px,confidence,vx_px_s,vy_px_s,"
                 "quick_phase,torsion_deg,torsion_confidence,horizontal_deg,vertical_deg,vh_deg_s,"
                 "vv_deg_s,vt_deg_s,head_position\r\n"),
        0u);
    EXPECT_NE(csv.find(row), std::string::npos) << csv;
    const std::size_t vv = csv.find(row) + std::strlen(row);
    EXPECT_NEAR(std::stod(csv.substr(vv)), rateY, 0.02) << csv;
    EXPECT_NE(csv.find("\r\n1,0.0333,0,,,,,,,0,,,,,,,,\r\n"), std::string::npos) << csv;
    const std::string bare = traceCsv(trace, analysis);
    EXPECT_NE(bare.find("0,0.0000,1,361.042,240.000,28.00,0.900,12.00,-6.00,0,,,,,,,,\r\n"),
              std::string::npos)
        << bare;
    // The roll's velocity comes last but for the head position (empty
    // without a head track).
    trace.samples[0].torsion.measured = true;
    trace.samples[0].torsion.degrees = 1.5;
    trace.samples[0].torsion.confidence = 0.75;
    TorsionAnalysis torsion;
    torsion.phases.velocity = {{-3.5, 0}, {std::nan(""), std::nan("")}};
    const std::string rolling = traceCsv(trace, analysis, mapping, &torsion);
    EXPECT_NE(rolling.find(",0,1.500,0.750,20.000,0.000,"), std::string::npos) << rolling;
    EXPECT_NE(rolling.find(",-3.50,\r\n1,"), std::string::npos) << rolling;
    EXPECT_NE(rolling.find("\r\n1,0.0333,0,,,,,,,0,,,,,,,,\r\n"), std::string::npos) << rolling;
}

// Slow phases far out are converted by the slope where the eye was; the
// JSON gives degrees per second beside the pixels and names the scale.
TEST(DegreeFigures, SlowPhasesTakeTheLocalSlopeAndReachTheJson) {
    const double r = 120;
    const DegreeMapping mapping{{320, 240}, {r, r}};
    EyeTrace trace;
    trace.fps = 30;
    PupilSample s;
    s.found = true;
    s.radius = 28;
    s.confidence = 1;
    for (int i = 0; i < 90; ++i) {
        s.centre = {320 + r * std::sin(20 * kPi / 180), 240};
        trace.samples.push_back(s);
    }
    NystagmusAnalysis analysis;
    analysis.velocity.assign(90, {std::nan(""), std::nan("")});
    for (int k = 0; k < 3; ++k) {
        SlowPhase p;
        p.firstFrame = 30 * k;
        p.lastFrame = 30 * k + 25;
        p.velocity = p.startVelocity = p.endVelocity = {-20, 0};
        analysis.slowPhases.push_back(p);
        analysis.quickPhases.push_back({30 * k + 26, 30 * k + 28, {15, 0}, false});
    }
    const NystagmusAnalysis inDegrees = analysisInDegrees(trace, analysis, mapping);
    const NystagmusSummary deg = summariseInDegrees(trace, inDegrees, mapping, 0, 90);
    const double expected = -20 / (r * std::cos(20 * kPi / 180)) * 180 / kPi;
    EXPECT_NEAR(deg.slowPhaseHorizontal, expected, 1e-3);
    EXPECT_NEAR(deg.slowPhaseVertical, 0, 1e-9);
    EXPECT_EQ(deg.beats, 3);
    EXPECT_EQ(deg.direction, BeatDirection::Right);

    RecordingFigures f;
    f.file = "a.wmv";
    f.frames = 90;
    f.fps = 30;
    f.whole = summariseNystagmus(trace, analysis, 0, 90);
    f.degreesFrom = degreeSourceName(DegreeSource::Model);
    f.wholeDegrees = deg;
    f.range = summariseNystagmus(trace, analysis, 0, 10);  // no slow phase in it
    f.rangeDegrees = summariseInDegrees(trace, inDegrees, mapping, 0, 10);
    QJsonParseError error;
    const QJsonObject o =
        QJsonDocument::fromJson(QByteArray::fromStdString(summaryJson(f)), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(o["degrees_from"].toString(), "model");
    const QJsonObject whole = o["whole"].toObject();
    EXPECT_EQ(whole["slow_phase_horizontal_px_s"].toDouble(), -20);
    EXPECT_EQ(whole["slow_phase_horizontal_deg_s"].toDouble(), deg.slowPhaseHorizontal);
    EXPECT_EQ(whole["slow_phase_vertical_deg_s"].toDouble(), deg.slowPhaseVertical);
    EXPECT_EQ(whole["slow_phase_speed_first_deg_s"].toDouble(), deg.slowPhaseSpeedFirst);
    EXPECT_TRUE(whole["pendular_amplitude_deg"].isNull());
    const QJsonObject range = o["range"].toObject();
    EXPECT_TRUE(range["slow_phase_horizontal_deg_s"].isNull());
    EXPECT_TRUE(range.contains("slow_phase_horizontal_deg_s"));

    // Without a scale every degree figure is null and the JSON says why.
    f.degreesFrom = degreeSourceName(DegreeSource::None);
    f.wholeDegrees.reset();
    f.rangeDegrees.reset();
    const QJsonObject none =
        QJsonDocument::fromJson(QByteArray::fromStdString(summaryJson(f)), &error).object();
    EXPECT_EQ(none["degrees_from"].toString(), "none");
    EXPECT_TRUE(none["whole"].toObject()["slow_phase_horizontal_deg_s"].isNull());
    EXPECT_EQ(none["whole"].toObject()["slow_phase_horizontal_px_s"].toDouble(), -20);
}

// The degree scenes are found by name as the others are (eye_scene records
// them), and the glances the report calibrates on are where it looks: the
// targets at +-10 degrees within the calibration frames, the sweep after.
TEST(DegreeScenes, AreFoundByNameWithTheirGlancesFirst) {
    for (const auto& d : democam::degreeScenes()) {
        SCOPED_TRACE(d.scene.name);
        EXPECT_EQ(democam::findEyeScene(d.scene.name), &d.scene);
        EXPECT_EQ(democam::findDegreeScene(d.scene.name), &d);
        const democam::SyntheticEye eye({640, 480}, 30, d.scene.motion, d.scene.look);
        std::vector<democam::PupilTruth> truth;
        for (int i = 0; i < int(d.scene.seconds * 30); ++i) truth.push_back(eye.truth(i));
        const auto holds = democam::targetHolds(truth, 6);
        const int calibration = d.calibrationFrames(30);
        double furthest = 0;
        for (const auto& h : holds) {
            const double angle = std::max(std::abs(h.degrees.x), std::abs(h.degrees.y));
            if (h.lastFrame < calibration) {
                EXPECT_TRUE(angle < 1e-9 || std::abs(angle - d.calibrationDegrees) < 1e-9);
            }
            furthest = std::max(furthest, angle);
        }
        EXPECT_NEAR(furthest, 20, 1e-9);
        EXPECT_EQ(holds.size(), 25u);
    }
}
