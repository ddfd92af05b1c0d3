/*
 * Drives a MainController through fake view, workers and catalogue, and checks how it starts,
 * records, restarts, stops and shuts down. The fakes write what is asked of them as text into a
 * shared log, so a test proves an order by comparing positions in that log. Time passes by calls
 * of tick(), and a fake worker runs on until the test calls end() on it or a wait ends it, which
 * endsOnWait can forbid. A fake's answers, such as the keypad's, have to be set before the call
 * that asks for them. The log is cleared just before the step under test, so that earlier events
 * cannot match.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/core/app_texts.h"
#include "app/core/recording_messages.h"
#include "config/config_store.h"
#include "config/program_folder.h"
#include "main_controller_fakes.h"
#include "test_folder.h"

namespace fs = std::filesystem;
using namespace tarvix;
using namespace tarvix::testing;

namespace {

// A controller with every worker present, in a private temporary folder that
// is the current directory for the test (the settings file lives there).
class ControllerTest : public ::testing::Test, protected ControllerFakes {
  protected:
    // Has to stay declared before dir_, which is a reference into it; members are initialised in
    // the order of their declaration.
    TestFolder folder_{"tarvix_ctl_", true};
    const fs::path& dir_ = folder_.path();

    // The file name starts with the ID in eight digits, 00000042, and goes on with date and time,
    // so it belongs to the ID 42 that the tests record for.
    void SetUp() override {
        recorder.path = (dir_ / "gazou" / "0000004220210301090503.wmv").string();
    }

    // Enters Ready with the keypad answered OK for `id`.
    void acceptId(MainController& c, int id) {
        // The pair is the button and the number: true accepts the ID, false cancels. It is set
        // first because startCaptureFlow() opens the keypad and gets its answer within the same
        // call.
        view.keypad = {true, id};
        c.repaint();
        c.setMode(MainMode::Ready);  // where the window's start leaves it
        // On return the mode is still Ready, the countdown stands at 5, and the preview has been
        // asked to stop but goes on running. Nothing records until the test ends the preview and
        // ticks.
        c.features().recording.startCaptureFlow();
    }
    // From an accepted ID on: the preview ends and five ticks pass.
    void recordFor(MainController& c, int id) {
        acceptId(c, id);
        // Ticks do not count while the preview runs, so without this line the loop below would
        // leave the mode at Ready.
        preview.w.end();
        for (int i = 0; i < kStartCountdownTicks; ++i) c.tick();
        // A fatal assertion leaves only this helper, not the test that called it, and it compiles
        // only because the helper returns void.
        ASSERT_EQ(c.state().mode, MainMode::Recording);
    }
    // The temporary stream closes at the end of the statement, so the content is on disk for the
    // next line. A stream creates no folders: if the folder is missing there is no file and no
    // error.
    void touch(const std::string& path) { std::ofstream(path) << "partial"; }
};

TEST_F(ControllerTest, RecordingStartsOnTheFifthTickAfterThePreviewHasEnded) {
    MainController c(view, config, allPorts(), shared());
    acceptId(c, 42);
    EXPECT_TRUE(log.has("timerStart"));
    EXPECT_TRUE(log.has("catalogue.fillIdList:42"));
    EXPECT_TRUE(preview.w.stopRequested);
    EXPECT_EQ(c.state().startCountdown, 5);
    // The ID is stored with eight digits and a comma, so 42 gives the nine characters compared
    // here, at the front of the history.
    EXPECT_EQ(config.text(kKeyIdHistory).substr(0, 9), "00000042,");

    // The preview still holds the camera: ticks do not count.
    for (int i = 0; i < 7; ++i) c.tick();
    // Seven ticks are more than the whole countdown, so a controller that counted them would have
    // started by now.
    EXPECT_EQ(c.state().startCountdown, 5);
    EXPECT_EQ(recorder.w.starts, 0);

    preview.w.end();
    // One tick short of the countdown of five, which pins the start to the fifth tick after the
    // preview's end and no earlier one.
    for (int i = 0; i < 4; ++i) c.tick();
    EXPECT_EQ(c.state().mode, MainMode::Ready);
    EXPECT_EQ(recorder.w.starts, 0);

    log.clear();
    c.tick();
    EXPECT_EQ(c.state().mode, MainMode::Recording);
    ASSERT_EQ(recorder.ids, std::vector<int>{42});
    // The sensor runs before the recorder starts, and the head is armed after it. All three belong
    // to the one tick since the log was cleared.
    EXPECT_LT(log.indexOf("sensor.start"), log.indexOf("recorder.start:42"));
    EXPECT_LT(log.indexOf("recorder.start:42"), log.indexOf("head.arm"));
    EXPECT_TRUE(view.shown(ControlId::Stop));
    EXPECT_TRUE(view.shown(ControlId::ResetR));
    EXPECT_FALSE(view.shown(ControlId::Record));

    // The time pane counts every second tick.
    recorder.elapsed = 3500;
    log.clear();
    c.tick();
    c.tick();
    // 3500 is in milliseconds and shows as 00:03, the half second dropped. Two ticks give exactly
    // one drawing, whichever of them it falls on.
    EXPECT_EQ(log.count("time:00:03"), 1);
    EXPECT_TRUE(view.lastTime.dotOn);
}

TEST_F(ControllerTest, RestartWaitsThreeTicksAfterTheOldRecordingEndedAndTrashesIt) {
    MainController c(view, config, allPorts(), shared());
    recordFor(c, 42);
    // Copied now, because the fake has a single path field and the name of the second recording is
    // about to replace it.
    const std::string first = recorder.path;
    touch(first);
    recorder.path = (dir_ / "gazou" / "0000004220210301090515.wmv").string();
    // With this off, a wait returns with the worker still running, so the old recording ends just
    // when the test says so.
    recorder.w.endsOnWait = false;

    log.clear();
    c.features().recording.restartRecording();
    EXPECT_TRUE(log.has("sensor.stop"));
    EXPECT_TRUE(recorder.w.stopRequested);
    EXPECT_EQ(c.state().restartCountdown, 3);

    // The old worker is still closing its file.
    for (int i = 0; i < 5; ++i) c.tick();
    // Five ticks would have used up the countdown of three, so it must be held for as long as the
    // old worker runs.
    EXPECT_EQ(c.state().restartCountdown, 3);
    recorder.w.end();
    c.tick();
    c.tick();
    // Two of the three ticks have passed: there is still the first start only, and the old file
    // has not been touched.
    EXPECT_EQ(recorder.w.starts, 1);
    EXPECT_FALSE(log.has("trash:" + first));

    c.tick();
    EXPECT_EQ(recorder.w.starts, 2);
    EXPECT_EQ(recorder.ids, (std::vector<int>{42, 42}));  // the ID stays
    // The log was cleared after the first start, so the start found here is the second one. The
    // old file must be in the trash before it.
    EXPECT_LT(log.indexOf("trash:" + first), log.indexOf("recorder.start:42"));
    EXPECT_EQ(c.state().mode, MainMode::Recording);
}

TEST_F(ControllerTest, KeypadCancelShowsTheIdsRecordingsInReview) {
    MainController c(view, config, allPorts(), shared());
    c.repaint();
    // A cancelled keypad still hands over its number, and the flow uses it to choose whose
    // recordings Review shows.
    view.keypad = {false, 77};
    c.setMode(MainMode::Ready);  // where the window's start leaves it
    c.features().recording.startCaptureFlow();
    EXPECT_EQ(c.state().mode, MainMode::Review);
    EXPECT_EQ(c.state().currentId, 77);
    EXPECT_TRUE(log.has("catalogue.fillIdList:77"));
    EXPECT_TRUE(log.has("number:1041:77"));
    EXPECT_TRUE(preview.w.stopRequested);
    // Without a timer and with the countdown at 0, no recording can begin behind the review.
    EXPECT_FALSE(log.has("timerStart"));
    EXPECT_EQ(c.state().startCountdown, 0);
    // The history still has its default text: a cancelled keypad does not enter 77 into it, unlike
    // an accepted ID.
    EXPECT_EQ(config.text(kKeyIdHistory), configDefault(kKeyIdHistory));
}

TEST_F(ControllerTest, CaptureFlowStopsPlaybackAndStartsOnePreview) {
    MainController c(view, config, allPorts(), shared());
    // Started on the fake directly, so that the capture flow finds a playback running and has to
    // stop it before the preview begins.
    playback.start("x.wmv");
    view.keypad = {false, 5};
    c.setMode(MainMode::Ready);  // where the window's start leaves it
    c.features().recording.startCaptureFlow();
    EXPECT_LT(log.indexOf("playback.stop"), log.indexOf("preview.start"));
    EXPECT_LT(log.indexOf("head.arm"), log.indexOf("keypad:0"));
    EXPECT_TRUE(log.has("head.straight"));  // manual head mode: straight ahead
    EXPECT_EQ(preview.w.starts, 1);
}

TEST_F(ControllerTest, StopShowsTheRecordingOnlyAfterItsWriterIsReleased) {
    MainController c(view, config, allPorts(), shared());
    recordFor(c, 42);
    log.clear();
    c.features().recording.stopRecording();
    const std::string path = recorder.path;
    EXPECT_EQ(c.state().mode, MainMode::Review);
    EXPECT_EQ(c.state().playPath, path);
    const int waited = log.indexOf("recorder.wait:" + std::to_string(kHandOverWaitMs));
    // A negative position means that the event never came. That is ruled out first, since the
    // comparisons below are built on this position.
    ASSERT_GE(waited, 0);
    EXPECT_LT(log.indexOf("recorder.stop"), waited);
    EXPECT_LT(waited, log.indexOf("playback.first:" + path));
    // The new row has to be in the catalogue before the ID's list is filled from it, or the list
    // would lack the recording just made.
    EXPECT_LT(log.indexOf("catalogue.add:" + path + "|"), log.indexOf("catalogue.fillIdList:42"));
    EXPECT_LT(log.indexOf("modeLayout"), log.indexOf("clearMarks"));
    EXPECT_LT(log.indexOf("clearMarks"), log.indexOf("bar"));
    EXPECT_EQ(log.events.back(), "catalogue.selectLast");
    // The bar is drawn in its reset form over the whole width.
    EXPECT_EQ(view.lastBar.startHandleX, 10);
    EXPECT_EQ(view.lastBar.endHandleX, 810);
    // The handle positions include the bar's left edge at 10, the range does not: 810 - 10 = 800.
    EXPECT_EQ(playbackControl.command().rangeEnd, 800);
    EXPECT_TRUE(view.shown(ControlId::Bar));
}

TEST_F(ControllerTest, StopWithAStalledWriterListsTheFileButDoesNotShowIt) {
    MainController c(view, config, allPorts(), shared());
    recordFor(c, 42);
    // The wait now runs out with the writer still busy. The file may be listed by its name, but
    // must not be opened for playback while it is being written.
    recorder.w.endsOnWait = false;
    c.features().recording.stopRecording();
    EXPECT_TRUE(log.has("catalogue.add:" + recorder.path + "|"));
    EXPECT_FALSE(log.has("playback.first:" + recorder.path));
    EXPECT_EQ(c.state().mode, MainMode::Review);
}

TEST_F(ControllerTest, WholeListWaitsForTheWorkersThenShowsTheCatalogue) {
    MainController c(view, config, allPorts(), shared());
    c.repaint();
    // Cancelling with 12 leads to Review with 12 as the current ID, which the last event of the
    // expected order needs.
    view.keypad = {false, 12};
    c.setMode(MainMode::Ready);  // where the window's start leaves it
    c.features().recording.startCaptureFlow();
    playback.start("a.wmv");
    log.clear();
    c.wholeList();
    EXPECT_EQ(c.state().mode, MainMode::AllList);
    // Each event must come after the one before it; others may lie between. Both workers are told
    // to stop before the wait begins, and the picture is cleared only after it.
    const std::vector<std::string> order = {
        "playback.stop", "preview.stop", "playback.wait:2000",    "timerStop",
        "pictureWhite",  "modeLayout",   "catalogue.fillLengths", "number:1041:12"};
    // Starting at -1 lets the first event sit at position 0, while an event that is missing, with
    // its negative position, fails the comparison.
    int last = -1;
    for (const auto& e : order) {
        const int at = log.indexOf(e);
        EXPECT_GT(at, last) << e;
        last = at;
    }
    EXPECT_FALSE(playback.w.running);
    EXPECT_TRUE(view.shown(ControlId::AllList));
}

TEST_F(ControllerTest, QuitStopsEveryVideoWorkerButTheCloseBoxLeavesThePreview) {
    {
        // The inner block destroys this controller before a second one is built on the same fakes.
        MainController c(view, config, allPorts(), shared());
        recordFor(c, 1);
        log.clear();
        c.features().recording.quit();
        EXPECT_TRUE(log.has("preview.stop"));
        EXPECT_TRUE(log.has("recorder.stop"));
        EXPECT_TRUE(log.has("playback.stop"));
        EXPECT_EQ(log.events.back(), "close");
        EXPECT_FALSE(recorder.w.running);
    }
    // Removes the preview.stop that Quit logged, which would otherwise be found by the last check
    // of the test.
    log.clear();
    MainController c(view, config, allPorts(), shared());
    c.features().recording.closeBox();
    EXPECT_TRUE(log.has("recorder.stop"));
    EXPECT_TRUE(log.has("playback.stop"));
    EXPECT_FALSE(log.has("preview.stop"));
}

TEST_F(ControllerTest, TimerInReviewDrawsBarAndTimeAndInAllListNothing) {
    MainController c(view, config, allPorts(), shared());
    c.repaint();
    c.setMode(MainMode::Review);
    // At 30 frames a second 7200 frames last 240 s, shown as 04:00, and frame 4500 lies at 150 s,
    // shown as 02:30.
    playbackControl.publishFrameCount(7200);
    playbackControl.publishPosition(4500);
    playbackControl.change([](PlaybackCommand& k) { k.rangeEnd = 800; });
    log.clear();
    c.tick();
    // The whole log is compared, so an extra drawing fails the test as much as a missing one.
    EXPECT_EQ(log.events, (std::vector<std::string>{"bar", "time:02:30/04:00"}));
    c.setMode(MainMode::AllList);
    log.clear();
    c.tick();
    EXPECT_TRUE(log.events.empty());
}

TEST_F(ControllerTest, RepaintDrawsTheDisplaysOfTheMode) {
    config.setText(kKeySensorMode, "1");
    config.setText(kKeyComPort, "5");
    MainController c(view, config, allPorts(), shared());
    c.setMode(MainMode::Recording);
    catalogue.rows = {"a", "b", "c"};
    log.clear();
    c.repaint();
    // The port number 5 is drawn with three digits, and the 3 at the end is the number of rows in
    // the catalogue. The current ID and the bar are absent in this mode.
    EXPECT_EQ(log.events, (std::vector<std::string>{"place", "modeLayout", "sensorIndicator:005",
                                                    "number:1045:3"}));
    EXPECT_TRUE(view.shown(ControlId::PortIndicator));

    c.setMode(MainMode::Review);
    c.state().currentId = 9;
    playbackControl.change([](PlaybackCommand& k) { k.rangeEnd = 100; });
    log.clear();
    c.repaint();
    EXPECT_EQ(log.events, (std::vector<std::string>{"place", "modeLayout", "number:1041:9", "bar",
                                                    "number:1045:3"}));
    EXPECT_EQ(geometry.picture(), (Rect{560, 262, 800, 600}));
}

TEST_F(ControllerTest, TrimButtonFollowsTheOwnerOfTheShownRecording) {
    MainController c(view, config, allPorts(), shared());
    // The owner is read from the first eight digits of the name, here 42. Trim is offered when
    // that equals the current ID and hidden when it does not.
    c.state().playPath = (dir_ / "gazou" / "0000004220210301090503.wmv").string();
    c.state().currentId = 42;
    c.setMode(MainMode::Review);
    EXPECT_TRUE(view.shown(ControlId::Trim));
    c.state().currentId = 5;
    // The mode is set again, though it does not change, because that is what decides anew which
    // buttons show; writing to the state alone does not.
    c.setMode(MainMode::Review);
    EXPECT_FALSE(view.shown(ControlId::Trim));
    // Outside a "gazou" folder a recording counts as ID 0's.
    c.state().playPath = "/data/rec/0000004220210301090503.wmv";
    c.state().currentId = 0;
    c.setMode(MainMode::Review);
    EXPECT_TRUE(view.shown(ControlId::Trim));
}

TEST_F(ControllerTest, StartUpRunsItsStepsInOrder) {
    MainController c(view, config, allPorts(), shared());
    ASSERT_TRUE(c.onCreate());
    EXPECT_TRUE(fs::exists(dir_ / kConfigFileName));
    EXPECT_TRUE(log.has("head.direction:2"));
    EXPECT_FALSE(log.has("sensor.start"));  // manual mode: no serial check
    // Taken away so that the check further down proves that onInitDialog() makes the folder.
    // fs::remove would throw if it still held a file.
    fs::remove(dir_ / "gazou");
    catalogue.rows = {"r1", "r2"};
    view.keypad = {false, 0};
    log.clear();
    c.onInitDialog();

    const std::vector<std::string> order = {"title:" + std::string(kWindowTitle),
                                            "camera.offset",
                                            "camera.probe",
                                            "maximized",
                                            "place",
                                            "images",
                                            "font:ＭＳ ゴシック",
                                            "columns",
                                            "modeLayout",
                                            "catalogue.load",
                                            "number:1045:2",
                                            "head.model",
                                            "keypad:0"};
    int last = -1;
    for (const auto& e : order) {
        const int at = log.indexOf(e);
        EXPECT_GT(at, last) << e;
        last = at;
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "gazou"));
    EXPECT_EQ(c.state().cameraCount, 2);
    EXPECT_EQ(playbackControl.frameCount(), 1000);
    // The catalogue was loaded, with two rows, so there is no reason to offer a rebuild.
    EXPECT_FALSE(log.has("rebuild"));
}

TEST_F(ControllerTest, MissingCatalogueWithRecordingsOnDiskOffersTheRebuild) {
    MainController c(view, config, allPorts(), shared());
    ASSERT_TRUE(c.onCreate());
    catalogue.loadResult = -1;
    rebuild.recordingsOnDisk = true;
    c.onInitDialog();
    EXPECT_EQ(rebuild.message, kRebuildOfferText);
    // The result stays at -1, so the second load fails like the first, and the start still goes on
    // to open the keypad.
    EXPECT_EQ(log.count("catalogue.load"), 2);
    EXPECT_LT(log.indexOf("rebuild"), log.indexOf("keypad:0"));
}

TEST_F(ControllerTest, DamagedSettingsStopTheStartWithTheMessage) {
    // The key names the range 1 to 8, and 12 lies outside it. The file is written before
    // onCreate() reads it.
    std::ofstream(dir_ / kConfigFileName) << "Sensor Direction (1-8):12\n";
    MainController c(view, config, allPorts(), shared());
    EXPECT_FALSE(c.onCreate());
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], configLoadDamagedMessage());
}

TEST_F(ControllerTest, ShutdownDuringARecordingDiscardsItAndSavesInOrder) {
    MainController c(view, config, allPorts(), shared());
    ASSERT_TRUE(c.onCreate());
    programFolder.capture();  // as the window's initialisation does
    recordFor(c, 42);
    touch(recorder.path);
    view.widths = {75, 180, 60, 320, 410};
    fs::current_path(dir_ / "gazou");  // the working folder may have moved
    log.clear();
    c.onDestroy();

    EXPECT_FALSE(recorder.w.running);
    // The writer gets its time to finish before its file is moved away, and the catalogue is saved
    // after that.
    EXPECT_LT(log.indexOf("recorder.wait:" + std::to_string(kShutdownWaitMs)),
              log.indexOf("trash:" + recorder.path));
    EXPECT_LT(log.indexOf("trash:" + recorder.path), log.indexOf("catalogue.save"));
    // The sensors go last, after the saves, and are waited for.
    EXPECT_LT(log.indexOf("catalogue.save"), log.indexOf("sensor.stop"));
    EXPECT_LT(log.indexOf("catalogue.save"), log.indexOf("phone.stop"));
    EXPECT_EQ(log.events.back(), "phone.wait");
    // onDestroy() returns to the folder captured above, so the settings land there and not in the
    // recordings folder, where the test had moved.
    EXPECT_EQ(fs::current_path(), dir_);
    // Binary mode keeps the \r\n line ends as they are stored, so the search below can ask for
    // them.
    std::ifstream in(dir_ / kConfigFileName, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("ListAviColumnSizes:75,180,60,320,410\r\n"), std::string::npos);
    EXPECT_NE(text.find("ID history:00000042,"), std::string::npos);
    EXPECT_TRUE(view.messages.empty());
}

TEST_F(ControllerTest, ShutdownInReviewKeepsTheRecordingAndReportsACatalogueFailure) {
    MainController c(view, config, allPorts(), shared());
    ASSERT_TRUE(c.onCreate());
    recordFor(c, 42);
    touch(recorder.path);
    // Stopping lists the file and leaves Recording, so the shutdown finds no recording in progress
    // to discard.
    c.features().recording.stopRecording();
    catalogue.saveResult = false;
    log.clear();
    c.onDestroy();
    EXPECT_FALSE(log.has("trash:" + recorder.path));
    EXPECT_TRUE(fs::exists(recorder.path));
    ASSERT_EQ(view.messages.size(), 1u);
    // rfind with position 0 looks only at the start of the string, so this asks whether the
    // message begins with the text.
    EXPECT_EQ(view.messages[0].rfind(kListSaveFailedText, 0), 0u);  // the known text first
    EXPECT_TRUE(fs::exists(dir_ / kConfigFileName));                // the settings were saved first
}

TEST_F(ControllerTest, AFailedDiscardIsReported) {
    MainController c(view, config, allPorts(), shared());
    ASSERT_TRUE(c.onCreate());
    recordFor(c, 42);
    touch(recorder.path);
    trash.result = false;
    c.onDestroy();
    ASSERT_FALSE(view.messages.empty());
    // The first message names the file that could not be discarded. The number of messages is left
    // open.
    EXPECT_EQ(view.messages[0], kTrashFailedText + recorder.path);
}

TEST_F(ControllerTest, EscapeIsSwallowedInEveryMode) {
    MainController c(view, config, allPorts(), shared());
    for (MainMode m : {MainMode::Recording, MainMode::Ready, MainMode::Review, MainMode::AllList}) {
        c.setMode(m);
        // setMode() logs its own layout events, so the log is cleared after it and not before.
        log.clear();
        EXPECT_TRUE(c.handleKey(MainKey::Escape, false));
        EXPECT_TRUE(log.events.empty());
        EXPECT_TRUE(view.messages.empty());
    }
}

}  // namespace

namespace {

// The disk fills during a recording: the warning is over the picture on the
// next tick, before the stop waits for the file; what was stored is listed
// and the examiner gets the reason.
TEST_F(ControllerTest, AFailedWriteWarnsAtOnceStopsAndListsWhatWasStored) {
    MainController c(view, config, allPorts(), shared());
    recordFor(c, 42);
    recorder.frames = 1500;  // 50 s stored before the disk filled
    recorder.failure = "No space left on device";
    recorder.w.endsOnWait = true;
    log.clear();
    // This single tick has to notice the failure, warn, stop, list the file and enter Review.
    c.tick();
    EXPECT_NE(view.warning.find("No space left on device"), std::string::npos);
    EXPECT_LT(log.indexOf("warning"), log.indexOf("recorder.stop"));
    EXPECT_EQ(c.state().mode, MainMode::Review);
    EXPECT_TRUE(log.has("catalogue.add:" + recorder.path + "|"));
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], view.warning);
    // The next recording clears the warning when it is accepted.
    acceptId(c, 43);
    EXPECT_TRUE(view.warning.empty());
}

// Too little room, or no saving folder at all: the keypad refuses "Start
// capture" with the reason and the folder, and no recording starts.
TEST_F(ControllerTest, NoRecordingStartsWithoutRoomForAFewMinutes) {
    MainController c(view, config, allPorts(), shared());
    ASSERT_TRUE(c.onCreate());
    programFolder.capture();
    struct Case {
        RecordingStorage::Room room;
        const char* text;
    };
    for (const Case& k : {Case{RecordingStorage::Room::TooLittle, kNoRoomText},
                          Case{RecordingStorage::Room::NoFolder, kNoFolderText}}) {
        storage.room = k.room;
        view.refusals.clear();
        // The keypad answers OK here as well; it is the lack of room or folder that turns the
        // start down.
        acceptId(c, 42);
        ASSERT_EQ(view.refusals.size(), 1u);
        EXPECT_EQ(view.refusals[0], k.text + (dir_ / "gazou").string());
        // Twice the length of the countdown, so a start that was merely late would show up too.
        for (int i = 0; i < 2 * kStartCountdownTicks; ++i) c.tick();
        EXPECT_NE(c.state().mode, MainMode::Recording);
        EXPECT_EQ(recorder.w.starts, 0);
    }
    // The same controller goes on to record, which proves that the refusals left nothing behind
    // that blocks a later start.
    storage.room = RecordingStorage::Room::Enough;
    recordFor(c, 42);
    EXPECT_EQ(recorder.w.starts, 1);
}

// A logout or shutdown during an examination keeps the recording as F2
// would, then ends like Quit; the shutdown trashes nothing.
TEST_F(ControllerTest, ASignalDuringARecordingKeepsAndListsIt) {
    MainController c(view, config, allPorts(), shared());
    ASSERT_TRUE(c.onCreate());
    recordFor(c, 42);
    touch(recorder.path);
    c.features().recording.endBySignal();
    EXPECT_TRUE(log.has("catalogue.add:" + recorder.path + "|"));
    EXPECT_TRUE(log.has("close"));
    // The signal has already stopped and listed the recording, so the shutdown that follows has
    // nothing in progress to throw away.
    c.onDestroy();
    EXPECT_FALSE(log.has("trash:" + recorder.path));
    EXPECT_TRUE(fs::exists(recorder.path));
}

// ... but a recording the examiner was restarting had been given up: it is
// not listed, and the shutdown discards it as the close box would.
TEST_F(ControllerTest, ASignalDuringARestartDoesNotListTheAbandonedFile) {
    MainController c(view, config, allPorts(), shared());
    ASSERT_TRUE(c.onCreate());
    recordFor(c, 42);
    touch(recorder.path);
    // From here on the file is given up, but the fake's path stays the same, so the checks for
    // listing and for trashing name the same file.
    c.features().recording.restartRecording();
    c.features().recording.endBySignal();
    EXPECT_FALSE(log.has("catalogue.add:" + recorder.path + "|"));
    c.onDestroy();
    EXPECT_TRUE(log.has("trash:" + recorder.path));
}

// Recordings a crash left without a row are adopted after the catalogue is
// loaded and before the keypad opens; the examiner is told how many.
TEST_F(ControllerTest, RecordingsWithoutARowAreAdoptedAtStart) {
    struct Case {
        AdoptionReport report;
        std::size_t messages;
    };
    // The first report brings no message although one of its counts is 3; the second brings one.
    // The text comes from the whole report.
    for (const Case& k : {Case{{0, 0, 3}, 0}, Case{{2, 1, 0}, 1}}) {
        log.clear();
        view.messages.clear();
        storage.adoption = k.report;
        // Built anew for each report, because the adoption runs as part of the start.
        MainController c(view, config, allPorts(), shared());
        ASSERT_TRUE(c.onCreate());
        c.onInitDialog();
        EXPECT_LT(log.indexOf("catalogue.load"), log.indexOf("storage.adopt"));
        EXPECT_LT(log.indexOf("storage.adopt"), log.indexOf("keypad:0"));
        ASSERT_EQ(view.messages.size(), k.messages);
        if (k.messages) {
            EXPECT_EQ(view.messages[0], adoptionMessage(k.report));
        }
    }
}

}  // namespace
