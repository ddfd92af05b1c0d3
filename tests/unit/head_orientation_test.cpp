#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <set>
#include <thread>
#include <vector>

#include "config/config_store.h"
#include "sensors/head_orientation.h"

using namespace tarvix;

namespace {

void expectQuaternion(const Quaternion& q, float w, float x, float y, float z, float tol = 1e-6f) {
    EXPECT_NEAR(q.w, w, tol);
    EXPECT_NEAR(q.x, x, tol);
    EXPECT_NEAR(q.y, y, tol);
    EXPECT_NEAR(q.z, z, tol);
}

// An orientation whose reference is the identity, so `head` is the mapped
// sample itself.
void makeReferenceIdentity(HeadOrientation& o) {
    o.combineSample(1, 0, 0, 0, HeadSource::Board);
    o.resetHeadingNow();
}

TEST(HeadOrientation, StartsFromTheDocumentedValues) {
    HeadOrientation o;
    expectQuaternion(o.sample(), 0.01f, 0, 0, 0, 0);
    expectQuaternion(o.reference(), 0.99f, 0, 0, 0, 0);
    expectQuaternion(o.readHead(), 0.01f, 0, 0, 0, 0);
    EXPECT_EQ(o.resetTicks(), 0);
}

TEST(HeadOrientation, DirectionTextsAndOutOfRangeNumbers) {
    HeadOrientation o;
    const char* texts[] = {"1+,3-,2+", "2+,3-,1-", "2-,3-,1+", "1-,3-,2-",
                           "1-,3+,2+", "2-,3+,1-", "2+,3+,1+", "1+,3+,2-"};
    for (int n = 1; n <= 8; ++n) {
        o.setDirection(n);
        EXPECT_EQ(o.directionText(), texts[n - 1]) << n;
    }
    for (int n : {0, 9, -3, 1000}) {
        o.setDirection(2);
        o.setDirection(n);
        EXPECT_EQ(o.directionText(), "1+,3+,2-") << n;
    }
}

TEST(HeadOrientation, EveryDirectionMapsTheSensorAxes) {
    // P = (0.9, 0.1, 0.2, 0.3): x, y and z are told apart by value.
    struct Case {
        int direction;
        float h1, h2, h3;
    };
    const Case cases[] = {
        {1, 0.1f, -0.3f, 0.2f},   {2, 0.2f, -0.3f, -0.1f}, {3, -0.2f, -0.3f, 0.1f},
        {4, -0.1f, -0.3f, -0.2f}, {5, -0.1f, 0.3f, 0.2f},  {6, -0.2f, 0.3f, -0.1f},
        {7, 0.2f, 0.3f, 0.1f},    {8, 0.1f, 0.3f, -0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        HeadOrientation o;
        o.setDirection(c.direction);
        makeReferenceIdentity(o);
        o.combineSample(0.9f, 0.1f, 0.2f, 0.3f, HeadSource::Board);
        expectQuaternion(o.readHead(), 0.9f, c.h1, c.h2, c.h3);
        expectQuaternion(o.sample(), 0.9f, 0.1f, 0.2f, 0.3f, 0);
    }
}

TEST(HeadOrientation, ReferenceMultipliesFromTheLeft) {
    // R = (cos 45, 0, 0, sin 45) after a reset from a quarter turn back;
    // Q = (0, 1, 0, 0): R*Q = (0, c, c, 0) but Q*R = (0, c, -c, 0).
    HeadOrientation o;
    o.setDirection(8);  // h1 = x, h2 = z, h3 = -y
    const float c = std::sqrt(0.5f);
    o.combineSample(c, 0, 0, -c, HeadSource::Board);
    o.resetHeadingNow();
    expectQuaternion(o.reference(), c, 0, 0, c, 0);
    o.combineSample(0, 1, 0, 0, HeadSource::Board);
    expectQuaternion(o.readHead(), 0, c, 0, -c);
}

TEST(HeadOrientation, ResetOfAPureTurnGivesTheIdentityUnderEveryDirection) {
    const float half = 20.0f * 3.14159265f / 180.0f;
    for (int d = 1; d <= 8; ++d) {
        SCOPED_TRACE(d);
        HeadOrientation o;
        o.setDirection(d);
        o.combineSample(std::cos(half), 0, 0, std::sin(half), HeadSource::Board);
        o.resetHeadingNow();
        o.combineSample(std::cos(half), 0, 0, std::sin(half), HeadSource::Board);
        expectQuaternion(o.readHead(), 1, 0, 0, 0);
    }
}

TEST(HeadOrientation, ResetKeepsATilt) {
    HeadOrientation o;
    o.setDirection(8);  // h1 = x, h2 = z, h3 = -y
    o.combineSample(0.9f, 0.3f, 0, 0.3f, HeadSource::Board);
    o.resetHeadingNow();
    o.combineSample(0.9f, 0.3f, 0, 0.3f, HeadSource::Board);
    // P = (0.9, 0.27, -0.09, 0): not of unit length, the tilt remains.
    expectQuaternion(o.readHead(), 0.9f, 0.27f, 0, 0.09f);
    expectQuaternion(o.reference(), 0.9f, 0, 0, -0.3f, 0);
}

TEST(HeadOrientation, ArmedResetFollowsTheSampleForFiveTicks) {
    HeadOrientation o;
    o.applyHeadingReset();  // not armed: nothing happens
    expectQuaternion(o.reference(), 0.99f, 0, 0, 0, 0);

    o.armHeadingReset();
    EXPECT_EQ(o.resetTicks(), 5);
    for (int tick = 1; tick <= 5; ++tick) {
        o.combineSample(0.5f + 0.05f * tick, 0, 0, 0.1f * tick, HeadSource::Board);
        o.applyHeadingReset();
        EXPECT_EQ(o.resetTicks(), 5 - tick);
        expectQuaternion(o.reference(), 0.5f + 0.05f * tick, 0, 0, -0.1f * tick, 0);
    }
    // The last tick wins: a later sample no longer moves the reference.
    o.combineSample(0.1f, 0, 0, 0.9f, HeadSource::Board);
    o.applyHeadingReset();
    EXPECT_EQ(o.resetTicks(), 0);
    expectQuaternion(o.reference(), 0.75f, 0, 0, -0.5f);

    // Resetting at once leaves an armed countdown alone.
    o.armHeadingReset();
    o.resetHeadingNow();
    EXPECT_EQ(o.resetTicks(), 5);
    expectQuaternion(o.reference(), 0.1f, 0, 0, -0.9f, 0);
}

TEST(HeadOrientation, ReaderNeverSeesTwoSamplesMixed) {
    // The writer publishes (v, v, v, v) for changing v through both writers
    // of `head`; a reader must always see four equal components.
    HeadOrientation o;
    o.setDirection(7);  // h1 = y, h2 = z, h3 = x: all positive
    makeReferenceIdentity(o);
    o.writeHead({0, 0, 0, 0});  // what a reader sees before the writer starts
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 1; i <= 200000; ++i) {
            const float v = static_cast<float>(i);
            if (i % 2) {
                o.writeHead({v, v, v, v});
            } else {
                o.combineSample(v, v, v, v, HeadSource::Board);
            }
        }
        done = true;
    });
    long mixed = 0;
    long reads = 0;
    while (!done) {
        const Quaternion q = o.readHead();
        ++reads;
        if (q.x != q.w || q.y != q.w || q.z != q.w) ++mixed;
    }
    writer.join();
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
}

TEST(HeadOrientation, PostureFromKey8) {
    ConfigStore settings;
    struct Case {
        const char* text;
        int posture;
    };
    for (const Case& c : {Case{"1", 1}, Case{"2", 2}, Case{"21", 1}, Case{"", 2}, Case{"x", 2}}) {
        settings.setText(kKeyPosture, c.text);
        EXPECT_EQ(currentPosture(settings), c.posture) << c.text;
    }
}

TEST(HeadModel, PointsStrokesAndNamedPoints) {
    const HeadModel model = buildHeadModel();
    ASSERT_EQ(model.size(), 144u);
    std::vector<int> strokeLengths;
    int length = 0;
    for (const HeadModelPoint& p : model) {
        ++length;
        if (p.strokeEnd) {
            strokeLengths.push_back(length);
            length = 0;
        }
    }
    EXPECT_EQ(strokeLengths, (std::vector<int>{25, 25, 25, 7, 7, 7, 7, 13, 13, 3, 3, 9}));
    EXPECT_TRUE(model.back().strokeEnd);

    // (0, 0): the face centre, nearest the viewer, exactly.
    EXPECT_EQ(model[0].x, 0.0f);
    EXPECT_EQ(model[0].y, 40.0f);
    EXPECT_EQ(model[0].z, 0.0f);
    // (0, 90), the seventh point of the second stroke: the chin side of the outline.
    const HeadModelPoint& chin = model[25 + 6];
    EXPECT_NEAR(chin.x, 0.0f, 1e-4f);
    EXPECT_NEAR(chin.y, 0.0f, 1e-4f);
    EXPECT_NEAR(chin.z, 40.0f, 1e-4f);
    // Every point lies on the sphere of radius 40.
    for (const HeadModelPoint& p : model) {
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 40.0f, 1e-4f);
    }
}

TEST(HeadModel, FeaturesSitWhereTheFaceIs) {
    const HeadModel m = buildHeadModel();
    // (a, b) gives x = 40 sin a, y = 40 cos a cos b, z = 40 cos a sin b.
    auto expectAt = [&](int index, double a, double b) {
        const double ra = a * M_PI / 180, rb = b * M_PI / 180;
        SCOPED_TRACE(index);
        EXPECT_NEAR(m[index].x, 40 * std::sin(ra), 1e-4);
        EXPECT_NEAR(m[index].y, 40 * std::cos(ra) * std::cos(rb), 1e-4);
        EXPECT_NEAR(m[index].z, 40 * std::cos(ra) * std::sin(rb), 1e-4);
    };
    expectAt(3, 45, 0);           // first stroke runs along a
    expectAt(75 + 3, 20, -135);   // back of the head
    expectAt(103, 23, -9);        // first eye starts
    expectAt(116 + 3, -40, -31);  // second eye, mirrored
    expectAt(129, 22, -26);       // pupil
    expectAt(139, 0, 30);         // middle of the mouth
    // Eyes above the centre plane (negative z: the figure's z points to the
    // chin) and mouth below it.
    EXPECT_LT(m[103].z, 0);
    EXPECT_GT(m[139].z, 0);
}

}  // namespace
