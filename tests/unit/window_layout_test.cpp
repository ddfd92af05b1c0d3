#include <gtest/gtest.h>

#include "app/core/window_layout.h"

using namespace tarvix;

namespace {

struct LayoutCase {
    const char* name;
    int cx, cy, capW, capH;
    Rect picture;
    int barTop;
};

// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class LayoutExamples : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutExamples, PictureAndBarFollowTheBoundsAndTheAspect) {
    const LayoutCase& c = GetParam();
    const WindowLayout l = layoutWindow(c.cx, c.cy, c.capW, c.capH);
    EXPECT_EQ(l.picture, c.picture);
    EXPECT_EQ(l.bar, (Rect{c.picture.x, c.barTop, c.picture.width, 29}));
    EXPECT_EQ(l.hits[kHitPicture], l.picture);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutExamples,
    ::testing::Values(
        // e = 875 -> 611 -> 600; f = 1448 -> 909 -> 900; 900*480/640 = 675 > 600,
        // so the width follows the height: 800 x 600 at (560, 262), bar top 865.
        LayoutCase{"fullHd", 1920, 1040, 640, 480, {560, 262, 800, 600}, 865},
        // Laid out as 850 x 400: e = 235, vh 228; f = 378, vw 372 -> 304 x 228.
        LayoutCase{"tooSmall", 800, 300, 640, 480, {273, 128, 304, 228}, 359},
        // Exactly the minimum gives the same picture as anything smaller.
        LayoutCase{"minimum", 850, 400, 640, 480, {273, 128, 304, 228}, 359},
        // A very large client: each bound grows by only a third of the excess.
        // e = 2835 -> 480 + 785 = 1265 -> 1260; f = 3368 -> 640 + 909 = 1549 -> 1548;
        // 1548*480/640 = 1161 < 1260: the height follows the width.
        LayoutCase{"huge", 3840, 3000, 640, 480, {1146, 962, 1548, 1161}, 2126},
        // A 1280 x 720 camera: e = 875 -> 771 -> 768; f = 1448 -> 1336 -> 1332;
        // 1332*720/1280 = 749 <= 768, so the height follows the width.
        LayoutCase{"wideCamera", 1920, 1040, 1280, 720, {294, 188, 1332, 749}, 940},
        // Key 1 without two positive numbers falls back to the 640 x 480 aspect.
        LayoutCase{"captureHeightMissing", 1920, 1040, 640, -1, {560, 262, 800, 600}, 865},
        LayoutCase{"captureWidthZero", 1920, 1040, 0, 480, {560, 262, 800, 600}, 865},
        LayoutCase{"bothNegative", 800, 300, -1, -1, {273, 128, 304, 228}, 359}),
    [](const ::testing::TestParamInfo<LayoutCase>& p) { return std::string(p.param.name); });

TEST(Layout, HugeCaptureSizeDoesNotOverflow) {
    // A hand-edited key 1 far beyond any camera: no overflow, a picture that
    // still fits between the side lists.
    const WindowLayout l = layoutWindow(1920, 1040, 2000000000, 1);
    EXPECT_GE(l.picture.width, 0);
    EXPECT_LE(l.picture.width, 1920 - 472);
    EXPECT_GE(l.picture.height, 0);
}

TEST(Layout, ControlsAndHitRectanglesOfTheWorkedExample) {
    const WindowLayout l = layoutWindow(1920, 1040, 640, 480);
    // W = 1920, H = 1040, x0 = 560, y0 = 262, vw = 800, vh = 600.
    const struct {
        ControlId id;
        Rect rect;
    } expected[] = {
        {ControlId::Menu, {6, 5, 85, 85}},
        {ControlId::Memo, {96, 5, 85, 85}},
        {ControlId::PortIndicator, {96, 5, 84, 85}},
        {ControlId::ChanId, {186, 5, 85, 85}},
        {ControlId::Save, {276, 5, 85, 85}},
        {ControlId::Bkup, {381, 5, 85, 85}},
        {ControlId::BkupF, {471, 5, 85, 85}},
        {ControlId::ResetR, {560, 5, 85, 85}},
        {ControlId::SetId, {828, 25, 85, 65}},
        {ControlId::IdDisplay, {828, 5, 85, 20}},
        {ControlId::Record, {918, 5, 85, 85}},
        {ControlId::Stop, {918, 5, 85, 85}},
        {ControlId::AllListButton, {1008, 5, 85, 85}},
        {ControlId::IdListButton, {1008, 5, 85, 85}},
        {ControlId::Trim, {1275, 5, 85, 85}},
        {ControlId::ResetHead, {1275, 5, 85, 85}},
        {ControlId::Erase, {1739, 5, 85, 85}},
        {ControlId::CountDisplay, {1829, 5, 85, 20}},
        {ControlId::Quit, {1829, 25, 85, 65}},
        {ControlId::ReferenceList, {5, 95, 204, 940}},
        {ControlId::IdList, {1711, 95, 204, 940}},
        {ControlId::AllList, {5, 95, 1910, 940}},
        {ControlId::TimePane, {560, 237, 800, 30}},
        {ControlId::Bar, {550, 865, 812, 29}},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(l.placementOf(e.id), e.rect) << controlNumber(e.id);
    }
    EXPECT_EQ(l.placementOf(ControlId::Ok), Rect{});  // never placed, never shown

    EXPECT_EQ(l.hits[0], Rect{});
    EXPECT_EQ(l.hits[1], (Rect{828, 25, 85, 65}));
    EXPECT_EQ(l.hits[2], Rect{});
    EXPECT_EQ(l.hits[3], (Rect{96, 5, 85, 85}));
    EXPECT_EQ(l.hits[4], (Rect{186, 5, 85, 85}));
    EXPECT_EQ(l.hits[5], (Rect{1008, 5, 85, 85}));
    EXPECT_EQ(l.hits[kHitReferenceList], (Rect{5, 95, 204, 940}));
    EXPECT_EQ(l.hits[8], (Rect{1711, 95, 204, 940}));
}

TEST(Layout, SmallWindowIsLaidOutAtTheMinimumButKeepsItsClientSize) {
    const WindowLayout l = layoutWindow(800, 300, 640, 480);
    EXPECT_EQ(l.clientWidth, 800);
    EXPECT_EQ(l.clientHeight, 300);
    EXPECT_EQ(l.width, 850);
    EXPECT_EQ(l.height, 400);
    EXPECT_EQ(l.placementOf(ControlId::Quit), (Rect{759, 25, 85, 65}));
    EXPECT_EQ(l.placementOf(ControlId::IdList), (Rect{641, 95, 204, 300}));
    // The picture stays between the side lists at the minimum size.
    EXPECT_GT(l.picture.x, 5 + 204);
    EXPECT_LT(l.picture.x + l.picture.width, 641);
}

TEST(Layout, GeometrySnapshotCarriesWhatTheWorkersRead) {
    const WindowLayout l = layoutWindow(1920, 1040, 640, 480);
    const PictureGeometry::Snapshot s = l.geometry();
    EXPECT_EQ(s.picture, l.picture);
    EXPECT_EQ(s.bar, l.bar);
    EXPECT_EQ(s.hits, l.hits);
    EXPECT_EQ(s.clientWidth, 1920);
}

}  // namespace
