// The iris's roll measured from its pattern: a rendered goggle eye rolled by
// a known angle, with the nuisances that pull a naive match towards no roll.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#include "../helpers/eye_recording.h"
#include "eye/iris_strip.h"
#include "eye/recording_trace.h"
#include "eye/summary_json.h"
#include "eye/torsion_analysis.h"
#include "eye/torsion_meter.h"
#include "eye/torsion_reference.h"
#include "eye_recorder.h"
#include "eye_scenes.h"
#include "goggle_eye.h"
#include "test_folder.h"

using namespace tarvix;

namespace {

const cv::Size kSize(640, 480);
constexpr double kPupilRadius = 28;  // the scenes' pupil

democam::EyeLook goggleLook() {
    democam::EyeLook l;
    l.goggle = true;
    l.irisTexture = true;
    l.lashes = true;
    l.projectedPupil = true;
    l.noise = 2;
    l.blur = 0.5;
    return l;
}

// The strip of the eye rolled `degrees` (clockwise as the camera sees it),
// unwrapped around the true pupil centre.
struct RolledEye {
    democam::GoggleEye eye;
    IrisRings rings;
    cv::Mat work;

    explicit RolledEye(const democam::EyeLook& look) : eye(kSize, look, kPupilRadius) {
        const auto frame = eye.render({}, 0, 0);
        const auto found = findIrisRings(frame, eye.truth({}, 0).centre, kPupilRadius);
        if (found) rings = *found;
    }
    IrisStrip strip(double degrees, std::uint64_t number, cv::Point2d offset = {}) {
        democam::GazeState g;
        g.torsionDegrees = degrees;
        g.offset = offset;
        return unwrapIris(eye.render(g, 0, number), eye.truth(g, 0).centre, rings, work);
    }
};

}  // namespace

TEST(Torsion, RingsLieBetweenThePupilAndTheLimbus) {
    RolledEye e(goggleLook());
    // The drawn iris is 2.3 pupil radii wide.
    EXPECT_GT(e.rings.inner, kPupilRadius);
    EXPECT_LT(e.rings.inner, 1.4 * kPupilRadius);
    EXPECT_GT(e.rings.outer, 1.8 * kPupilRadius);
    EXPECT_LT(e.rings.outer, 2.3 * kPupilRadius);
}

TEST(Torsion, KnownRollIsRecoveredWithLidsLashesAndGlints) {
    democam::EyeLook lidded = goggleLook();
    lidded.glints = 2;
    lidded.lidDroop = 0.1167;  // the upper lid down over a third of the iris
    struct Case {
        const char* name;
        democam::EyeLook look;
    };
    for (const Case& c : {Case{"lashes", goggleLook()}, Case{"lid and glints", lidded}}) {
        RolledEye e(c.look);
        const IrisStrip reference = e.strip(0, 1);
        double worst = 0;
        for (double degrees = -10; degrees <= 10; degrees += 1.37) {
            const TorsionSample t =
                matchRoll(reference, e.strip(degrees, 7 + std::uint64_t(degrees * 10)));
            ASSERT_TRUE(t.measured) << c.name << " at " << degrees;
            worst = std::max(worst, std::abs(t.degrees - degrees));
        }
        EXPECT_LT(worst, 0.25) << c.name;
    }
}

// An eye that turns but does not roll reads no torsion, wherever it looks
// (the gaze crossing the middle, obliquely too), with lids, lashes and glints
// fixed to the camera.
TEST(Torsion, AnEyeThatDoesNotRollReadsNone) {
    democam::EyeLook look = goggleLook();
    look.glints = 2;
    RolledEye e(look);
    const IrisStrip reference = e.strip(0, 1, {-6, 0});
    for (const cv::Point2d gaze : {cv::Point2d(-3, 0), cv::Point2d(0, 0), cv::Point2d(6, 0),
                                   cv::Point2d(4, -4), cv::Point2d(-5, 3)}) {
        const TorsionSample t = matchRoll(reference, e.strip(0, 9, gaze));
        ASSERT_TRUE(t.measured) << gaze;
        EXPECT_LT(std::abs(t.degrees), 0.1) << gaze;
    }
}

// A frame whose iris is hidden (a blink: the lid down over all of it) is
// not measured, rather than matched to the lid.
TEST(Torsion, AHiddenIrisIsNotMeasured) {
    RolledEye e(goggleLook());
    const IrisStrip reference = e.strip(0, 1);
    democam::GazeState closed;
    closed.closure = 1;
    const IrisStrip shut =
        unwrapIris(e.eye.render(closed, 0, 3), e.eye.truth({}, 0).centre, e.rings, e.work);
    EXPECT_FALSE(matchRoll(reference, shut).measured);
}

namespace {

// A torsional jerk nystagmus as the trace holds it: slow phases at
// `slowDegreesPerSecond` (clockwise +), a quick phase back of the same sweep
// every `period` seconds in 2 frames, a little measurement noise.
EyeTrace rollingTrace(double slowDegreesPerSecond, double period, int frames) {
    EyeTrace t;
    t.fps = 30;
    cv::RNG rng(5);
    const int beat = int(period * t.fps);
    const double sweep = slowDegreesPerSecond * (beat - 2) / t.fps;
    for (int i = 0; i < frames; ++i) {
        PupilSample s;
        s.found = true;
        s.centre = {320, 240};
        s.radius = 28;
        s.confidence = 0.9;
        const int phase = i % beat;
        double degrees = phase < beat - 2 ? slowDegreesPerSecond * phase / t.fps
                                          : sweep * (1 - (phase - (beat - 2) + 1) / 3.0);
        degrees += rng.gaussian(0.05);
        if (slowDegreesPerSecond != 0)
            s.torsion = {true, degrees - sweep / 2, 0.9};
        else
            s.torsion = {true, rng.gaussian(0.05), 0.9};
        t.samples.push_back(s);
    }
    return t;
}

}  // namespace

// The quick phases name the ear the upper pole beats towards: the camera
// faces the patient, so clockwise as it sees it is towards the left ear.
TEST(TorsionAnalysis, QuickPhasesSlowPhaseAndTheEarTheyBeatTowards) {
    const struct {
        double slow;  // deg/s, clockwise +
        TorsionDirection direction;
        const char* name;
    } cases[] = {
        {-12, TorsionDirection::LeftEar, "towards the patient's left ear"},
        {15, TorsionDirection::RightEar, "towards the patient's right ear"},
        {0, TorsionDirection::None, "none"},
    };
    for (const auto& c : cases) {
        const EyeTrace trace = rollingTrace(c.slow, 0.5, 600);
        const TorsionAnalysis a = analyseTorsion(trace);
        const TorsionSummary s = summariseTorsion(a, 0, 600);
        EXPECT_EQ(s.direction, c.direction) << c.slow;
        EXPECT_EQ(torsionDirectionName(s.direction), c.name);
        EXPECT_EQ(s.measuredFrames, 600);
        if (c.slow == 0) {
            EXPECT_EQ(s.beats, 0);
            EXPECT_EQ(s.slowPhasesMeasured, 0);
            continue;
        }
        EXPECT_NEAR(s.beats, 40, 2) << c.slow;
        EXPECT_NEAR(s.slowPhaseVelocity, c.slow, 0.05 * std::abs(c.slow)) << c.slow;
    }
    EXPECT_EQ(torsionDirectionOfQuickPhases(3), TorsionDirection::LeftEar);
    EXPECT_EQ(torsionDirectionOfQuickPhases(-3), TorsionDirection::RightEar);
}

// Frames whose torsion was not measured stay unmeasured: no beat or slow
// phase is made up from them, and the share says how many there were.
TEST(TorsionAnalysis, UnmeasuredFramesAreGapsNotGuesses) {
    EyeTrace trace = rollingTrace(-12, 0.5, 300);
    for (int i = 100; i < 300; ++i) trace.samples[std::size_t(i)].torsion = {};
    const TorsionAnalysis a = analyseTorsion(trace);
    EXPECT_FALSE(a.roll.samples[150].found);
    const TorsionSummary late = summariseTorsion(a, 150, 300);
    EXPECT_EQ(late.measuredFrames, 0);
    EXPECT_EQ(late.beats, 0);
    EXPECT_EQ(late.slowPhasesMeasured, 0);
    EXPECT_DOUBLE_EQ(summariseTorsion(a, 0, 300).measuredShare, 100.0 / 300);
}

namespace {

// RMS of the trace's torsion against the truth, both relative to the
// trace's reference frame; `measured` counts the frames that have one.
double rmsAgainstTruth(const EyeTrace& trace, const std::vector<democam::PupilTruth>& truth,
                       int& measured) {
    const double base = truth[std::size_t(trace.torsionReference)].torsionDegrees;
    double sum = 0;
    measured = 0;
    for (std::size_t i = 0; i < trace.samples.size(); ++i) {
        const TorsionSample& t = trace.samples[i].torsion;
        if (!t.measured) continue;
        const double e = t.degrees - (truth[i].torsionDegrees - base);
        sum += e * e;
        ++measured;
    }
    return measured ? std::sqrt(sum / measured) : 1e9;
}

}  // namespace

// Through the program's writer and back: the trace measures the roll of
// every frame against a reference it chose itself, or against the frame an
// examiner chose, within 0.3 degrees over +-10 degrees under a lid with
// glints.
TEST(TorsionOfARecording, AutomaticAndChosenReference) {
    tarvix::testing::TestFolder folder("torsion_recording_", false);
    const std::string path = (folder.path() / "roll.wmv").string();
    const democam::EyeScene* scene = democam::findEyeScene("torsional-lid-glints");
    ASSERT_NE(scene, nullptr);
    const democam::SyntheticEye eye({640, 480}, 30, scene->motion, scene->look);
    const auto recording = democam::recordEye(path, eye, 90);
    ASSERT_TRUE(recording.written);

    const auto trace = traceRecording(path, {});
    ASSERT_TRUE(trace);
    ASSERT_EQ(trace->samples.size(), 90u);
    ASSERT_GE(trace->torsionReference, 0);
    int measured = 0;
    EXPECT_LT(rmsAgainstTruth(*trace, recording.truth, measured), 0.3);
    EXPECT_GE(measured, 85);

    const int chosen = 50;
    const auto again = measureTorsionAgainst(path, *trace, chosen, {});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->torsionReference, chosen);
    EXPECT_NEAR(again->samples[chosen].torsion.degrees, 0, 1e-6);
    EXPECT_EQ(again->samples[10].centre, trace->samples[10].centre);
    EXPECT_LT(rmsAgainstTruth(*again, recording.truth, measured), 0.3);
    EXPECT_GE(measured, 85);

    EXPECT_FALSE(measureTorsionAgainst(path, *trace, 90, {}));
    EXPECT_FALSE(measureTorsionAgainst(path, *trace, -1, {}));
    EXPECT_FALSE(measureTorsionAgainst((folder.path() / "none.wmv").string(), *trace, 5, {}));
    int asked = 0;
    EXPECT_FALSE(
        measureTorsionAgainst(path, *trace, chosen, [&](int, int) { return ++asked < 20; }));
    EXPECT_EQ(asked, 20);
}

// The JSON of the command-line analyser carries torsion's figures beside the
// pupil's, null where nothing was measured, and the reference frame.
TEST(TorsionJson, FiguresAndReferenceFrame) {
    RecordingFigures f;
    f.file = "a.wmv";
    f.frames = 900;
    f.fps = 30;
    f.whole.toFrame = 900;
    f.wholeTorsion.measuredShare = 0.975;
    f.wholeTorsion.beats = 59;
    f.wholeTorsion.beatsPerSecond = 59 / 30.0;
    f.wholeTorsion.direction = TorsionDirection::LeftEar;
    f.wholeTorsion.slowPhasesMeasured = 58;
    f.wholeTorsion.slowPhaseVelocity = -12.125;
    f.range = NystagmusSummary{};
    f.rangeTorsion = TorsionSummary{};
    f.rangeTorsion->slowPhaseVelocity = 3;  // not measured: must not show
    f.torsionReference = 12;
    const QJsonObject o =
        QJsonDocument::fromJson(QByteArray::fromStdString(summaryJson(f))).object();
    EXPECT_EQ(o["torsion_reference_frame"].toInt(-1), 12);
    const QJsonObject whole = o["whole"].toObject()["torsion"].toObject();
    EXPECT_EQ(whole["measured_share"].toDouble(), 0.975);
    EXPECT_EQ(whole["beats"].toInt(), 59);
    EXPECT_EQ(whole["beating"].toString(), "towards the patient's left ear");
    EXPECT_EQ(whole["slow_phases_measured"].toInt(), 58);
    EXPECT_EQ(whole["slow_phase_deg_s"].toDouble(), -12.125);
    const QJsonObject range = o["range"].toObject()["torsion"].toObject();
    EXPECT_EQ(range["beating"].toString(), "none");
    EXPECT_TRUE(range["slow_phase_deg_s"].isNull());
    EXPECT_TRUE(whole["not_measured_because"].isNull());

    f.rangeTorsion->gap = TorsionGap::NoIris;
    const QJsonObject unmeasured =
        QJsonDocument::fromJson(QByteArray::fromStdString(summaryJson(f)))
            .object()["range"]
            .toObject()["torsion"]
            .toObject();
    EXPECT_EQ(unmeasured["not_measured_because"].toString().toStdString(),
              torsionGapText(TorsionGap::NoIris));

    f.torsionReference = -1;
    const QJsonObject none =
        QJsonDocument::fromJson(QByteArray::fromStdString(summaryJson(f))).object();
    EXPECT_TRUE(none["torsion_reference_frame"].isNull());
}

// The reference lies in the first two seconds of found frames even when no
// pupil in them is sure (a small pupil, a half-open eye at the start): the
// surest of them is taken, and the frames after are measured against it.
TEST(TorsionMeter, TheReferenceIsInTheFirstTwoSecondsEvenWithoutASurePupilThere) {
    const democam::SyntheticEye eye(kSize, 30, democam::EyeMotion{}, goggleLook());
    for (double unsureSeconds : {0.0, 1.0, 3.0}) {
        SCOPED_TRACE(::testing::Message() << unsureSeconds << " s unsure");
        TorsionMeter meter(30);
        std::vector<PupilSample> samples;
        for (int i = 0; i < 150; ++i) {
            // The first five frames have no pupil at all.
            PupilSample s;
            s.found = i >= 5;
            if (s.found) {
                const auto truth = eye.truth(std::uint64_t(i));
                s.centre = truth.centre;
                s.radius = truth.axes.width / 2;
                s.confidence = i < 5 + unsureSeconds * 30 ? 0.3 + 0.001 * i : 0.9;
            }
            samples.push_back(s);
            meter.add(eye.render(std::uint64_t(i)), samples);
        }
        meter.finish(samples);
        EXPECT_GE(meter.referenceFrame(), 5);
        EXPECT_LT(meter.referenceFrame(), 5 + 60);
        int measured = 0;
        for (int i = 65; i < 150; ++i) {
            const TorsionSample& t = samples[std::size_t(i)].torsion;
            measured += t.measured ? 1 : 0;
            if (t.measured) {
                EXPECT_NEAR(t.degrees, 0, 0.5) << i;
            }
        }
        EXPECT_GE(measured, 80);
    }
}

// An eye that does not roll, recorded small (a pupil of 9 px in a 200 x 150
// picture, the iris's pattern blurred by the encoder) reads a wrong roll of
// a degree or two now and then: no torsional beats come of it, while a true
// torsional nystagmus in the same picture keeps its beats. An iris whose
// edge cannot be found says so.
TEST(TorsionOfARecording, NoBeatsOnAnEyeThatDoesNotRollWhateverThePupil) {
    tarvix::testing::TestFolder folder("torsion_small_", false);
    const std::string path = (folder.path() / "small.wmv").string();
    const struct {
        const char* scene;
        cv::Size size;
        bool rolls;
    } cases[] = {
        {"jerk-right", {200, 150}, false},
        {"fixation", {200, 150}, false},
        {"pupil-10px", {640, 480}, false},
        {"torsional", {320, 240}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        const democam::EyeScene* scene = democam::findEyeScene(c.scene);
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(
            tarvix::testing::recordSyntheticEye(path, scene->motion, 12, c.size, scene->look)
                .written);
        const auto trace = traceRecording(path, {});
        ASSERT_TRUE(trace);
        const int frames = int(trace->samples.size());
        const TorsionSummary s = summariseTorsion(analyseTorsion(*trace), 0, frames);
        EXPECT_GT(s.measuredShare, 0.3);
        EXPECT_EQ(s.gap, TorsionGap::None);
        if (c.rolls) {
            EXPECT_NEAR(s.beats, 24, 1);
            EXPECT_NEAR(s.slowPhaseVelocity, -20, 2);
        } else {
            EXPECT_EQ(s.beats, 0);
        }
    }
    const democam::EyeScene* dark = democam::findEyeScene("dark-iris");
    ASSERT_TRUE(
        tarvix::testing::recordSyntheticEye(path, dark->motion, 3, kSize, dark->look).written);
    const auto trace = traceRecording(path, {});
    ASSERT_TRUE(trace);
    const TorsionSummary s = summariseTorsion(analyseTorsion(*trace), 0, 90);
    // The dark iris's pupil is found at its own size (not the iris taken
    // whole for it, as the tracker once did, which left no iris edge to
    // find), so its faint pattern is matched where it can be: no beats come
    // of it, and a recording without any measured roll says why.
    for (const PupilSample& p : trace->samples) {
        if (p.found) {
            EXPECT_LT(p.radius, 0.045 * kSize.width + 2);  // the iris: 2.3 times it
        }
    }
    EXPECT_EQ(s.beats, 0);
    if (s.measuredFrames == 0) {
        EXPECT_FALSE(torsionGapText(s.gap).empty());
    }
}
