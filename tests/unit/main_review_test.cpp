// The controller in Review and AllList: keys, the mouse on the picture and
// the bar, and what the lists and the ID list button do.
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

// The layout of a 1920 x 1040 client: picture (560, 262) 800 x 600, bar at
// x 560, y 865, 800 wide. The bar band reaches 60 pixels up into the picture.
constexpr int kBarX = 560;
constexpr int kBarY = 875;
constexpr int kPictureCentreX = 960;
constexpr int kPictureCentreY = 562;

class ReviewTest : public ::testing::Test, protected ControllerFakes {
  protected:
    TestFolder folder_{"tarvix_review_", true};
    const fs::path& dir_ = folder_.path();

    void SetUp() override {
        recording = (dir_ / "gazou" / "0000004220210301090503.wmv").string();
        std::ofstream(recording) << "frames";
        c.repaint();
    }

    // Review with `recording` playing (not paused) at framePos of frameCount.
    void playingAt(int framePos, int frameCount) {
        c.setMode(MainMode::Review);
        c.state().playPath = recording;
        playback.start(recording);
        playback.w.starts = 0;  // from here on, a start would be a restart
        playbackControl.publishFrameCount(frameCount);
        playbackControl.publishPosition(framePos);
        playbackControl.setPaused(false);
        log.clear();
    }

    MainController c{view, config, workerPorts(), shared()};
    std::string recording;
};

TEST_F(ReviewTest, ArrowsHoldThePlaybackOnTheSteppedFrame) {
    struct Case {
        MainKey key;
        int framePos;
        int frameCount;
        int seekTarget;
    };
    const Case cases[] = {
        {MainKey::Up, 950, 1000, 995},  // beyond the end: five frames before it
        {MainKey::Down, 50, 1000, 1},   // before the start: frame 1
        {MainKey::Up, 100, 1000, 200}, {MainKey::Down, 500, 1000, 400},
        {MainKey::Left, 0, 1000, 1},   {MainKey::Right, 10, 1000, 11},
        {MainKey::Left, 10, 1000, 9},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.framePos);
        playingAt(k.framePos, k.frameCount);
        EXPECT_TRUE(c.handleKey(k.key, false));
        EXPECT_EQ(playbackControl.command().seekTarget, k.seekTarget);
        EXPECT_TRUE(playbackControl.command().paused);
        EXPECT_EQ(playback.w.starts, 0);  // the running worker is steered, not restarted
    }
    // Stepping while paused leaves the playback paused.
    playingAt(300, 1000);
    playbackControl.setPaused(true);
    c.handleKey(MainKey::Right, false);
    EXPECT_EQ(playbackControl.command().seekTarget, 301);
    EXPECT_TRUE(playbackControl.command().paused);
}

TEST_F(ReviewTest, ShiftedArrowsDoNothingInReview) {
    for (MainKey key : {MainKey::Left, MainKey::Right, MainKey::Up, MainKey::Down}) {
        playingAt(500, 1000);
        playbackControl.setSeekTarget(7);
        EXPECT_TRUE(c.handleKey(key, true));
        EXPECT_EQ(playbackControl.command().seekTarget, 7);
        EXPECT_FALSE(playbackControl.command().paused);
    }
}

TEST_F(ReviewTest, EnterSpaceAndZeroPauseAndResume) {
    for (MainKey key : {MainKey::Enter, MainKey::Space, MainKey::Zero}) {
        playingAt(640, 1000);
        EXPECT_TRUE(c.handleKey(key, false));
        EXPECT_TRUE(playbackControl.command().paused);
        EXPECT_EQ(playbackControl.command().seekTarget, 640);
        c.handleKey(key, false);
        EXPECT_FALSE(playbackControl.command().paused);
        EXPECT_EQ(playback.w.starts, 0);
    }
    // Paused on the last frame, the next play starts from the beginning.
    playingAt(999, 1000);
    c.handleKey(MainKey::Space, false);
    EXPECT_EQ(playbackControl.command().seekTarget, 0);
}

TEST_F(ReviewTest, TogglingWithoutAWorkerPlaysTheShownRecordingFromItsStart) {
    c.setMode(MainMode::Review);
    c.state().playPath = recording;
    playbackControl.publishPosition(321);
    playbackControl.setPaused(true);
    log.clear();
    c.handleKey(MainKey::Enter, false);
    EXPECT_TRUE(playback.w.running);
    EXPECT_EQ(playbackControl.framePos(), 0);
    EXPECT_FALSE(playbackControl.command().paused);
    EXPECT_LT(log.indexOf("bar"), log.indexOf("playback.start:" + recording));
    EXPECT_TRUE(log.has("timerStart"));
    EXPECT_TRUE(log.has("fileTime:00000042 2021-03-01 09:05"));

    // A recording whose file is gone is not played.
    playback.w.end();
    c.state().playPath = (dir_ / "gazou" / "0000004220210301090600.wmv").string();
    log.clear();
    c.handleKey(MainKey::Enter, false);
    EXPECT_FALSE(log.has("playback.start:" + c.state().playPath));
    EXPECT_FALSE(playback.w.running);
}

TEST_F(ReviewTest, EnterInTheWholeListOpensTheSelectedRowInReviewAndPlaysIt) {
    c.setMode(MainMode::AllList);
    c.state().selectedPath = recording;
    playbackControl.change([](PlaybackCommand& k) { k.rangeStart = 50; });
    playbackControl.change([](PlaybackCommand& k) { k.rangeEnd = 90; });
    EXPECT_TRUE(c.handleKey(MainKey::Enter, false));
    EXPECT_EQ(c.state().mode, MainMode::Review);
    EXPECT_EQ(c.state().playPath, recording);
    EXPECT_EQ(playbackControl.command().rangeStart, 0);
    EXPECT_EQ(playbackControl.command().rangeEnd, 800);
    EXPECT_TRUE(log.has("playback.start:" + recording));
    // Without a selected recording nothing happens.
    c.setMode(MainMode::AllList);
    c.state().selectedPath = "notes.txt";
    log.clear();
    c.handleKey(MainKey::Enter, false);
    EXPECT_EQ(c.state().mode, MainMode::AllList);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(ReviewTest, KeysOfTheOtherCommandsAndThosePassedOn) {
    // Backspace in Review: the whole list, with the focus on it.
    playingAt(10, 1000);
    EXPECT_TRUE(c.handleKey(MainKey::Backspace, false));
    EXPECT_EQ(c.state().mode, MainMode::AllList);
    EXPECT_FALSE(playback.w.running);
    EXPECT_LT(log.indexOf("catalogue.fillLengths"), log.indexOf("focusAllList"));
    // ... and nothing in the whole list itself.
    log.clear();
    EXPECT_TRUE(c.handleKey(MainKey::Backspace, false));
    EXPECT_TRUE(log.events.empty());
    // F1 in Review and AllList: playback stops, the keypad opens.
    for (MainMode m : {MainMode::Review, MainMode::AllList}) {
        playingAt(10, 1000);
        c.setMode(m);
        view.keypad = {false, 3};
        EXPECT_TRUE(c.handleKey(MainKey::F1, false));
        EXPECT_LT(log.indexOf("playback.stop"), log.indexOf("keypad:0"));
    }
    // Space and 0 in AllList and Ready go to the focused control.
    for (MainMode m : {MainMode::AllList, MainMode::Ready}) {
        c.setMode(m);
        EXPECT_FALSE(c.handleKey(MainKey::Space, false));
        EXPECT_FALSE(c.handleKey(MainKey::Zero, false));
    }
    // Arrows never reach a list.
    c.setMode(MainMode::AllList);
    log.clear();
    EXPECT_TRUE(c.handleKey(MainKey::Down, false));
    EXPECT_TRUE(log.events.empty());
}

TEST_F(ReviewTest, SelectingAnIdListRowEntersReviewAndShowsThatRecording) {
    catalogue.idRows = {recording};
    c.setMode(MainMode::Ready);
    playback.start("other.wmv");
    preview.start();
    log.clear();
    c.features().review.listRowSelected(CatalogueListKind::Id, 0);
    EXPECT_EQ(c.state().mode, MainMode::Review);
    EXPECT_EQ(c.state().playPath, recording);
    EXPECT_FALSE(playback.w.running);
    EXPECT_FALSE(preview.w.running);
    // The old workers are gone before the still is shown, so nothing of
    // theirs lands over it.
    const int still = log.indexOf("playback.first:" + recording);
    ASSERT_GE(still, 0);
    EXPECT_LT(log.indexOf("playback.wait:2000"), still);
    EXPECT_LT(log.indexOf("preview.wait:2000"), still);
    EXPECT_LT(log.indexOf("modeLayout"), still);
    EXPECT_TRUE(log.has("timerStop"));
    EXPECT_EQ(view.lastBar.startHandleX, 10);  // the full range, position at 0
    EXPECT_EQ(view.lastBar.endHandleX, 810);
    EXPECT_LT(still, log.indexOf("time:00:00/00:33"));
    EXPECT_TRUE(log.has("fileTime:00000042 2021-03-01 09:05"));
    EXPECT_TRUE(view.shown(ControlId::Bar));

    // While recording, a selection shows nothing.
    c.setMode(MainMode::Recording);
    log.clear();
    c.features().review.listRowSelected(CatalogueListKind::Reference, 0);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(c.state().mode, MainMode::Recording);
}

TEST_F(ReviewTest, SelectingAWholeListRowOnlyRemembersItAndStopsPlayback) {
    catalogue.rows = {"/a/gazou/0000000120200101000000.wmv", recording};
    c.setMode(MainMode::AllList);
    playback.start("x.wmv");
    playbackControl.change([](PlaybackCommand& k) { k.rangeStart = 40; });
    log.clear();
    c.features().review.listRowSelected(CatalogueListKind::All, 1);
    EXPECT_EQ(c.state().selectedPath, recording);
    EXPECT_EQ(c.state().mode, MainMode::AllList);
    EXPECT_FALSE(playback.w.running);
    EXPECT_EQ(playbackControl.command().rangeStart, 0);
    EXPECT_FALSE(log.has("playback.first:" + recording));
}

TEST_F(ReviewTest, DoubleClickInTheWholeListPlaysTheRecordingUnderItsOwnId) {
    catalogue.rows = {recording};
    c.setMode(MainMode::AllList);
    c.state().currentId = 7;
    c.features().review.listRowSelected(CatalogueListKind::All, 0);
    playbackControl.setPaused(true);
    log.clear();
    c.features().review.listDoubleClicked(CatalogueListKind::All, 0);
    EXPECT_EQ(c.state().currentId, 42);
    EXPECT_TRUE(log.has("catalogue.fillIdList:42"));
    EXPECT_EQ(c.state().playPath, recording);
    EXPECT_EQ(c.state().mode, MainMode::Review);
    EXPECT_TRUE(playback.w.running);
    EXPECT_FALSE(playbackControl.command().paused);
    EXPECT_TRUE(log.has("fileTime:00000042 2021-03-01 09:05"));

    // A row whose file is gone: nothing happens.
    fs::remove(recording);
    c.setMode(MainMode::AllList);
    playback.w.end();
    log.clear();
    c.features().review.listDoubleClicked(CatalogueListKind::All, 0);
    EXPECT_FALSE(playback.w.running);
    EXPECT_EQ(c.state().mode, MainMode::AllList);
}

TEST_F(ReviewTest, DoubleClickInTheIdListReplaysOnlyOnARowInReview) {
    c.setMode(MainMode::Review);
    c.state().playPath = recording;
    c.features().review.listDoubleClicked(CatalogueListKind::Id, -1);
    EXPECT_FALSE(playback.w.running);
    c.features().review.listDoubleClicked(CatalogueListKind::Reference, 0);
    EXPECT_TRUE(playback.w.running);
    EXPECT_TRUE(log.has("playback.start:" + recording));
}

TEST_F(ReviewTest, IdListButtonShowsTheCurrentIdsRecordingsInReview) {
    c.setMode(MainMode::AllList);
    c.state().currentId = 31;
    log.clear();
    c.features().review.idListButton();
    EXPECT_EQ(c.state().mode, MainMode::Review);
    EXPECT_TRUE(log.has("catalogue.fillIdList:31"));
    EXPECT_TRUE(log.has("clearFace:470,4,172,60"));
    EXPECT_TRUE(view.shown(ControlId::IdList));
    EXPECT_FALSE(view.shown(ControlId::AllList));
}

TEST_F(ReviewTest, AClickOnThePicturePlaysAndPauses) {
    c.setMode(MainMode::Review);
    c.state().playPath = recording;
    log.clear();
    c.features().pointer.leftButtonDown(kPictureCentreX, kPictureCentreY);
    EXPECT_EQ(log.events.front(), "cursor:hand");
    c.features().pointer.leftButtonUpAnywhere();
    c.features().pointer.leftButtonUp(kPictureCentreX, kPictureCentreY);
    EXPECT_TRUE(log.has("cursor:arrow"));
    EXPECT_TRUE(playback.w.running);
    EXPECT_FALSE(playbackControl.command().paused);

    playbackControl.publishPosition(77);
    c.features().pointer.leftButtonDown(kPictureCentreX, kPictureCentreY);
    c.features().pointer.leftButtonUpAnywhere();
    c.features().pointer.leftButtonUp(kPictureCentreX + 30, kPictureCentreY);
    EXPECT_TRUE(playbackControl.command().paused);
    EXPECT_EQ(playbackControl.command().seekTarget, 77);

    // Pressed on the picture, released beside it: no click.
    c.features().pointer.leftButtonDown(kPictureCentreX, kPictureCentreY);
    c.features().pointer.leftButtonUpAnywhere();
    c.features().pointer.leftButtonUp(300, kPictureCentreY);
    EXPECT_TRUE(playbackControl.command().paused);
    EXPECT_EQ(c.state().pressRegion, -1);
    EXPECT_EQ(playback.w.starts, 1);
}

TEST_F(ReviewTest, PressingNearTheStartHandleDragsItWithItsOffsetAndTheTwentyPixelRule) {
    c.setMode(MainMode::Review);
    c.state().playPath = recording;
    PlaybackControl& pc = playbackControl;
    pc.publishFrameCount(1000);
    pc.change([](PlaybackCommand& k) { k.rangeStart = 100; });
    pc.change([](PlaybackCommand& k) { k.rangeEnd = 300; });

    // 5 pixels right of the start handle: the handle is grabbed, the worker
    // starts held on the frame under the pointer.
    c.features().pointer.leftButtonDown(kBarX + 105, kBarY);
    EXPECT_EQ(c.state().barDrag, 1);
    EXPECT_EQ(c.state().dragOffset, -5);
    EXPECT_TRUE(pc.command().paused);
    EXPECT_EQ(pc.command().seekTarget, 131);  // 105 * 1000 / 800
    EXPECT_TRUE(playback.w.running);

    c.features().pointer.mouseMovedTo(kBarX + 205, kBarY);
    EXPECT_EQ(pc.command().rangeStart, 200);  // the 5-pixel offset kept
    EXPECT_EQ(pc.command().seekTarget, 256);
    c.features().pointer.mouseMovedTo(kBarX + 400, kBarY);
    EXPECT_EQ(pc.command().rangeStart, 280);  // never closer than 20 to the end
    EXPECT_EQ(pc.command().rangeEnd, 300);
    EXPECT_EQ(pc.command().seekTarget, 500);

    // Off the bar band the drag ends and nothing moves.
    c.features().pointer.mouseMovedTo(kBarX + 50, 400);
    EXPECT_EQ(c.state().barDrag, 0);
    c.features().pointer.mouseMovedTo(kBarX + 50, kBarY);
    EXPECT_EQ(pc.command().rangeStart, 280);
    EXPECT_EQ(pc.command().seekTarget, 500);
    c.features().pointer.leftButtonUpAnywhere();
    c.features().pointer.leftButtonUp(kBarX + 50, kBarY);
    EXPECT_EQ(playback.w.starts, 1);

    // The end handle stays 20 pixels after the start.
    c.features().pointer.leftButtonDown(kBarX + 302, kBarY);
    EXPECT_EQ(c.state().barDrag, 3);
    c.features().pointer.mouseMovedTo(kBarX + 10, kBarY);
    EXPECT_EQ(pc.command().rangeEnd, 300);
    // Released, the picture holds where the last move put it.
    c.features().pointer.leftButtonUpAnywhere();
    c.features().pointer.leftButtonUp(kBarX + 10, kBarY);
    EXPECT_EQ(c.state().barDrag, 0);
    EXPECT_EQ(pc.command().seekTarget, 12);  // 10 * 1000 / 800
    EXPECT_TRUE(pc.command().paused);
}

TEST_F(ReviewTest, PressAwayFromTheHandlesSeeksAndADoubleClickOnTheBarPlays) {
    c.setMode(MainMode::Review);
    c.state().playPath = recording;
    PlaybackControl& pc = playbackControl;
    pc.publishFrameCount(800);
    pc.change([](PlaybackCommand& k) { k.rangeStart = 0; });
    pc.change([](PlaybackCommand& k) { k.rangeEnd = 800; });
    c.features().pointer.leftButtonDown(kBarX + 400, kBarY);
    EXPECT_EQ(c.state().barDrag, 2);
    EXPECT_EQ(pc.command().seekTarget, 400);
    c.features().pointer.leftButtonUpAnywhere();
    c.features().pointer.leftButtonUp(kBarX + 400, kBarY);
    EXPECT_TRUE(pc.command().paused);  // a release on the bar is no click on the picture
    c.features().pointer.leftDoubleClick(kBarX + 400, kBarY);
    EXPECT_FALSE(pc.command().paused);
    // A double-click on the picture itself does nothing more than its clicks.
    c.features().pointer.leftDoubleClick(kPictureCentreX, kPictureCentreY);
    EXPECT_FALSE(pc.command().paused);
}

// A catalogue that cannot be written is tried again after every change; the
// examiner hears of it once (and not again at the exit), with what it means.
TEST_F(ReviewTest, TheCatalogueListenersShowTheCountAndTellAFailedWriteOnce) {
    log.clear();
    c.features().storage.catalogueCountChanged(12);
    EXPECT_EQ(log.events, std::vector<std::string>{"number:1045:12"});
    c.features().storage.catalogueSaveFailed();
    c.features().storage.catalogueSaveFailed();
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], std::string(kListSaveFailedText) + kListSaveFailedMeaning);
    EXPECT_EQ(view.messages[0].rfind(kListSaveFailedText, 0), 0u);

    catalogue.saveResult = false;
    c.onDestroy();
    EXPECT_EQ(view.messages.size(), 1u);
}

}  // namespace

TEST_F(ReviewTest, SeekingToAFrameHoldsThePlaybackThereWithinTheRecording) {
    const struct {
        int frame;
        int held;
    } cases[] = {{250, 250}, {-4, 0}, {5000, 999}};
    for (const auto& k : cases) {
        playingAt(10, 1000);
        c.features().review.seekToFrame(k.frame);
        EXPECT_EQ(playbackControl.command().seekTarget, k.held) << k.frame;
        EXPECT_TRUE(playbackControl.command().paused);
        EXPECT_EQ(playback.w.starts, 0);
    }
    // Without a running worker one starts, held on the frame.
    playback.w.end();
    c.features().review.seekToFrame(42);
    EXPECT_TRUE(playback.w.running);
    EXPECT_EQ(playbackControl.command().seekTarget, 42);
    EXPECT_TRUE(playbackControl.command().paused);
    // Outside Review nothing moves.
    c.setMode(MainMode::AllList);
    c.features().review.seekToFrame(7);
    EXPECT_EQ(playbackControl.command().seekTarget, 42);
}

TEST_F(ReviewTest, TheReviewPositionGivesTheRangeInFrames) {
    playingAt(300, 1000);
    playbackControl.setRange(200, 600);  // of the 800-pixel bar
    const auto p = c.features().review.reviewPosition();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->path, recording);
    EXPECT_EQ(p->frame, 300);
    EXPECT_EQ(p->frameCount, 1000);
    EXPECT_EQ(p->rangeFirst, 250);
    EXPECT_EQ(p->rangeLast, 749);
    c.setMode(MainMode::AllList);
    EXPECT_FALSE(c.features().review.reviewPosition());
}

// A playback whose last run has not ended refuses its start: the window says
// so and logs it, and no timer runs as if the recording played.
TEST_F(ReviewTest, ARefusedPlaybackStartIsToldLoggedAndStartsNoTimer) {
    c.setMode(MainMode::Review);
    c.state().playPath = recording;
    playback.w.refusesStart = true;
    const Rect picture = c.layout().picture;
    const std::vector<std::function<void()>> starts = {
        [&] { c.handleKey(MainKey::Enter, false); },
        [&] { c.features().review.seekToFrame(0); },
        [&] {
            c.features().pointer.leftButtonDown(picture.x + 10, picture.y + 10);
            c.features().pointer.leftButtonUpAnywhere(picture.x + 10, picture.y + 10);
            c.features().pointer.leftButtonUp(picture.x + 10, picture.y + 10);
        },
    };
    for (std::size_t i = 0; i < starts.size(); ++i) {
        SCOPED_TRACE(i);
        log.clear();
        view.messages.clear();
        diagnostics.clear();
        starts[i]();
        EXPECT_TRUE(log.has("playback.refused"));
        EXPECT_FALSE(playback.w.running);
        EXPECT_FALSE(log.has("timerStart"));
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_EQ(view.messages[0], kPlaybackNotStartedText);
        EXPECT_TRUE(diagnostics.mentions("playback not started"));
    }
}
