#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "numbered_video.h"
#include "video/playback_worker.h"

namespace fs = std::filesystem;
using namespace tarvix;
using Clock = std::chrono::steady_clock;

namespace {

// One picture the worker put into the slot.
struct Shown {
    int index = -1;  // frame number read from the picture, -1 for a fill
    bool playMark = false;
    Clock::time_point at;
    cv::Size size;
};

// Takes every picture out of the slot as it arrives, like the picture widget.
class SlotRecorder {
  public:
    explicit SlotRecorder(FrameSlot& slot) : slot_(slot) {
        slot_.setNotify([this] {
            std::optional<PictureContent> content = slot_.take();
            if (!content) return;
            Shown shown;
            shown.playMark = content->playMark;
            shown.at = Clock::now();
            if (content->kind == PictureContent::Kind::Frame) {
                EXPECT_TRUE(content->smoothScaling);
                shown.index = numbered_video::indexOf(content->frame);
                shown.size = content->frame.size();
            }
            std::lock_guard lock(mutex_);
            shown_.push_back(shown);
            changed_.notify_all();
        });
    }
    ~SlotRecorder() { slot_.setNotify(nullptr); }

    std::vector<Shown> shown() const {
        std::lock_guard lock(mutex_);
        return shown_;
    }
    // Waits until `done` holds for the pictures so far (at most `seconds`).
    bool waitUntil(const std::function<bool(const std::vector<Shown>&)>& done, int seconds = 20) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(seconds), [&] { return done(shown_); });
    }

  private:
    FrameSlot& slot_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Shown> shown_;
};

bool lastIs(const std::vector<Shown>& s, int index, bool playMark) {
    return !s.empty() && s.back().index == index && s.back().playMark == playMark;
}

std::vector<int> movingFrames(const std::vector<Shown>& shown) {
    std::vector<int> out;
    for (const Shown& s : shown) {
        if (!s.playMark) out.push_back(s.index);
    }
    return out;
}

class PlaybackWorkerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("tarvix_play_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }
    // The test files, written on first use: "vga.wmv" is 640 x 480 at 30
    // frames per second, 6 seconds; "long.wmv" has 1000 small frames for the
    // range arithmetic.
    static std::string path(const std::string& name) {
        const std::string file = (dir_ / name).string();
        if (name == "vga.wmv" && !fs::exists(file)) {
            EXPECT_TRUE(numbered_video::write(file, 180, 30, cv::Size(640, 480)));
        } else if (name == "long.wmv" && !fs::exists(file)) {
            EXPECT_TRUE(numbered_video::write(file, 1000, 30, cv::Size(160, 120)));
        }
        return file;
    }

    void SetUp() override { useBar(400); }
    void useBar(int width) {
        PictureGeometry::Snapshot s;
        s.picture = {0, 0, width, width * 3 / 4};
        s.bar = {0, width * 3 / 4 + 3, width, 29};
        geometry_.publish(s);
        control_.setRange(0, width);
    }

    static inline fs::path dir_;
    PlaybackControl control_;
    FrameSlot slot_;
    PictureGeometry geometry_;
    SlotRecorder recorder_{slot_};
    int fpsKey_ = 30;
    PlaybackWorker worker_{control_, slot_, geometry_, [this] { return fpsKey_; }};
};

}  // namespace

// A real WMV2 file: frames appear in order, never ahead of the rate of key 2,
// and a stop request ends the worker within one frame. Only the lower bound
// of the pace is a verdict: the worker schedules every frame against its
// start, so a frame can be late on a busy machine but never early.
TEST_F(PlaybackWorkerTest, PlaysInOrderAtTheKeyTwoRateAndStopsWithinAFrame) {
    const auto startedAt = Clock::now();
    worker_.start(path("vga.wmv"));
    ASSERT_TRUE(recorder_.waitUntil([](const auto& s) { return s.size() >= 130; }));
    const auto stopAt = Clock::now();
    worker_.requestStop();
    ASSERT_TRUE(worker_.waitFinished(2000));
    EXPECT_FALSE(worker_.active());
    EXPECT_EQ(control_.frameCount(), 180);

    const std::vector<Shown> shown = recorder_.shown();
    std::vector<Shown> moving;
    for (const Shown& s : shown) {
        if (!s.playMark) moving.push_back(s);
    }
    ASSERT_GE(moving.size(), 130u);
    for (std::size_t i = 0; i < moving.size(); ++i) ASSERT_EQ(moving[i].index, static_cast<int>(i));

    // Frame 125 at 30 per second is due 4166 ms after the start; at key 1's
    // 60 per second it would come at 2083 ms.
    const double ms = std::chrono::duration<double, std::milli>(moving[125].at - startedAt).count();
    EXPECT_GE(ms, 125 * 1000 / 30);
    std::printf("frame 125 at key 2 = 30 shown %.1f ms after the start (due at 4166 ms)\n", ms);

    // After the request at most one more moving frame, then the still of the
    // first frame with the play mark.
    int after = 0;
    for (const Shown& s : moving) after += s.at > stopAt ? 1 : 0;
    EXPECT_LE(after, 1);
    EXPECT_TRUE(lastIs(shown, 0, true));
    EXPECT_EQ(shown.back().index, 0);
}

TEST_F(PlaybackWorkerTest, ASeekWhilePausedShowsTheTargetAndPlayResumesAfterIt) {
    fpsKey_ = 60;
    worker_.start(path("vga.wmv"));
    ASSERT_TRUE(recorder_.waitUntil([](const auto& s) { return s.size() >= 3; }));
    control_.setSeekTarget(77);
    control_.setPaused(true);
    ASSERT_TRUE(recorder_.waitUntil([](const auto& s) { return lastIs(s, 77, true); }));
    EXPECT_EQ(control_.framePos(), 77);

    control_.setSeekTarget(12);  // a step back while held
    ASSERT_TRUE(recorder_.waitUntil([](const auto& s) { return lastIs(s, 12, true); }));
    const std::size_t held = recorder_.shown().size();

    control_.setPaused(false);
    ASSERT_TRUE(recorder_.waitUntil([&](const auto& s) { return s.size() >= held + 5; }));
    const auto after = recorder_.shown();
    for (std::size_t i = held; i < held + 5; ++i) {
        EXPECT_EQ(after[i].index, static_cast<int>(13 + i - held));
        EXPECT_FALSE(after[i].playMark);
    }
    worker_.requestStop();
    EXPECT_TRUE(worker_.waitFinished(2000));
}

// Range 100..200 of a 400-pixel bar over 1000 frames: frames up to 498 are
// shown, at 499 playback rewinds to 250 and holds there, paused.
TEST_F(PlaybackWorkerTest, TheEndOfTheRangeRewindsToItsStartPaused) {
    fpsKey_ = 1000;
    control_.setRange(100, 200);
    worker_.start(path("long.wmv"));
    ASSERT_TRUE(recorder_.waitUntil([](const auto& s) { return lastIs(s, 250, true); }));
    EXPECT_TRUE(control_.command().paused);
    EXPECT_EQ(control_.framePos(), 250);
    EXPECT_EQ(control_.command().seekTarget, 250);
    const std::vector<int> moving = movingFrames(recorder_.shown());
    ASSERT_EQ(moving.size(), 499u);
    EXPECT_EQ(moving.front(), 0);
    EXPECT_EQ(moving.back(), 498);
    worker_.requestStop();
    EXPECT_TRUE(worker_.waitFinished(2000));
}

// Without a bar the range is the whole file; at its end playback rewinds to
// frame 0 and holds there.
TEST_F(PlaybackWorkerTest, TheEndOfTheFileRewindsToFrameZero) {
    fpsKey_ = 0;  // plays at the default 30
    useBar(0);
    worker_.start(path("vga.wmv"));
    ASSERT_TRUE(
        recorder_.waitUntil([](const auto& s) { return s.size() > 1 && lastIs(s, 0, true); }));
    const std::vector<int> moving = movingFrames(recorder_.shown());
    ASSERT_EQ(moving.size(), 180u);
    EXPECT_EQ(moving.back(), 179);
    EXPECT_EQ(control_.framePos(), 0);
    EXPECT_TRUE(control_.command().paused);
    // Paced at 30 per second, not run through at disk speed.
    const auto shown = recorder_.shown();
    const double ms =
        std::chrono::duration<double, std::milli>(shown[150].at - shown[0].at).count();
    EXPECT_GT(ms, 4500.0);
    worker_.requestStop();
    EXPECT_TRUE(worker_.waitFinished(2000));
}

TEST_F(PlaybackWorkerTest, AFileThatDoesNotOpenShowsOnlyThePlayMarkUntilStopped) {
    worker_.start(path("missing.wmv"));
    ASSERT_TRUE(recorder_.waitUntil([](const auto& s) { return lastIs(s, -1, true); }));
    EXPECT_EQ(control_.frameCount(), 0);
    EXPECT_EQ(control_.framePos(), 0);
    EXPECT_TRUE(control_.command().paused);
    EXPECT_TRUE(worker_.active());
    worker_.requestStop();
    EXPECT_TRUE(worker_.waitFinished(2000));
    EXPECT_TRUE(lastIs(recorder_.shown(), -1, true));
}

TEST_F(PlaybackWorkerTest, StartingAgainStopsThePreviousWorkerFirst) {
    worker_.start(path("vga.wmv"));
    ASSERT_TRUE(recorder_.waitUntil([](const auto& s) { return s.size() >= 2; }));
    worker_.start(path("long.wmv"));
    const cv::Size small(160, 120);
    ASSERT_TRUE(recorder_.waitUntil([&](const auto& s) { return s.back().size == small; }));
    ASSERT_TRUE(recorder_.waitUntil([](const auto& s) { return s.size() >= 10; }));
    EXPECT_EQ(control_.frameCount(), 1000);
    // Once the new file shows, nothing of the old one comes any more: the old
    // worker, its final still included, had ended.
    const auto shown = recorder_.shown();
    std::size_t first = 0;
    while (shown[first].size != small) ++first;
    for (std::size_t i = first; i < shown.size(); ++i) EXPECT_EQ(shown[i].size, small) << i;
    worker_.requestStop();
    EXPECT_TRUE(worker_.waitFinished(2000));
}

TEST_F(PlaybackWorkerTest, ShowFirstFrameShowsFrameZeroWithTheMarkAndTakesTheCount) {
    showFirstFrame(path("long.wmv"), control_, slot_);
    EXPECT_TRUE(lastIs(recorder_.shown(), 0, true));
    EXPECT_EQ(control_.frameCount(), 1000);
    showFirstFrame(path("missing.wmv"), control_, slot_);
    EXPECT_TRUE(lastIs(recorder_.shown(), -1, true));
    EXPECT_EQ(control_.frameCount(), 0);
}

TEST_F(PlaybackWorkerTest, AsAPortItStartsStopsAndShowsTheStill) {
    PlaybackPort& port = worker_;
    EXPECT_FALSE(port.active());
    port.start(path("long.wmv"));
    EXPECT_TRUE(port.active());
    ASSERT_TRUE(recorder_.waitUntil([](const auto& s) { return s.size() >= 3; }));
    port.requestStop();
    EXPECT_TRUE(port.waitFinished(2000));
    EXPECT_FALSE(port.active());
    EXPECT_TRUE(lastIs(recorder_.shown(), 0, true));
    control_.publishFrameCount(1);
    port.showFirstFrame(path("vga.wmv"));
    EXPECT_EQ(control_.frameCount(), 180);
    EXPECT_EQ(recorder_.shown().back().size, cv::Size(640, 480));
}

// A bar press that lands while the worker is rewinding at the end of the
// range: the press always wins, whichever moment it lands in. The hook runs
// on the worker's thread between its decision to rewind and the rewind.
TEST_F(PlaybackWorkerTest, ABarPressDuringARangeEndRewindAlwaysWins) {
    fpsKey_ = 1000;
    control_.setRange(0, 40);  // 40 of 400 pixels: frames 0..99 of 1000
    std::atomic<int> pressedFrame{-1};
    worker_.setBeforeRewindHook([&] {
        if (pressedFrame >= 0) return;
        pressedFrame = 640;
        control_.hold(640);  // the examiner's press, at exactly this moment
    });
    worker_.start(path("long.wmv"));
    ASSERT_TRUE(recorder_.waitUntil([](const auto& s) { return lastIs(s, 640, true); }));
    EXPECT_EQ(control_.command().seekTarget, 640);
    EXPECT_TRUE(control_.command().paused);
    EXPECT_EQ(control_.framePos(), 640);
    worker_.requestStop();
    EXPECT_TRUE(worker_.waitFinished(2000));
}

// The same race at the level of the commands, without timing: a rewind
// decided on an older command is refused, and the newer command stays.
TEST(PlaybackControlTest, ARewindDecidedOnAnOlderCommandIsRefused) {
    PlaybackControl control;
    control.setRange(0, 400);
    const PlaybackControl::Seen seen = control.look();
    control.hold(777);  // a press arrives after the worker looked
    EXPECT_FALSE(control.rewind(250, seen.number));
    EXPECT_EQ(control.command().seekTarget, 777);

    const PlaybackControl::Seen now = control.look();
    EXPECT_TRUE(control.rewind(250, now.number));
    EXPECT_EQ(control.command(), (PlaybackCommand{true, 250, 0, 400}));
    // The rewind is itself a newer command: a stale one after it is refused.
    EXPECT_FALSE(control.rewind(0, now.number));
}
