// The head positions of the positional tests told from the head track: a
// table of head orientations, each built as the examiner turns the head
// (for both postures the figure may have been reset in), and sequences
// with the moments the position changes, the movements between them and
// the ear down named by what came before.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "eye/head_positions.h"

using namespace tarvix;

namespace {

struct Turn {
    double w, x, y, z;
};

// A turn by `degrees` about the figure's axis (ax, ay, az).
Turn turn(double degrees, double ax, double ay, double az) {
    const double half = degrees * std::numbers::pi / 360;
    return {std::cos(half), ax * std::sin(half), ay * std::sin(half), az * std::sin(half)};
}

// a then b: b applied after a (Hamilton product b * a).
Turn then(const Turn& a, const Turn& b) {
    return {b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z,
            b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y,
            b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
            b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w};
}

HeadTrackRow row(const Turn& t, const char* posture, long frame = 0) {
    return {frame,      double(frame) / 30, "board",    posture,
            float(t.w), float(t.x),         float(t.y), float(t.z)};
}

// Seated figure: z is the vertical (down), y towards the examiner, x the
// patient's right. The head turned to the patient's right about the
// vertical; the body laid back about x; laid on its right side about y.
Turn headRight(double d) {
    return turn(-d, 0, 0, 1);
}
Turn layBack(double d) {
    return turn(-d, 1, 0, 0);
}
Turn onRightSide(double d) {
    return turn(-d, 0, 1, 0);
}
// Supine figure: the long axis is z; turning to the right is about it too.
Turn rollRight(double d) {
    return turn(-d, 0, 0, 1);
}
Turn chinUp(double d) {
    return turn(-d, 1, 0, 0);
}

std::vector<HeadTrackRow> held(std::vector<HeadTrackRow> rows, const Turn& t, const char* posture,
                               double seconds) {
    const long first = rows.empty() ? 0 : rows.back().frame + 1;
    for (long i = 0; i < std::lround(seconds * 30); ++i) rows.push_back(row(t, posture, first + i));
    return rows;
}

// The movement from `a` to `b` over `seconds`, turn by turn in between.
std::vector<HeadTrackRow> moved(std::vector<HeadTrackRow> rows, const Turn& a, const Turn& b,
                                const char* posture, double seconds) {
    const long first = rows.back().frame + 1;
    const long n = std::lround(seconds * 30);
    for (long i = 0; i < n; ++i) {
        const double u = double(i + 1) / double(n + 1);
        Turn t{a.w + (b.w - a.w) * u, a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u,
               a.z + (b.z - a.z) * u};
        rows.push_back(row(t, posture, first + i));
    }
    return rows;
}

}  // namespace

TEST(HeadPositions, EachPositionOfTheTestsIsToldInBothPostures) {
    const Turn none{1, 0, 0, 0};
    struct Case {
        const char* what;
        Turn head;
        const char* posture;
        HeadPosition position;  // the ear down as from lying
    };
    const Case cases[] = {
        {"sitting upright", none, "seated", HeadPosition::Sitting},
        {"sitting, the head turned 45 right", headRight(45), "seated", HeadPosition::Sitting},
        {"sitting, a nod of 30", layBack(-30), "seated", HeadPosition::Sitting},
        {"laid back", layBack(90), "seated", HeadPosition::Supine},
        {"laid back 80 (a pillow)", layBack(80), "seated", HeadPosition::Supine},
        {"laid back, the head 30 below", layBack(120), "seated", HeadPosition::HeadHanging},
        {"right Dix-Hallpike", then(headRight(45), layBack(110)), "seated",
         HeadPosition::DixHallpikeRight},
        {"left Dix-Hallpike", then(headRight(-45), layBack(110)), "seated",
         HeadPosition::DixHallpikeLeft},
        {"right Dix-Hallpike without the hang", then(headRight(45), layBack(90)), "seated",
         HeadPosition::DixHallpikeRight},
        {"right ear down", onRightSide(90), "seated", HeadPosition::SupineRollRight},
        {"left ear down", onRightSide(-90), "seated", HeadPosition::SupineRollLeft},
        {"face down", layBack(-90), "seated", HeadPosition::Unknown},
        {"half sitting, turned", then(headRight(45), layBack(50)), "seated", HeadPosition::Unknown},
        {"supine, unturned", none, "supine", HeadPosition::Supine},
        {"supine, rolled 90 right", rollRight(90), "supine", HeadPosition::SupineRollRight},
        {"supine, rolled 90 left", rollRight(-90), "supine", HeadPosition::SupineRollLeft},
        {"supine, turned 45 right", rollRight(45), "supine", HeadPosition::DixHallpikeRight},
        {"supine, the chin up 30 (hanging)", chinUp(30), "supine", HeadPosition::HeadHanging},
        {"supine, sat up", chinUp(-90), "supine", HeadPosition::Sitting},
        {"a quaternion of zero length", {0, 0, 0, 0}, "supine", HeadPosition::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same pose held a second, so it counts.
        const auto stretches = headPositionStretches(held({}, c.head, c.posture, 1), 30);
        ASSERT_EQ(stretches.size(), 1u);
        const HeadPosition expected =
            c.position == HeadPosition::SupineRollRight && std::string(c.posture) == "seated"
                ? HeadPosition::RightSide
            : c.position == HeadPosition::SupineRollLeft && std::string(c.posture) == "seated"
                ? HeadPosition::LeftSide
                : c.position;
        EXPECT_EQ(headPositionName(stretches[0].position), std::string(headPositionName(expected)));
    }
}

TEST(HeadPositions, ADixHallpikeAndASupineRollWithTheMomentsOfChange) {
    const Turn sit{1, 0, 0, 0};
    const Turn dixHallpike = then(headRight(45), layBack(110));
    const Turn supine = layBack(90);
    auto rows = held({}, sit, "seated", 3);               // 0..89
    rows = moved(rows, sit, dixHallpike, "seated", 1.5);  // 90..134
    rows = held(rows, dixHallpike, "seated", 40);         // 135..1334
    rows = moved(rows, dixHallpike, sit, "seated", 1.5);  // 1335..1379
    rows = held(rows, sit, "seated", 5);                  // 1380..1529
    rows = moved(rows, sit, supine, "seated", 1);         // 1530..1559
    rows = held(rows, supine, "seated", 10);              // 1560..1859
    rows = moved(rows, supine, then(headRight(90), layBack(90)), "seated", 1);
    rows = held(rows, then(headRight(90), layBack(90)), "seated", 20);
    rows = held(rows, onRightSide(2), "seated", 0.2);  // a jolt through sitting: too short
    rows = held(rows, then(headRight(-90), layBack(90)), "seated", 20);

    const auto stretches = headPositionStretches(rows, 30);
    std::vector<std::string> names;
    for (const PositionStretch& s : stretches) names.push_back(headPositionName(s.position));
    EXPECT_EQ(names, (std::vector<std::string>{"sitting", "right Dix-Hallpike", "sitting", "supine",
                                               "supine roll right", "supine roll left"}));
    ASSERT_EQ(stretches.size(), 6u);
    EXPECT_EQ(stretches[0].firstFrame, 0);
    // The moment of change: the head arrives in the position (within a
    // fifth of a second of the movement's end, not where a threshold was
    // crossed half-way).
    EXPECT_NEAR(stretches[1].firstFrame, 135, 6);
    EXPECT_EQ(stretches[1].endFrame, stretches[2].firstFrame);
    EXPECT_NEAR(stretches[2].firstFrame, 1380, 6);
    EXPECT_NEAR(stretches[3].firstFrame, 1560, 6);
    EXPECT_EQ(stretches.back().endFrame, rows.back().frame + 1);
}

TEST(HeadPositions, TheEarDownFromSittingIsTheSideLyingTest) {
    const Turn sit{1, 0, 0, 0};
    auto rows = held({}, sit, "seated", 2);
    rows = moved(rows, sit, onRightSide(90), "seated", 1);
    rows = held(rows, onRightSide(90), "seated", 10);
    rows = moved(rows, onRightSide(90), sit, "seated", 1);
    rows = held(rows, sit, "seated", 2);
    rows = moved(rows, sit, onRightSide(-90), "seated", 1);
    rows = held(rows, onRightSide(-90), "seated", 10);
    std::vector<std::string> names;
    for (const PositionStretch& s : headPositionStretches(rows, 30))
        names.push_back(headPositionName(s.position));
    EXPECT_EQ(names, (std::vector<std::string>{"sitting", "lying on the right side", "sitting",
                                               "lying on the left side"}));
    EXPECT_TRUE(headPositionStretches({}, 30).empty());
}
