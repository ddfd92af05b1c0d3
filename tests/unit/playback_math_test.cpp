#include <gtest/gtest.h>

#include "video/playback_math.h"

using namespace tarvix;

TEST(PlaybackMath, RangeOfABarStopsAndRewindsAtTheRightFrames) {
    // Range 100..200 of a 400-pixel bar over 1000 frames: playback stops when
    // the position reaches 499 and rewinds to 250.
    EXPECT_EQ(rangeEndFrame(200, 1000, 400), 499);
    EXPECT_EQ(frameOfBar(100, 1000, 400), 250);
    // The whole bar ends one frame before the file's frame count.
    EXPECT_EQ(rangeEndFrame(400, 1000, 400), 999);
    // Truncation, product first: 1 * 1000 / 3 = 333, not 1 * (1000 / 3) * ...
    EXPECT_EQ(frameOfBar(1, 1000, 3), 333);
    EXPECT_EQ(frameOfBar(2, 1000, 3), 666);
    // A long file on a wide bar would overflow a 32-bit product.
    EXPECT_EQ(frameOfBar(1900, 2000000, 2000), 1900000);
}

TEST(PlaybackMath, ABarWidthOfZeroNeverDivides) {
    EXPECT_EQ(frameOfBar(10, 1000, 0), 0);
    EXPECT_EQ(rangeEndFrame(0, 1000, 0), 1000);  // no bar: play to the end of the file
    EXPECT_EQ(barPress(5, 0, 0, 1000, 0).seekTarget, 0);
    EXPECT_EQ(barDragTo(kBarDragPosition, 5, 0, 0, 0, 1000, 0).seekTarget, 0);
}

TEST(PlaybackMath, StepsAndPauses) {
    struct Case {
        int framePos, step, frameCount, target;
    };
    for (const Case& c : std::vector<Case>{
             {0, -1, 1000, 1},       // back from frame 0 lands on 1
             {50, -100, 1000, 1},    // Down at 50
             {950, 100, 1000, 995},  // Up at 950: beyond the end gives count - 5
             {999, 1, 1000, 1000},   // exactly the count is not beyond it
             {998, 1, 1000, 999},
             {10, 1, 1000, 11},
             {10, -1, 1000, 9},
             {1, -1, 1000, 0},
         }) {
        EXPECT_EQ(stepTarget(c.framePos, c.step, c.frameCount), c.target)
            << c.framePos << " " << c.step;
    }
    EXPECT_EQ(pauseTarget(999, 1000), 0);  // pausing on the last frame holds frame 0
    EXPECT_EQ(pauseTarget(998, 1000), 998);
    EXPECT_EQ(pauseTarget(0, 1000), 0);
}

TEST(PlaybackMath, PacingRateFromKeyTwo) {
    EXPECT_EQ(playbackFps(30), 30);
    EXPECT_EQ(playbackFps(15), 15);
    EXPECT_EQ(playbackFps(0), 30);
    EXPECT_EQ(playbackFps(-1), 30);
}

TEST(PlaybackMath, TogglePlayDecisions) {
    const std::string video = "/data/gazou/0000000120210101100000.wmv";
    auto review = [&](bool running, bool paused, std::string_view path, bool exists) {
        ToggleInput in;
        in.inReview = true;
        in.workerRunning = running;
        in.paused = paused;
        in.playPath = path;
        in.playPathExists = exists;
        return togglePlay(in);
    };
    EXPECT_EQ(review(false, false, video, true), ToggleAction::Start);
    EXPECT_EQ(review(true, false, video, true), ToggleAction::Pause);
    EXPECT_EQ(review(true, true, video, true), ToggleAction::Resume);
    EXPECT_EQ(review(false, false, video, false), ToggleAction::None);  // missing file
    EXPECT_EQ(review(false, false, "ab", true), ToggleAction::None);

    auto other = [](bool inAllList, std::string_view selected) {
        ToggleInput in;
        in.inAllList = inAllList;
        in.selectedPath = selected;
        return togglePlay(in);
    };
    EXPECT_EQ(other(true, video), ToggleAction::OpenSelected);
    EXPECT_EQ(other(true, "/data/gazou/notes.txt.and.more"), ToggleAction::None);
    EXPECT_EQ(other(false, video), ToggleAction::None);  // Ready or Recording
}

TEST(PlaybackMath, VideoNames) {
    EXPECT_TRUE(isVideoName("0000000120210101100000.wmv"));
    EXPECT_TRUE(isVideoName("/a/0000000120210101.avi"));
    EXPECT_FALSE(isVideoName("/a/000000012021.avi"));  // 19 bytes
    EXPECT_TRUE(isVideoName("/a/0000000120210.avi"));  // 20 bytes
    EXPECT_FALSE(isVideoName("/a/0000000120210101100000.mp4"));
    EXPECT_TRUE(isVideoName("/" + std::string(295, 'a') + ".wmv"));
    EXPECT_FALSE(isVideoName("/" + std::string(296, 'a') + ".wmv"));
}

TEST(BarHandles, APressWithinThirteenPixelsGrabsAHandleStartFirst) {
    // Range 100..300 on a 400-pixel bar over 1000 frames.
    struct Case {
        int v, drag, offset;
    };
    for (const Case& c : std::vector<Case>{
             {87, kBarDragStart, 13},
             {113, kBarDragStart, -13},
             {86, kBarDragPosition, 0},
             {114, kBarDragPosition, 0},
             {287, kBarDragEnd, 13},
             {313, kBarDragEnd, -13},
             {200, kBarDragPosition, 0},
         }) {
        const BarPress p = barPress(c.v, 100, 300, 1000, 400);
        EXPECT_EQ(p.drag, c.drag) << c.v;
        EXPECT_EQ(p.dragOffset, c.offset) << c.v;
        EXPECT_EQ(p.seekTarget, c.v * 1000 / 400) << c.v;
    }
    // Handles close together: the start handle wins.
    EXPECT_EQ(barPress(110, 100, 120, 1000, 400).drag, kBarDragStart);
}

TEST(BarHandles, TheRangeNeverShrinksBelowTwentyPixels) {
    // Start handle grabbed 5 pixels left of the pointer, dragged towards the end.
    BarDragStep s = barDragTo(kBarDragStart, 150, -5, 100, 200, 1000, 400);
    EXPECT_EQ(s.rangeStart, 145);
    EXPECT_EQ(s.rangeEnd, 200);
    EXPECT_EQ(s.seekTarget, 375);
    s = barDragTo(kBarDragStart, 195, -5, 100, 200, 1000, 400);
    EXPECT_EQ(s.rangeStart, 180);
    s = barDragTo(kBarDragStart, 3, -5, 100, 200, 1000, 400);
    EXPECT_EQ(s.rangeStart, 0);  // never below 0
    // The end handle stays 20 after the start and within the bar.
    s = barDragTo(kBarDragEnd, 90, 2, 100, 200, 1000, 400);
    EXPECT_EQ(s.rangeEnd, 120);
    EXPECT_EQ(s.rangeStart, 100);
    s = barDragTo(kBarDragEnd, 400, 10, 100, 200, 1000, 400);
    EXPECT_EQ(s.rangeEnd, 400);
    EXPECT_EQ(s.seekTarget, 999);  // at most the last frame
    // Dragging the position moves no handle.
    s = barDragTo(kBarDragPosition, 50, 0, 100, 200, 1000, 400);
    EXPECT_EQ(s.drag, kBarDragPosition);
    EXPECT_EQ(s.rangeStart, 100);
    EXPECT_EQ(s.rangeEnd, 200);
    EXPECT_EQ(s.seekTarget, 125);
    // Leaving the bar band ends the drag and moves nothing.
    s = barDragTo(kBarDragStart, -1, 0, 100, 200, 1000, 400);
    EXPECT_EQ(s.drag, kBarDragNone);
    EXPECT_EQ(s.rangeStart, 100);
}

TEST(BarHits, BandPictureAndOutside) {
    // The worked layout: picture (560, 262, 800, 600), bar at y 865.
    const Rect picture{560, 262, 800, 600};
    const Rect bar{560, 865, 800, 29};
    struct Case {
        int x, y, expected;
    };
    for (const Case& c : std::vector<Case>{
             {560, 865, 0},
             {960, 880, 400},
             {545, 880, 0},  // 15 left of the bar still hits, at 0
             {544, 880, -1},
             {1375, 880, 800},  // 15 right of the end, at the width
             {1376, 880, -1},
             {700, 805, 140},  // the lowest tenth of the picture is the band
             {700, 804, -2},   // above it: inside the picture
             {700, 923, 140},  // 30 below the bar's bottom is still the band
             {700, 924, -1},
             {560, 500, -1},  // on the picture's left edge: not inside
             {561, 500, -2},
             {100, 100, -1},
         }) {
        EXPECT_EQ(barHit(c.x, c.y, bar, picture), c.expected) << c.x << "," << c.y;
    }
}

TEST(BarHits, HitRegionOnlyInReviewLastMatchWinsAndNotOnTheBand) {
    PictureGeometry::Snapshot g;
    g.picture = {560, 262, 800, 600};
    g.bar = {560, 865, 800, 29};
    g.hits[1] = {828, 25, 85, 65};
    g.hits[3] = {96, 5, 85, 85};
    g.hits[5] = {100, 5, 85, 85};  // overlaps 3: the later one wins
    g.hits[6] = g.picture;
    g.hits[7] = {5, 95, 204, 940};
    EXPECT_EQ(hitRegion(true, 700, 400, g), 6);
    EXPECT_EQ(hitRegion(false, 700, 400, g), -1);
    EXPECT_EQ(hitRegion(true, 150, 50, g), 5);
    EXPECT_EQ(hitRegion(true, 97, 50, g), 3);
    EXPECT_EQ(hitRegion(true, 10, 500, g), 7);
    EXPECT_EQ(hitRegion(true, 700, 850, g), -1);  // picture, but on the bar band
    EXPECT_EQ(hitRegion(true, 1500, 20, g), -1);
}

TEST(PlayMark, ATrianglePointingRightLeftOfTheCentre) {
    const auto strips = playMarkStrips(Rect{560, 262, 800, 600});
    // cx = 560 + 400 - 30, cy = 262 + 300
    EXPECT_EQ(strips[0], (Rect{930, 532, 0, 1}));
    EXPECT_EQ(strips[29], (Rect{930, 561, 58, 1}));
    EXPECT_EQ(strips[30], (Rect{930, 562, 60, 1}));
    EXPECT_EQ(strips[59], (Rect{930, 591, 2, 1}));
    const auto odd = playMarkStrips(Rect{0, 0, 101, 51});
    EXPECT_EQ(odd[30], (Rect{20, 25, 60, 1}));
}
