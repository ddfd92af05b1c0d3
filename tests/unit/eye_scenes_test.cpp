/*
 * Checks the table of named synthetic eye scenes in two ways. One test looks scenes up by name,
 * has sceneTruth work out what 900 frames hold and compares that with hand-written figures; the
 * other walks the whole list for unique names and a lookup that agrees with it.
 */
#include "eye_scenes.h"

#include <gtest/gtest.h>

#include <set>

using namespace democam;

// What an analysis of each kind of scene must report, 30 s at 30 fps: the
// beats that start before the last frame, their direction and the slow
// phase as clinicians sign it (+ right, + up).
TEST(EyeScenes, TruthOfEachKindOfScene) {
    const struct {
        const char* scene;
        int beats;
        const char* direction;
        double horizontal, vertical;
        double pendularHz;
        int torsionalBeats;
    } cases[] = {
        {"jerk-right", 60, "right", -25, 0, 0, 0},
        {"jerk-up", 60, "up", 0, -20, 0, 0},
        {"jerk-down", 45, "down", 0, 20, 0, 0},
        {"decreasing", 45, "left", 25, 0, 0, 0},
        {"fast-5hz", 150, "left", 20, 0, 0, 0},
        {"pendular", 0, "none", 0, 0, 3.2, 0},
        {"torsional", 0, "none", 0, 0, 0, 60},
        {"torsional-horizontal", 60, "right", -20, 0, 0, 60},
        {"torsional-lid-glints", 0, "none", 0, 0, 0, 30},
        {"posterior-canal-left", 60, "up", 0, -15, 0, 60},
        {"fixation", 0, "none", 0, 0, 0, 0},
    };
    // The beat counts are rate times 30 s, so 60 is two beats a second and 45 is one and a half. A
    // beat to the right goes with a negative horizontal slow phase, as the eye drifts against its
    // beat.
    for (const auto& c : cases) {
        const EyeScene* scene = findEyeScene(c.scene);
        ASSERT_NE(scene, nullptr) << c.scene;
        const SceneTruth t = sceneTruth(*scene, 900, 30);
        EXPECT_EQ(t.beats, c.beats) << c.scene;
        EXPECT_EQ(t.direction, c.direction) << c.scene;
        EXPECT_NEAR(t.slowPhaseHorizontal, c.horizontal, 1e-9) << c.scene;
        EXPECT_NEAR(t.slowPhaseVertical, c.vertical, 1e-9) << c.scene;
        EXPECT_EQ(t.pendularHz, c.pendularHz) << c.scene;
        EXPECT_EQ(t.torsionalBeats, c.torsionalBeats) << c.scene;
    }
}

TEST(EyeScenes, NamesAreUniqueAndFound) {
    std::set<std::string> names;
    for (const auto& s : eyeScenes()) {
        EXPECT_TRUE(names.insert(s.name).second) << s.name;
        // Compares addresses, so the lookup must hand back the list's own element and not a copy.
        EXPECT_EQ(findEyeScene(s.name), &s);
        EXPECT_TRUE(s.look.goggle) << s.name;
    }
    EXPECT_GE(names.size(), 15u);
    EXPECT_EQ(findEyeScene("no-such-scene"), nullptr);
}
