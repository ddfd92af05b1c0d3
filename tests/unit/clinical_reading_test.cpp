// A stretch's figures as a clinician reads them: directions by the
// patient's side (the camera faces the eye: the picture's right is the
// patient's left), the components that beat, the stronger first, and
// torsion by the ear.
#include <gtest/gtest.h>

#include "eye/clinical_reading.h"

using namespace tarvix;

namespace {

struct Case {
    const char* what;
    NystagmusKind kind;
    double pictureHorizontal;  // deg/s, + the picture's right
    double vertical;           // deg/s, + up
    TorsionDirection torsion;
    std::vector<AxisBeat> components;
};

StretchFigures figuresOf(const Case& c) {
    StretchFigures f;
    NystagmusSummary s;
    s.kind = c.kind;
    s.beats = 10;
    s.beatsPerSecond = 2;
    s.slowPhasesMeasured = 8;
    s.slowPhaseHorizontal = c.pictureHorizontal;
    s.slowPhaseVertical = c.vertical;
    s.shape = SlowPhaseShape::Linear;
    s.lostShare = 0.05;
    f.pixels = s;
    f.degrees = s;
    if (c.torsion != TorsionDirection::None) {
        f.torsion.beats = 6;
        f.torsion.beatsPerSecond = 1.5;
        f.torsion.direction = c.torsion;
        f.torsion.slowPhasesMeasured = 5;
        f.torsion.slowPhaseVelocity = c.torsion == TorsionDirection::LeftEar ? -4 : 4;
        f.torsion.measuredShare = 0.9;
    }
    return f;
}

}  // namespace

TEST(ClinicalReading, NamesEachComponentByThePatientsSideStrongerFirst) {
    const Case cases[] = {
        // The slow phase drifts to the picture's left, the patient's
        // right: the quick phases beat to the patient's left.
        {"picture-right beating",
         NystagmusKind::Jerk,
         -40,
         0,
         TorsionDirection::None,
         {AxisBeat::Left}},
        {"picture-left beating",
         NystagmusKind::Jerk,
         25,
         0,
         TorsionDirection::None,
         {AxisBeat::Right}},
        {"posterior-canal pattern",
         NystagmusKind::Jerk,
         0.4,
         -20,
         TorsionDirection::LeftEar,
         {AxisBeat::Up, AxisBeat::TowardsLeftEar}},
        {"down-beating", NystagmusKind::Jerk, 0, 12, TorsionDirection::None, {AxisBeat::Down}},
        {"oblique, both beat",
         NystagmusKind::Jerk,
         15,
         -40,
         TorsionDirection::None,
         {AxisBeat::Up, AxisBeat::Right}},
        {"oblique, horizontal too weak",
         NystagmusKind::Jerk,
         10,
         -40,
         TorsionDirection::None,
         {AxisBeat::Up}},
        {"under a degree a second", NystagmusKind::Jerk, 0.8, 0, TorsionDirection::None, {}},
        {"pendular", NystagmusKind::Pendular, -40, 0, TorsionDirection::None, {}},
        {"torsion alone",
         NystagmusKind::None,
         0,
         0,
         TorsionDirection::RightEar,
         {AxisBeat::TowardsRightEar}},
    };
    for (const Case& c : cases) {
        const ClinicalReading r = readStretch(figuresOf(c));
        EXPECT_EQ(r.components, c.components) << c.what;
        EXPECT_EQ(r.kind, c.kind) << c.what;
        EXPECT_TRUE(r.inDegrees) << c.what;
        // The rows sign the slow phase by the patient: + right, + up.
        ASSERT_TRUE(r.rows[0].slowPhaseVelocity) << c.what;
        EXPECT_EQ(*r.rows[0].slowPhaseVelocity, -c.pictureHorizontal) << c.what;
        EXPECT_EQ(*r.rows[1].slowPhaseVelocity, c.vertical) << c.what;
        for (const AxisReading& row : r.rows) {
            EXPECT_EQ(row.beatsPerSecond > 0, row.beat != AxisBeat::None) << c.what;
        }
    }
}

TEST(ClinicalReading, AStretchWithoutSlowPhasesOrScaleSaysSo) {
    StretchFigures f;
    f.pixels.kind = NystagmusKind::None;
    f.pixels.lostShare = 0.4;
    const ClinicalReading r = readStretch(f);
    EXPECT_FALSE(r.inDegrees);
    EXPECT_TRUE(r.components.empty());
    for (const AxisReading& row : r.rows) {
        EXPECT_FALSE(row.slowPhaseVelocity);
        EXPECT_EQ(row.beat, AxisBeat::None);
    }
    EXPECT_EQ(r.rows[0].lostShare, 0.4);
    // Torsion never measured: every frame counts as lost for it.
    EXPECT_EQ(r.rows[2].lostShare, 1.0);
}

// One picture read under each camera view: the eye changes no direction, the
// mirror turns the horizontal and the torsion round (the vertical never).
// The picture: slow phase to the picture's left and down, the upper pole
// rolling towards the left ear as a camera facing the eye sees it (the
// posterior-canal pattern of the table above).
TEST(ClinicalReading, TheCameraViewTurnsThePicturesDirectionsIntoThePatients) {
    const Case picture{"", NystagmusKind::Jerk, -30, -20, TorsionDirection::LeftEar, {}};
    struct ViewCase {
        const char* what;
        CameraView view;
        AxisBeat horizontal;
        double horizontalSlowPhase;  // + towards the patient's right
        AxisBeat torsion;
        double torsionSlowPhase;  // + clockwise as a camera facing the eye sees it
    };
    const ViewCase cases[] = {
        {"right eye, facing",
         {RecordedEye::Right, false},
         AxisBeat::Left,
         30,
         AxisBeat::TowardsLeftEar,
         -4},
        {"left eye, facing",
         {RecordedEye::Left, false},
         AxisBeat::Left,
         30,
         AxisBeat::TowardsLeftEar,
         -4},
        {"right eye, mirrored",
         {RecordedEye::Right, true},
         AxisBeat::Right,
         -30,
         AxisBeat::TowardsRightEar,
         4},
        {"left eye, mirrored",
         {RecordedEye::Left, true},
         AxisBeat::Right,
         -30,
         AxisBeat::TowardsRightEar,
         4},
        {"not set: as facing", {}, AxisBeat::Left, 30, AxisBeat::TowardsLeftEar, -4},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ClinicalReading r = readStretch(figuresOf(picture), c.view);
        EXPECT_EQ(r.rows[0].beat, c.horizontal);
        EXPECT_EQ(*r.rows[0].slowPhaseVelocity, c.horizontalSlowPhase);
        EXPECT_EQ(r.rows[1].beat, AxisBeat::Up);
        EXPECT_EQ(*r.rows[1].slowPhaseVelocity, -20);
        EXPECT_EQ(r.rows[2].beat, c.torsion);
        EXPECT_EQ(*r.rows[2].slowPhaseVelocity, c.torsionSlowPhase);
        const std::vector<AxisBeat> components{c.horizontal, AxisBeat::Up, c.torsion};
        EXPECT_EQ(r.components, components);
    }
}
