// The controller while recording: the camera offset by drag and arrows, the
// head by clicks and keys, the heading reset and the double Space, the end
// of a recording that wrote nothing, and the recording's own frame limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/core/app_texts.h"
#include "config/config_store.h"
#include "config/program_folder.h"
#include "main_controller_fakes.h"
#include "test_folder.h"

namespace fs = std::filesystem;
using namespace tarvix;
using namespace tarvix::testing;

namespace {

// The layout of a 1920 x 1040 client: picture (560, 262) 800 x 600, so the
// head cells are split at x 826 and 1093, y 462 and 662.
constexpr int kPictureY = 400;

class RecordingInputTest : public ::testing::Test, protected ControllerFakes {
  protected:
    TestFolder folder_{"tarvix_recinput_", true};
    const fs::path& dir_ = folder_.path();

    void SetUp() override {
        recorder.path = (dir_ / "gazou" / "0000004220210301090503.wmv").string();
        c.setMillisecondClock([this] { return nowMs; });
    }

    // From the keypad's "Start capture" into Recording.
    void startRecording(const char* sensorMode = "0") {
        config.setText(kKeySensorMode, sensorMode);
        c.repaint();
        view.keypad = {true, 42};
        c.setMode(MainMode::Ready);  // where the window's start leaves it
        c.features().recording.startCaptureFlow();
        preview.w.end();
        for (int i = 0; i < kStartCountdownTicks; ++i) c.tick();
        ASSERT_EQ(c.state().mode, MainMode::Recording);
        log.clear();
    }
    int offset() const { return camera.offsets.record().offset; }
    void click(int pressX, int releaseX, int y = kPictureY) {
        c.features().pointer.leftButtonDown(pressX, y);
        c.features().pointer.leftButtonUpAnywhere();
        c.features().pointer.leftButtonUp(releaseX, y);
    }

    long long nowMs = 10000;
    MainController c{view, config, workerPorts(), shared()};
};

TEST_F(RecordingInputTest, DragStepsTheOffsetByFiveEachTimeItPassesFifteenPixels) {
    startRecording();
    ASSERT_EQ(offset(), 57);
    c.features().pointer.leftButtonDown(700, kPictureY);
    struct Move {
        int x;
        int offset;
    };
    const Move moves[] = {
        {715, 57},  // 15 pixels right: not yet
        {716, 52},  // 16 pixels right of the press
        {732, 47},  // 16 more
        {722, 47},  // 10 back: nothing
        {716, 52},  // 6 more to the left: 16 from where the last step was taken
    };
    for (const Move& m : moves) {
        c.features().pointer.mouseMovedTo(m.x, kPictureY + 3);
        EXPECT_EQ(offset(), m.offset) << "after a move to x " << m.x;
    }
    EXPECT_EQ(camera.library->setOffsetCalls, 3);  // every step reached the camera
    EXPECT_EQ(camera.library->lastOffset, 52);
    // Released far from the press: a drag, not a click on a head cell.
    c.features().pointer.leftButtonUpAnywhere();
    c.features().pointer.leftButtonUp(716, kPictureY);
    EXPECT_FALSE(log.has("head.preset:7"));
    // Moves after the release change nothing.
    c.features().pointer.mouseMovedTo(800, kPictureY);
    EXPECT_EQ(offset(), 52);
}

TEST_F(RecordingInputTest, OffsetStaysWithinOneTo115) {
    startRecording();
    struct Case {
        int towards;  // where the offset is pushed first: to 115 or to 1
        MainKey key;
        int expected;
    };
    const Case cases[] = {
        {+200, MainKey::Left, 115},
        {-200, MainKey::Right, 1},
        {-200, MainKey::Left, 6},
        {+200, MainKey::Right, 110},
    };
    for (const Case& k : cases) {
        camera.offsets.step(k.towards);
        const int calls = camera.library->setOffsetCalls;
        EXPECT_TRUE(c.handleKey(k.key, false));
        EXPECT_EQ(offset(), k.expected);
        // Also a press at the limit is sent to the camera.
        EXPECT_EQ(camera.library->setOffsetCalls, calls + 1);
    }
    // Dragging past the limit: at 1 a drag to the right keeps 1.
    camera.offsets.step(-200);
    c.features().pointer.leftButtonDown(0,
                                        kPictureY);  // a press at the window's left edge drags too
    c.features().pointer.mouseMovedTo(40, kPictureY);
    EXPECT_EQ(offset(), 1);
    c.features().pointer.mouseMovedTo(0, kPictureY);
    EXPECT_EQ(offset(), 6);
    c.features().pointer.leftButtonUp(0, kPictureY);
}

TEST_F(RecordingInputTest, ArrowsAndDragsMoveTheOffsetOnlyWhileRecording) {
    startRecording();
    c.features().recording.stopRecording();
    ASSERT_EQ(c.state().mode, MainMode::Review);
    c.features().pointer.leftButtonDown(700, kPictureY);
    c.features().pointer.mouseMovedTo(760, kPictureY);
    c.features().pointer.leftButtonUp(760, kPictureY);
    c.setMode(MainMode::Ready);
    EXPECT_TRUE(c.handleKey(MainKey::Left, false));  // swallowed
    EXPECT_EQ(offset(), 57);
    EXPECT_EQ(camera.library->setOffsetCalls, 0);
}

TEST_F(RecordingInputTest, AClickChoosesTheHeadCellInManualModeAndResetsTheHeadingOtherwise) {
    struct Case {
        const char* sensorMode;
        int pressX;
        int releaseX;
        int y;
        const char* expected;  // "" when nothing may happen
    };
    const Case cases[] = {
        {"0", 600, 601, 300, "head.preset:7"},    // one pixel is still a click
        {"0", 1300, 1300, 850, "head.preset:3"},  // bottom right cell
        {"0", 900, 900, 500, "head.preset:5"},
        {"0", 100, 100, 100, "head.preset:5"},  // outside the picture
        {"0", 600, 602, 300, ""},               // two pixels: a drag
        {"1", 600, 600, 300, "head.resetNow"},
        {"2", 900, 899, 500, "head.resetNow"},
        // A hand-made "10" holds a 0 but is no manual head by its number.
        {"10", 600, 600, 300, "head.resetNow"},
    };
    c.repaint();  // lays the picture out
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string("sensor mode ") + k.sensorMode + ", press at " +
                     std::to_string(k.pressX) + ", release at " + std::to_string(k.releaseX));
        config.setText(kKeySensorMode, k.sensorMode);
        c.setMode(MainMode::Recording);
        log.clear();
        c.features().pointer.leftButtonDown(k.pressX, k.y);
        c.features().pointer.leftButtonUpAnywhere();
        c.features().pointer.leftButtonUp(k.releaseX, k.y);
        std::vector<std::string> headCalls;
        for (const auto& e : log.events) {
            if (e.rfind("head.", 0) == 0) headCalls.push_back(e);
        }
        if (*k.expected) {
            EXPECT_EQ(headCalls, std::vector<std::string>{k.expected});
        } else {
            EXPECT_TRUE(headCalls.empty());
        }
    }
}

TEST_F(RecordingInputTest, AReleaseWhosePressWasNotInRecordingIsNoClick) {
    startRecording();
    c.setMode(MainMode::Review);
    c.features().pointer.leftButtonDown(600, kPictureY);
    c.setMode(MainMode::Recording);
    log.clear();
    c.features().pointer.leftButtonUp(600, kPictureY);
    EXPECT_FALSE(log.has("head.preset:7"));
    // A quick second click while recording still counts.
    click(600, 600);
    c.features().pointer.leftDoubleClick(1300, kPictureY);
    c.features().pointer.leftButtonUp(1300, kPictureY);
    EXPECT_EQ(log.count("head.preset:7"), 1);
    EXPECT_EQ(log.count("head.preset:9"), 1);
}

TEST_F(RecordingInputTest, SpaceTwiceWithin300MsRestartsTheRecording) {
    startRecording();
    ASSERT_EQ(config.text(kKeyPosture), "1");
    EXPECT_TRUE(c.handleKey(MainKey::Space, false));
    EXPECT_EQ(log.count("head.arm"), 1);
    EXPECT_EQ(config.text(kKeyPosture), "2");  // manual mode: the posture switches
    EXPECT_TRUE(view.posted.empty());

    nowMs += 299;
    EXPECT_TRUE(c.handleKey(MainKey::Zero, false));
    EXPECT_EQ(config.text(kKeyPosture), "1");  // twice: as it was
    ASSERT_EQ(view.posted.size(), 1u);
    // The restart comes once the key is done, like a click on ResetR.
    EXPECT_EQ(c.state().restartCountdown, 0);
    view.runPosted();
    EXPECT_EQ(c.state().restartCountdown, kRestartCountdownTicks);
    EXPECT_TRUE(recorder.w.stopRequested);
    EXPECT_EQ(c.state().mode, MainMode::Recording);

    // 300 ms is no longer quick; the time runs from the last press.
    nowMs += 300;
    c.handleKey(MainKey::Space, false);
    nowMs += 350;
    c.handleKey(MainKey::Space, false);
    EXPECT_TRUE(view.posted.empty());
}

TEST_F(RecordingInputTest, InASensorModeSpaceArmsTheHeadingResetAndLeavesThePosture) {
    startRecording("1");
    c.handleKey(MainKey::Space, false);
    EXPECT_EQ(log.count("head.arm"), 2);  // the key's own and the button's
    EXPECT_EQ(config.text(kKeyPosture), "1");
}

TEST_F(RecordingInputTest, APostedRestartAfterTheStopDoesNothing) {
    startRecording();
    c.handleKey(MainKey::Space, false);
    nowMs += 100;
    c.handleKey(MainKey::Space, false);
    c.handleKey(MainKey::F2, false);
    ASSERT_EQ(c.state().mode, MainMode::Review);
    const int starts = recorder.w.starts;
    view.runPosted();
    EXPECT_EQ(c.state().restartCountdown, 0);
    for (int i = 0; i < 5; ++i) c.tick();
    EXPECT_EQ(recorder.w.starts, starts);
    EXPECT_EQ(c.state().mode, MainMode::Review);
}

TEST_F(RecordingInputTest, HeadKeysSetPresetsInManualModeAndAreSwallowedWhileRecording) {
    struct Case {
        MainMode mode;
        const char* sensorMode;
        bool handled;
        bool presetSet;
    };
    const Case cases[] = {
        {MainMode::Recording, "0", true, true},   {MainMode::Recording, "1", true, false},
        {MainMode::Recording, "2", true, false},  {MainMode::Ready, "0", false, false},
        {MainMode::Review, "0", false, false},    {MainMode::AllList, "0", false, false},
        {MainMode::Recording, "10", true, false},  // by its number no manual head
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string("mode ") + std::to_string(modeIndex(k.mode)) + ", sensor mode " +
                     k.sensorMode);
        config.setText(kKeySensorMode, k.sensorMode);
        c.setMode(k.mode);
        log.clear();
        EXPECT_EQ(c.handleKey(headPresetKey(headPresetOfKey('K')), false), k.handled);
        EXPECT_EQ(log.has("head.preset:2"), k.presetSet);
    }
}

TEST(HeadPresetKeys, DigitsAndTheTwoLetterRowsStandForTheNineCells) {
    const std::pair<int, int> keys[] = {
        {'1', 1}, {'5', 5}, {'9', 9}, {'J', 1}, {'K', 2}, {'L', 3}, {'U', 4}, {'I', 5},
        {'O', 6}, {'0', 0}, {'A', 0}, {'M', 0}, {':', 0}, {'P', 0}, {' ', 0},
    };
    for (const auto& [key, preset] : keys) {
        EXPECT_EQ(headPresetOfKey(key), preset) << "key " << char(key);
    }
}

TEST_F(RecordingInputTest, ResetHeadButtonSwitchesThePostureInManualModeAndArmsOtherwise) {
    startRecording();
    c.features().headInput.resetHeadButton();
    EXPECT_EQ(config.text(kKeyPosture), "2");
    c.features().headInput.resetHeadButton();
    EXPECT_EQ(config.text(kKeyPosture), "1");
    EXPECT_FALSE(log.has("head.arm"));
    // A posture text without "1" becomes "1" as a whole.
    config.setText(kKeyPosture, "seated");
    c.features().headInput.resetHeadButton();
    EXPECT_EQ(config.text(kKeyPosture), "1");

    config.setText(kKeySensorMode, "2");
    log.clear();
    c.features().headInput.resetHeadButton();
    EXPECT_EQ(log.events, std::vector<std::string>{"head.arm"});
    EXPECT_EQ(config.text(kKeyPosture), "1");
}

TEST_F(RecordingInputTest, ARecordingWithoutFramesIsReportedNotListedAndItsFileTrashed) {
    struct Case {
        RecordingProblem problem;
        bool fileMade;
        const char* reason;  // part of the message
    };
    const Case cases[] = {
        {RecordingProblem::CameraNotOpen, true, "camera did not open"},
        {RecordingProblem::WriterNotOpen, false, "could not be created"},
        {RecordingProblem::NoFrameOfCaptureSize, true, "capture size"},
        {RecordingProblem::NoFrameDelivered, true, "delivered no picture"},
        {RecordingProblem::NoPath, false, "No file name"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.reason);
        recorder.frames = 0;
        recorder.why = k.problem;
        recorder.path = k.problem == RecordingProblem::NoPath
                            ? std::string()
                            : (dir_ / "gazou" / "0000004220210301090503.wmv").string();
        startRecording();
        if (k.fileMade) std::ofstream(recorder.path) << "header only";
        // Nothing is written: the time pane shows no count.
        recorder.elapsed = 4000;
        c.tick();
        c.tick();
        EXPECT_EQ(view.lastTime.text, "--:--");
        view.messages.clear();

        c.handleKey(MainKey::F2, false);
        EXPECT_EQ(c.state().mode, MainMode::Review);
        EXPECT_TRUE(catalogue.rows.empty());
        EXPECT_TRUE(c.state().playPath.empty());
        EXPECT_FALSE(log.has("catalogue.selectLast"));
        EXPECT_EQ(log.has("trash:" + recorder.path), k.fileMade);
        EXPECT_TRUE(log.has("pictureWhite"));
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_NE(view.messages[0].find("Nothing was recorded"), std::string::npos);
        EXPECT_NE(view.messages[0].find(k.reason), std::string::npos) << view.messages[0];
        // The message comes after the window is in Review (the box runs its
        // own event loop, and the ticks in it must not see Recording).
        EXPECT_LT(log.indexOf("modeLayout"), log.indexOf("message"));
        std::error_code ignored;
        fs::remove(recorder.path, ignored);  // the fake trash leaves it
    }
}

TEST_F(RecordingInputTest, AnEmptyRecordingWhosePathTheSystemRefusesIsStillReported) {
    // A save folder whose name is longer than a file name may be: the writer
    // could not create the file, and asking whether it exists fails too.
    recorder.frames = 0;
    recorder.why = RecordingProblem::WriterNotOpen;
    recorder.path = (dir_ / std::string(300, 'g') / "0000004220210301090503.wmv").string();
    startRecording();
    view.messages.clear();
    c.handleKey(MainKey::F2, false);
    EXPECT_EQ(c.state().mode, MainMode::Review);
    EXPECT_FALSE(log.has("trash:" + recorder.path));
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_NE(view.messages[0].find("could not be created"), std::string::npos);
}

TEST_F(RecordingInputTest, TheFrameLimitEndsInReviewUnlessTheRecordingWasAlreadyLeft) {
    startRecording();
    c.features().recording.recordingReachedItsLimit();
    EXPECT_EQ(c.state().mode, MainMode::Review);
    EXPECT_EQ(catalogue.rows, std::vector<std::string>{recorder.path});

    // Stopped by the examiner before the posted call arrived: no second row.
    c.features().recording.recordingReachedItsLimit();
    EXPECT_EQ(catalogue.rows.size(), 1u);

    // Restarting when the limit came: the restart goes on.
    startRecording();
    c.features().recording.restartRecording();
    c.features().recording.recordingReachedItsLimit();
    EXPECT_EQ(c.state().mode, MainMode::Recording);
    EXPECT_EQ(catalogue.rows.size(), 1u);
}

}  // namespace

// A recorder or preview whose last run has not ended refuses its start: the
// window says so and logs it, nothing is left looking live, and no later
// tick starts a recording behind the examiner's back.
TEST_F(RecordingInputTest, ARefusedRecordingStartIsToldLoggedAndLeavesNothingRunning) {
    const auto expectRefusalTold = [&] {
        EXPECT_EQ(c.state().mode, MainMode::Ready);
        EXPECT_TRUE(log.has("recorder.refused"));
        EXPECT_TRUE(log.has("timerStop"));
        EXPECT_TRUE(log.has("pictureWhite"));
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_EQ(view.messages[0], kRecordingNotStartedText);
        EXPECT_TRUE(diagnostics.mentions("recording not started"));
        log.clear();
        for (int i = 0; i < 10; ++i) c.tick();
        EXPECT_FALSE(log.has("recorder.refused"));
        EXPECT_FALSE(recorder.w.running);
    };
    {
        SCOPED_TRACE("the start after the keypad");
        config.setText(kKeySensorMode, "0");
        c.repaint();
        view.keypad = {true, 42};
        c.setMode(MainMode::Ready);  // where the window's start leaves it
        c.features().recording.startCaptureFlow();
        preview.w.end();
        recorder.w.refusesStart = true;
        for (int i = 0; i < kStartCountdownTicks; ++i) c.tick();
        expectRefusalTold();
        EXPECT_TRUE(recorder.ids.empty());
    }
    {
        SCOPED_TRACE("the start of a restarted recording");
        recorder.w.refusesStart = false;
        view.messages.clear();
        diagnostics.clear();
        startRecording();
        c.features().recording.restartRecording();
        recorder.w.end();
        recorder.w.refusesStart = true;
        for (int i = 0; i < kRestartCountdownTicks; ++i) c.tick();
        expectRefusalTold();
    }
}

TEST_F(RecordingInputTest, ARefusedPreviewIsToldAndLoggedBeforeTheKeypad) {
    preview.w.refusesStart = true;
    view.keypad = {false, 0};
    c.setMode(MainMode::Ready);  // where the window's start leaves it
    c.features().recording.startCaptureFlow();
    EXPECT_TRUE(log.has("preview.refused"));
    ASSERT_FALSE(view.messages.empty());
    EXPECT_EQ(view.messages[0], kPreviewNotStartedText);
    EXPECT_LT(log.indexOf("message"), log.indexOf("keypad:0"));
    EXPECT_TRUE(diagnostics.mentions("preview not started"));
    EXPECT_FALSE(c.state().previewRun);
}
