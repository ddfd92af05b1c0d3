// The eye-movement window's following of Review, on real recordings and
// the real worker: another recording shown is analysed once the running
// analysis has ended (never by waiting for it), leaving Review or closing
// the window gives the machine back, and only the followed recording's
// result is ever handed over.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "../helpers/eye_recording.h"
#include "app/core/eye_review_follower.h"
#include "test_folder.h"

using namespace tarvix;
using tarvix::testing::TestFolder;
using Event = EyeReviewFollower::Event;

namespace {

MainController::ReviewPosition reviewOf(const std::string& path) {
    return {path, 0, 300, 0, 299};
}

// Ticks on `review` until an analysis is handed over (or a generous bound
// that only a hang reaches); every event on the way is kept.
std::optional<EyeAnalysisWorker::Result> tickUntilFinished(
    EyeReviewFollower& follower, const std::optional<MainController::ReviewPosition>& review,
    std::vector<Event>& events) {
    for (int i = 0; i < 600000; ++i) {
        auto step = follower.tick(review);
        if (step.event != Event::None) events.push_back(step.event);
        if (step.event == Event::Finished) return std::move(step.result);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

// Two recordings of the demo eye: a longer one beating right, a shorter
// one beating left.
class EyeReviewFollowerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        democam::EyeMotion motion;
        motion.slowPhaseVelocity = 40;
        ASSERT_TRUE(tarvix::testing::recordSyntheticEye(first_, motion, 10).written);
        motion.beat = democam::BeatDirection::Left;
        ASSERT_TRUE(tarvix::testing::recordSyntheticEye(second_, motion, 4).written);
    }

    TestFolder folder_{"eye_follow_", false};
    const std::string first_ = (folder_.path() / "first.wmv").string();
    const std::string second_ = (folder_.path() / "second.wmv").string();
    TraceCache cache_{(folder_.path() / "cache").string()};
};

}  // namespace

TEST_F(EyeReviewFollowerTest, AnotherRecordingShownIsAnalysedAndOnlyItsResultHandedOver) {
    EyeAnalysisWorker worker(cache_);
    EyeReviewFollower follower(worker);
    EXPECT_EQ(follower.tick(reviewOf(first_)).event, Event::Switched);
    EXPECT_TRUE(follower.analysing());
    // Review moves on while the first is (or was just) analysed.
    EXPECT_EQ(follower.tick(reviewOf(second_)).event, Event::Switched);
    EXPECT_EQ(follower.path(), second_);
    std::vector<Event> events;
    const auto result = tickUntilFinished(follower, reviewOf(second_), events);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->path, second_);
    ASSERT_TRUE(result->trace);
    EXPECT_EQ(result->trace->samples.size(), 120u);
    // The report came with it, made on the worker.
    EXPECT_GE(result->report.whole.pixels.beats, 2);
    EXPECT_EQ(result->report.whole.pixels.direction, BeatDirection::Left);
    EXPECT_FALSE(follower.analysing());
    // Once shown, leaving Review or closing keeps the figures shown.
    EXPECT_EQ(follower.tick(std::nullopt).event, Event::None);
    EXPECT_FALSE(follower.windowClosed());
    EXPECT_EQ(follower.path(), second_);
}

TEST_F(EyeReviewFollowerTest, LeavingReviewOrClosingAbandonsAndTheRecordingIsAnalysedAfresh) {
    EyeAnalysisWorker worker(cache_);
    EyeReviewFollower follower(worker);
    EXPECT_EQ(follower.tick(reviewOf(first_)).event, Event::Switched);
    EXPECT_EQ(follower.tick(std::nullopt).event, Event::Abandoned);
    EXPECT_FALSE(follower.analysing());
    EXPECT_EQ(follower.path(), "");
    EXPECT_EQ(follower.tick(std::nullopt).event, Event::None);

    EXPECT_EQ(follower.tick(reviewOf(first_)).event, Event::Switched);
    EXPECT_TRUE(follower.windowClosed());
    EXPECT_FALSE(follower.analysing());

    std::vector<Event> events;
    const auto result = tickUntilFinished(follower, reviewOf(first_), events);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->path, first_);
    ASSERT_TRUE(result->trace);
    EXPECT_EQ(result->trace->samples.size(), 300u);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), Event::Switched);
}

// The recording the window followed live has just ended: its file is
// analysed outside Review too, and gives way to the next recording.
TEST_F(EyeReviewFollowerTest, TheRecordingJustEndedIsAnalysedUntilTheNextOneStarts) {
    EyeAnalysisWorker worker(cache_);
    EyeReviewFollower follower(worker);
    follower.followRecorded(second_);
    EXPECT_TRUE(follower.analysing());
    std::vector<Event> events;
    const auto result = tickUntilFinished(follower, std::nullopt, events);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->path, second_);
    ASSERT_TRUE(result->trace);
    EXPECT_EQ(result->trace->samples.size(), 120u);
    EXPECT_EQ(std::count(events.begin(), events.end(), Event::Abandoned), 0);

    follower.followRecorded(first_);
    EXPECT_NE(follower.tick(std::nullopt).event, Event::Abandoned);
    // The next recording starts: the analysis stops, and nothing of it is
    // followed any more.
    EXPECT_TRUE(follower.recordingGoesOn());
    EXPECT_FALSE(follower.analysing());
    EXPECT_EQ(follower.path(), "");
    EXPECT_EQ(follower.tick(std::nullopt).event, Event::None);
    // Review shows the recording last shown before: analysed afresh.
    EXPECT_EQ(follower.tick(reviewOf(second_)).event, Event::Switched);
}
