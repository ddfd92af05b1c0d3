/*
 * Pins the fixed head quaternions behind presets 1 to 9, and the 3 x 3 grid, numbered like a
 * keypad with 7 at the top left, that turns a click on the picture into a preset.
 */
#include <gtest/gtest.h>

#include "sensors/head_orientation.h"
#include "sensors/manual_head.h"

using namespace tarvix;

namespace {

// Compares without tolerance, so a preset has to come back as exactly these float values.
void expectExactly(const Quaternion& q, float w, float x, float y, float z) {
    EXPECT_EQ(q.w, w);
    EXPECT_EQ(q.x, x);
    EXPECT_EQ(q.y, y);
    EXPECT_EQ(q.z, z);
}

TEST(ManualHead, PresetsWriteHeadDirectly) {
    HeadOrientation o;
    o.setDirection(3);
    setHeadPreset(o, 2);  // the K key
    expectExactly(o.readHead(), 0.9f, 0.4f, 0, 0);
    expectExactly(o.sample(), 0.01f, 0, 0, 0);
    expectExactly(o.reference(), 0.99f, 0, 0, 0);
    setHeadPreset(o, 5);
    expectExactly(o.readHead(), 0.99f, 0, 0, 0);
    // The corners are not symmetric: lower ones turn further than upper ones.
    expectExactly(headPreset(1), 0.9f, 0.4f, -0.04f, -0.36f);
    expectExactly(headPreset(9), 0.9f, -0.4f, 0.04f, 0.28f);
    for (int n : {0, 10, -1}) expectExactly(headPreset(n), 0.99f, 0, 0, 0);
}

TEST(ManualHead, ClickToCell) {
    // The cells end at offsets 100, 200, 300 across and 80, 160, 240 down, ends included:
    // (200,130) is offset (100,80) and still 7, (201,131) is 5. Offset 0 lies in no cell and gives
    // 5.
    const Rect picture{100, 50, 300, 240};
    struct Case {
        int x, y, preset;
    };
    const Case cases[] = {
        {150, 100, 7}, {250, 170, 5}, {399, 289, 3}, {400, 290, 3}, {401, 170, 5}, {100, 100, 5},
        {101, 51, 7},  {200, 130, 7}, {201, 131, 5}, {301, 211, 3}, {300, 210, 5}, {250, 50, 5},
        {250, 291, 5}, {399, 100, 9}, {101, 289, 1}, {399, 170, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(presetForClick(picture, c.x, c.y), c.preset) << c.x << "," << c.y;
    }
    // 2W/3 is (2W)/3, not 2(W/3): with W = 101 the cells end at 33, 67, 101.
    EXPECT_EQ(presetForClick({0, 0, 101, 101}, 67, 50), 5);
    EXPECT_EQ(presetForClick({0, 0, 101, 101}, 68, 50), 6);
    EXPECT_EQ(presetForClick({0, 0, 0, 0}, 0, 0), 5);
}

}  // namespace
