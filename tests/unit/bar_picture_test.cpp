/*
 * Checks the geometry composeBar works out for the bar's three forms, and the outlines of the
 * handles and the mark. Range values are already bar pixels, while the position is a frame number
 * scaled by bar width over frame count; both are then moved right by the margin. No result means
 * that the bar is not to be redrawn.
 */
#include <gtest/gtest.h>

#include "app/core/bar_picture.h"

using namespace tarvix;

namespace {

TEST(Bar, NormalFormMapsRangeAndPositionWithTheTenPixelMargin) {
    BarValues v{100, 200, 500, 1000};
    const auto p = composeBar(BarForm::Normal, v, 400);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->imageWidth, 420);
    EXPECT_TRUE(p->marks);
    EXPECT_EQ(p->track, (Rect{10, 0, 401, 29}));
    // Both ends belong to the range, so 100 to 200 is 101 pixels wide.
    EXPECT_EQ(p->range, (Rect{110, 0, 101, 29}));
    EXPECT_EQ(p->startHandleX, 110);
    EXPECT_EQ(p->endHandleX, 210);
    EXPECT_EQ(p->positionX, 210);  // 500 * 400 / 1000 + 10
}

TEST(Bar, NormalFormLeavesTheBarAloneForValuesItCannotDraw) {
    const BarValues bad[] = {
        {-1, 200, 0, 1000},   // range start before the bar
        {300, 200, 0, 1000},  // start after end
        {0, 200, -5, 1000},   // position before the file
        {0, 200, 0, 0},       // no frames: would divide by zero
    };
    for (BarValues v : bad) {
        EXPECT_FALSE(composeBar(BarForm::Normal, v, 400));
    }
}

TEST(Bar, RangeEndBeyondTheBarIsCutAndReported) {
    BarValues v{0, 900, 0, 1000};
    const auto p = composeBar(BarForm::Normal, v, 400);
    ASSERT_TRUE(p);
    // The cut is written back into the caller's values: 900 becomes 400.
    EXPECT_EQ(v.rangeEnd, 400);
    EXPECT_EQ(p->endHandleX, 410);
}

TEST(Bar, LongRecordingOnAWideBarDoesNotOverflow) {
    // 108001 frames (the recording limit) on a 20000-pixel bar passes 2^31.
    BarValues v{0, 20000, 108000, 108001};
    const auto p = composeBar(BarForm::Normal, v, 20000);
    ASSERT_TRUE(p);
    // 108000 * 20000 / 108001 is 19999.8, rounded down.
    EXPECT_EQ(p->positionX, 19999 + 10);
}

TEST(Bar, ResetFormPutsHandlesAtTheEndsAndTheMarkAtTheStart) {
    // The reset form draws whatever the values are, even an unusable position.
    BarValues v{0, 400, -3, 0};
    // Normal refuses both this position and a count of zero frames.
    const auto p = composeBar(BarForm::Reset, v, 400);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->startHandleX, 10);
    EXPECT_EQ(p->endHandleX, 410);
    EXPECT_EQ(p->positionX, 10);
    EXPECT_EQ(p->range, (Rect{10, 0, 401, 29}));
}

TEST(Bar, EmptyFormIsTheFaceColourOnly) {
    BarValues v{0, 0, 0, 0};
    const auto p = composeBar(BarForm::Empty, v, 300);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->marks);
    EXPECT_EQ(p->imageWidth, 320);
}

// Handles reach 11 pixels inwards from their x; the mark is centred on row 14 of the 29.
TEST(Bar, ShapesOfHandlesAndMark) {
    const auto start = startHandleShape(50);
    EXPECT_EQ(start[0].x, 50);
    EXPECT_EQ(start[1].x, 61);
    EXPECT_EQ(start[1].y, 14);
    const auto end = endHandleShape(50);
    EXPECT_EQ(end[0].x, 39);
    const auto mark = positionMarkShape(50);
    EXPECT_EQ(mark[0].x, 41);
    EXPECT_EQ(mark[1].y, 5);
    EXPECT_EQ(mark[3].y, 23);
}

}  // namespace
