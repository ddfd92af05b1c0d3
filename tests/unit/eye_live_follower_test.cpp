// The eye window's following of a recording going on, on the real live
// trace: it starts with the recording, hands over what it traced, starts
// afresh for the next recording (never by waiting for the last run), and
// stops when the recording ends, naming the file to analyse.
#include <gtest/gtest.h>

#include "app/core/eye_live_follower.h"
#include "eventually.h"
#include "synthetic_eye.h"

using namespace tarvix;
using tarvix::testing::eventually;
using Event = EyeLiveFollower::Event;

namespace {

// Ticks on `recording` until a snapshot of at least `frames` frames comes.
std::optional<LiveEyeSnapshot> snapshotOf(EyeLiveFollower& follower, const std::string& recording,
                                          std::size_t frames) {
    std::optional<LiveEyeSnapshot> last;
    eventually([&] {
        auto step = follower.tick(recording);
        if (step.event == Event::Snapshot) last = std::move(step.snapshot);
        return last && last->trace->samples.size() >= frames;
    });
    return last;
}

// Offers frames `first` to `last` as the recording does, each when there
// is room (the recording itself never waits).
void offer(LiveFrameQueue& queue, const democam::SyntheticEye& eye, long first, long last) {
    for (long n = first; n <= last; ++n) {
        eventually([&] {
            const long before = queue.dropped();
            queue.offer(eye.render(std::uint64_t(n)), n, 1);
            return queue.dropped() == before;
        });
    }
}

}  // namespace

TEST(EyeLiveFollower, FollowsEachRecordingFromItsStartToItsEnd) {
    const democam::SyntheticEye eye({640, 480}, 30);
    LiveFrameQueue queue;
    LiveEyeTracker tracker(queue);
    EyeLiveFollower follower(tracker);
    EXPECT_EQ(follower.tick(std::nullopt).event, Event::None);

    const auto first = follower.tick("a.wmv");
    EXPECT_EQ(first.event, Event::Started);
    EXPECT_EQ(first.path, "a.wmv");
    EXPECT_TRUE(follower.tracing());
    EXPECT_TRUE(queue.isOpen());
    offer(queue, eye, 0, 44);
    const auto a = snapshotOf(follower, "a.wmv", 45);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->trace->samples.size(), 45u);

    // The next recording: a new trace, its frames counted from 0 again.
    EXPECT_EQ(follower.tick("b.wmv").event, Event::Started);
    EXPECT_EQ(follower.path(), "b.wmv");
    ASSERT_TRUE(eventually([&] {
        follower.tick("b.wmv");
        return follower.tracing();
    }));
    EXPECT_TRUE(queue.isOpen());
    offer(queue, eye, 0, 19);
    const auto b = snapshotOf(follower, "b.wmv", 20);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->trace->samples.size(), 20u);
    EXPECT_EQ(b->framesTraced, 20);

    const auto ended = follower.tick(std::nullopt);
    EXPECT_EQ(ended.event, Event::Ended);
    EXPECT_EQ(ended.path, "b.wmv");
    EXPECT_EQ(follower.path(), "");
    ASSERT_TRUE(tracker.waitFinished(10'000));
    EXPECT_FALSE(queue.isOpen());
    EXPECT_EQ(follower.tick(std::nullopt).event, Event::None);
}

TEST(EyeLiveFollower, ClosingTheWindowStopsTheTraceAndAReopenedOneFollowsAfresh) {
    LiveFrameQueue queue;
    LiveEyeTracker tracker(queue);
    EyeLiveFollower follower(tracker);
    EXPECT_EQ(follower.tick("c.wmv").event, Event::Started);
    follower.windowClosed();
    ASSERT_TRUE(tracker.waitFinished(10'000));
    EXPECT_FALSE(queue.isOpen());
    // Closed while recording: no file to analyse is named.
    EXPECT_EQ(follower.tick(std::nullopt).event, Event::None);
    EXPECT_EQ(follower.tick("c.wmv").event, Event::Started);
    EXPECT_TRUE(tracker.active());
    tracker.requestStop();
    EXPECT_TRUE(tracker.waitFinished(10'000));
}
