// The live eye trace: the mailbox the recording hands its stored pictures
// to (never waiting, dropping when full, holding nothing while closed) and
// the worker that traces them, on the demo camera's synthetic eye.
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "eventually.h"
#include "eye/clinical_reading.h"
#include "eye/live_eye_tracker.h"
#include "synthetic_eye.h"

using namespace tarvix;
using tarvix::testing::eventually;

namespace {

cv::Mat picture() {
    return cv::Mat(48, 64, CV_8UC3, cv::Scalar(100, 100, 100));
}

// The newest snapshot, waited for until it holds `frames` frames.
std::optional<LiveEyeSnapshot> snapshotOf(LiveEyeTracker& tracker, std::size_t frames) {
    std::optional<LiveEyeSnapshot> last;
    eventually([&] {
        if (auto s = tracker.takeSnapshot()) last = std::move(s);
        return last && last->trace->samples.size() >= frames;
    });
    return last;
}

}  // namespace

TEST(LiveFrameQueue, HoldsNothingWhileClosedDropsWhenFullAndHandsOverInOrder) {
    LiveFrameQueue queue;
    const cv::Mat shared = picture();
    queue.offer(shared, 0, 1);
    EXPECT_EQ(queue.dropped(), 0);  // no trace open: not a drop, and not held
    EXPECT_EQ(shared.u->refcount, 1);
    EXPECT_FALSE(queue.take(0));

    queue.open();
    for (std::size_t i = 0; i < LiveFrameQueue::kCapacity; ++i) queue.offer(shared, long(i), 1);
    queue.offer(shared, 10, 3);  // full: its three frames are dropped
    queue.offer(shared, 13, 0);  // nothing stored: nothing offered
    EXPECT_EQ(queue.dropped(), 3);
    // Shared, never copied: the queue holds the recording's own picture.
    EXPECT_EQ(shared.u->refcount, 1 + int(LiveFrameQueue::kCapacity));
    auto first = queue.take(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->firstFrame, 0);
    EXPECT_EQ(first->picture.data, shared.data);
    auto second = queue.take(0);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->firstFrame, 1);

    // Closing lets go of every picture still queued.
    first.reset();
    second.reset();
    queue.close();
    EXPECT_EQ(shared.u->refcount, 1);
    EXPECT_FALSE(queue.take(0));
    queue.open();  // a new trace counts afresh
    EXPECT_EQ(queue.dropped(), 0);
}

TEST(LiveFrameQueue, AWakeEndsAWaitingTake) {
    LiveFrameQueue queue;
    queue.open();
    std::thread waker([&] { queue.wake(); });
    EXPECT_FALSE(queue.take(60'000));  // returns at the wake, not after a minute
    waker.join();
}

// The demo eye beating to the picture's right at 40 px/s, offered as a
// recording stores it: some pictures twice (the pacing), one run of frames
// never offered (dropped before the queue). The trace places every frame
// at its number, the missing ones lost, and the last ten seconds' figures
// read the nystagmus and measure the roll.
TEST(LiveEyeTracker, TracesTheOfferedFramesInPlaceAndReadsTheLastTenSeconds) {
    democam::EyeMotion motion;
    motion.slowPhaseVelocity = 40;
    democam::EyeLook look;
    look.irisTexture = true;  // a pattern the roll is measured on
    const democam::SyntheticEye eye({640, 480}, 30, motion, look);
    LiveFrameQueue queue;
    LiveEyeTracker tracker(queue);
    ASSERT_TRUE(tracker.start());
    EXPECT_TRUE(queue.isOpen());

    constexpr long kFrames = 12 * 30;
    constexpr long kGapFirst = 100, kGapLast = 109;
    long offered = 0;
    for (long n = 0; n < kFrames;) {
        const int copies = n % 50 == 7 ? 2 : 1;
        if (n < kGapFirst || n > kGapLast) {
            // Waits for room only to make the test's own run certain; the
            // recording never does.
            ASSERT_TRUE(eventually([&] {
                const long before = queue.dropped();
                queue.offer(eye.render(std::uint64_t(n)), n, copies);
                if (queue.dropped() == before) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                return false;
            }));
            offered += copies;
        }
        n += copies;
    }
    const auto snapshot = snapshotOf(tracker, kFrames);
    ASSERT_TRUE(snapshot);
    const EyeTrace& trace = *snapshot->trace;
    ASSERT_EQ(long(trace.samples.size()), kFrames);
    EXPECT_EQ(snapshot->framesTraced, offered);
    EXPECT_EQ(snapshot->framesDropped, queue.dropped());
    for (long n = kGapFirst; n <= kGapLast; ++n) EXPECT_FALSE(trace.samples[n].found) << n;
    long found = 0;
    for (const PupilSample& s : trace.samples) found += s.found;
    EXPECT_GE(found, offered * 9 / 10);
    EXPECT_GT(trace.irisDiameterPx, 0);
    // A picture stored twice is one measurement, twice.
    EXPECT_EQ(trace.samples[7].centre, trace.samples[8].centre);

    // The last ten seconds: frames 60 to 359, beating to the picture's
    // right (the patient's left), the slow phase at 40 px/s.
    EXPECT_EQ(snapshot->recentFirst, kFrames - 300);
    const NystagmusSummary& recent = snapshot->recent.whole.pixels;
    EXPECT_NEAR(recent.seconds, 10, 0.1);
    EXPECT_NEAR(recent.slowPhaseHorizontal, -40, 4);
    EXPECT_EQ(readStretch(snapshot->recent.whole).rows[0].beat, AxisBeat::Left);
    ASSERT_FALSE(snapshot->recent.analysis.quickPhases.empty());
    // Its phases where they are in the whole trace.
    for (const QuickPhase& q : snapshot->recent.analysis.quickPhases) {
        EXPECT_GE(q.firstFrame, snapshot->recentFirst);
        EXPECT_LT(q.lastFrame, kFrames);
    }
    // The roll, measured against a reference, plotted where it is.
    EXPECT_GE(trace.torsionReference, 0);
    long rolled = 0;
    for (const PupilSample& s : trace.samples) rolled += s.torsion.measured;
    EXPECT_GT(rolled, 0);
    EXPECT_EQ(snapshot->recent.torsion.roll.samples.size(), trace.samples.size());
    EXPECT_FALSE(snapshot->recent.torsion.roll.samples[kGapFirst].found);

    tracker.requestStop();
    ASSERT_TRUE(tracker.waitFinished(10'000));
    EXPECT_FALSE(queue.isOpen());  // the recording's offers are refused at once again
    EXPECT_TRUE(tracker.start());  // and a new recording starts a new trace
    tracker.requestStop();
    EXPECT_TRUE(tracker.waitFinished(10'000));
}

// Pictures offered faster than any tracker measures them: the queue drops
// them, counted, and the trace has a lost sample at each.
TEST(LiveEyeTracker, FramesOfferedWhileItIsBehindAreDroppedAndCounted) {
    const democam::SyntheticEye eye({640, 480}, 30);
    const cv::Mat frame = eye.render(0);
    LiveFrameQueue queue;
    LiveEyeTracker tracker(queue);
    ASSERT_TRUE(tracker.start());
    constexpr long kFrames = 2000;
    for (long n = 0; n < kFrames; ++n) queue.offer(frame, n, 1);
    const long dropped = queue.dropped();
    EXPECT_GT(dropped, 0);
    // The last frame may be the one dropped: the trace ends at the last taken.
    std::optional<LiveEyeSnapshot> last;
    ASSERT_TRUE(eventually([&] {
        if (auto s = tracker.takeSnapshot()) last = std::move(s);
        return last && last->framesTraced + dropped == kFrames;
    }));
    EXPECT_EQ(last->framesDropped, dropped);
    long lost = 0;
    for (const PupilSample& s : last->trace->samples) lost += !s.found;
    const long beyond = kFrames - long(last->trace->samples.size());
    EXPECT_EQ(lost + beyond, dropped);
    tracker.requestStop();
    EXPECT_TRUE(tracker.waitFinished(10'000));
}
