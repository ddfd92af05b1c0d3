/*
 * Follows a camera offset between 1 and 115 from a key step or a mouse drag to the pan control of
 * a device. CameraOffsetControl is given a fake library that writes its calls as text into a log
 * owned by the test, so the order init, setOffset, finish can be compared as a whole. A non-zero
 * init ends that round and sets libraryFailed in the record, after which the library is left
 * alone. The last two tests check the V4L2 side: turning an offset into a pan value, and an init
 * that finds nothing usable.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/linux/v4l2_camera_control.h"
#include "video/camera_offset.h"

using namespace tarvix;

namespace {

// Records every call; `initResult` is what init answers.
class FakeCameraControl : public CameraControlLibrary {
  public:
    // The control takes the fake over through a unique_ptr, so the log stays outside and is held
    // by reference; tests declare it before the control so that it outlives the fake.
    explicit FakeCameraControl(std::vector<std::string>& log, int initResult = 0)
        : log_(log), initResult_(initResult) {}
    int init(int device) override {
        log_.push_back("init " + std::to_string(device));
        return initResult_;
    }
    int setOffset(int device, int offset, int second) override {
        log_.push_back("setOffset " + std::to_string(device) + " " + std::to_string(offset) + " " +
                       std::to_string(second));
        return 7;  // results of setOffset and finish are not examined
    }
    int finish(int device) override {
        log_.push_back("finish " + std::to_string(device));
        return 7;
    }

  private:
    std::vector<std::string>& log_;
    int initResult_;
};

using Log = std::vector<std::string>;

}  // namespace

TEST(CameraOffset, StartUpAppliesFiftySevenInTheLibrarysCallOrder) {
    Log log;
    CameraOffsetControl control;
    control.setLibrary(std::make_unique<FakeCameraControl>(log));
    control.startUp();
    EXPECT_EQ(log, (Log{"init 0", "setOffset 0 57 4", "finish 0"}));
    control.step(+kOffsetKeyStep);
    EXPECT_EQ(log, (Log{"init 0", "setOffset 0 57 4", "finish 0", "init 0", "setOffset 0 62 4",
                        "finish 0"}));
    // Init answered 0; the 7 that setOffset and finish return does not count as a failure.
    EXPECT_FALSE(control.record().libraryFailed);
}

TEST(CameraOffset, AFailedInitIsRememberedAndLaterChangesReachNoDevice) {
    Log log;
    CameraOffsetControl control;
    control.setLibrary(std::make_unique<FakeCameraControl>(log, 1));
    control.startUp();
    EXPECT_EQ(log, Log{"init 0"});
    EXPECT_TRUE(control.record().libraryFailed);
    control.step(-kOffsetKeyStep);
    control.step(-kOffsetKeyStep);
    EXPECT_EQ(log, Log{"init 0"});
    EXPECT_EQ(control.record().offset, 47);  // the value still changes
}

TEST(CameraOffset, NoLibraryCountsAsAFailedOne) {
    CameraOffset record;
    applyCameraOffset(record, nullptr);
    EXPECT_TRUE(record.libraryFailed);
}

TEST(CameraOffset, StepsStayWithinOneToOneHundredFifteen) {
    struct Case {
        int from, delta, to;
    };
    for (const Case c : {Case{57, +5, 62}, Case{57, -5, 52}, Case{113, +5, 115}, Case{115, +5, 115},
                         Case{3, -5, 1}, Case{1, -5, 1}, Case{110, +10, 115}, Case{6, -10, 1},
                         Case{57, +10, 67}}) {
        Log log;
        CameraOffsetControl control;
        control.setLibrary(std::make_unique<FakeCameraControl>(log));
        // Brings the value from its start to c.from: for 113 that is a step of 113 - 57 = 56, and
        // +5 then gives 118, held at 115.
        control.step(c.from - kOffsetAtStart);
        control.step(c.delta);
        EXPECT_EQ(control.record().offset, c.to) << c.from << " " << c.delta;
        // The first step may have logged calls too, so only the end of the log is compared.
        EXPECT_EQ(log.back(), "finish 0");
        EXPECT_EQ(log[log.size() - 2], "setOffset 0 " + std::to_string(c.to) + " 4");
    }
    EXPECT_EQ(clampOffset(-1000), 1);
    EXPECT_EQ(clampOffset(1000), 115);
}

TEST(CameraOffset, DragStepsOnceMovesAddUpToSixteenPixels) {
    // The main window's example: 57, 16 px right -> 52, 16 more -> 47,
    // 10 back left: nothing, 6 more left (16 in all) -> 52.
    OffsetDrag drag(kOffsetKeyStep);
    int offset = 57;
    auto moveTo = [&](int x) { offset = clampOffset(offset + drag.move(x)); };
    EXPECT_EQ(drag.move(300), 0);  // no drag before a press
    drag.press(100);
    moveTo(116);
    EXPECT_EQ(offset, 52);
    moveTo(132);
    EXPECT_EQ(offset, 47);
    moveTo(122);
    EXPECT_EQ(offset, 47);
    moveTo(116);
    EXPECT_EQ(offset, 52);
    moveTo(131);  // 15 px: below the threshold
    EXPECT_EQ(offset, 52);
    drag.end();
    moveTo(300);
    EXPECT_EQ(offset, 52);

    OffsetDrag keypad(kOffsetKeypadDragStep);
    keypad.press(50);
    // A move to the right lowers the offset: 50 to 66 is 16 px, one step. Back to 40 is 26 px, one
    // full 16 but not two, hence a single +10.
    EXPECT_EQ(keypad.move(66), -10);
    EXPECT_EQ(keypad.move(40), +10);
}

TEST(V4l2CameraControl, PanValueSpreadsTheOffsetOverTheControlsRange) {
    struct Case {
        int offset, minimum, maximum, step, value;
    };
    // 1..115 spans 114 intervals: 57 in 0..10 is 56 / 114 * 10 = 4.9, rounded to 5. Offsets
    // outside 1..115 count as the nearer end, and a step of 0 still gives a value: 60 in 0..100 is
    // 51.8, so 52.
    for (const Case c :
         {Case{1, -36000, 36000, 3600, -36000}, Case{115, -36000, 36000, 3600, 36000},
          Case{58, -36000, 36000, 3600, 0}, Case{57, 0, 10, 1, 5}, Case{200, 0, 10, 1, 10},
          Case{-3, 0, 10, 1, 0}, Case{60, 0, 100, 0, 52}}) {
        EXPECT_EQ(panValueForOffset(c.offset, c.minimum, c.maximum, c.step), c.value)
            << c.offset << " in " << c.minimum << ".." << c.maximum;
    }
}

TEST(V4l2CameraControl, InitFailsWithoutADeviceOrWithoutAPanControl) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tarvix_v4l2_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    V4l2CameraControl control(dir.string());
    EXPECT_NE(control.init(0), 0);  // no node at all
    // The temporary stream closes at the end of this statement, so the file is complete when init
    // looks for it.
    std::ofstream(dir / "video0") << "not a device";
    EXPECT_NE(control.init(0), 0);  // a node that knows no controls
    CameraOffset record;
    applyCameraOffset(record, &control);
    EXPECT_TRUE(record.libraryFailed);
    fs::remove_all(dir);
}
