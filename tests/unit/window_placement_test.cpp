// The eye-movement window's place: beside the main window where the screen
// has room, over the picture (never a control) when the main window fills
// the screen, and where the examiner left it while that stays sound.
#include <gtest/gtest.h>

#include "app/core/window_placement.h"

using namespace tarvix;

namespace {

constexpr PlacementSize kWanted{960, 600};
constexpr PlacementSize kMinimum{640, 420};

// A 1920 x 1080 screen (less a 40-pixel panel) and a main window at
// `frame` with its controls along the top and both sides of the picture.
PlacementSurroundings around(Rect frame) {
    PlacementSurroundings a;
    a.screen = {0, 40, 1920, 1040};
    a.mainFrame = frame;
    const int x = frame.x, y = frame.y, w = frame.width, h = frame.height;
    a.controls = {{x, y, w, 90}, {x, y + 90, 180, h - 90}, {x + w - 180, y + 90, 180, h - 90}};
    a.freeArea = {x + 180, y + 90, w - 360, h - 130};
    return a;
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

}  // namespace

TEST(WindowPlacement, BesideTheMainWindowWhereThereIsRoomElseOverThePictureOnly) {
    struct Case {
        const char* what;
        Rect mainFrame;
        Rect expected;
    };
    const Case cases[] = {
        {"room on the right", {0, 40, 900, 700}, {900, 40, 960, 600}},
        {"room on the left only", {1000, 100, 920, 700}, {40, 100, 960, 600}},
        {"the right too narrow for all", {0, 40, 1200, 700}, {1200, 40, 720, 600}},
        // Maximised: over the picture, at its foot, as large as it allows.
        {"maximised", {0, 40, 1920, 1040}, {180, 440, 960, 600}},
    };
    for (const Case& c : cases) {
        const PlacementSurroundings a = around(c.mainFrame);
        const Rect placed = placeBesideMainWindow(a, kWanted, kMinimum, std::nullopt);
        EXPECT_EQ(placed, c.expected) << c.what;
        for (const Rect& control : a.controls) {
            EXPECT_FALSE(overlaps(placed, control)) << c.what;
        }
    }
}

TEST(WindowPlacement, TheExaminersPlaceIsKeptWhileItIsOnTheScreenAndOverNoControl) {
    const PlacementSurroundings a = around({0, 40, 900, 700});
    const Rect beside{900, 40, 960, 600};
    const Rect left{1000, 300, 800, 500};
    EXPECT_EQ(placeBesideMainWindow(a, kWanted, kMinimum, left), left);
    // Off the screen (a monitor unplugged since), or over the lists.
    EXPECT_EQ(placeBesideMainWindow(a, kWanted, kMinimum, Rect{2500, 300, 800, 500}), beside);
    EXPECT_EQ(placeBesideMainWindow(a, kWanted, kMinimum, Rect{0, 200, 800, 500}), beside);
}

TEST(WindowPlacement, AScreenWithNoRoomAnywhereCentresTheWindow) {
    PlacementSurroundings a = around({0, 0, 800, 600});
    a.screen = {0, 0, 800, 600};
    const Rect placed = placeBesideMainWindow(a, kWanted, kMinimum, std::nullopt);
    EXPECT_EQ(placed, (Rect{0, 0, 800, 600}));
}
