#include "util/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

using namespace tarvix;

namespace {

// A worker asleep in a long pause (as between camera reopen attempts) is
// woken by the stop request: the sleep reports the stop and the run ends
// long before the pause would have.
TEST(WorkerThreadTest, AStopWakesASleepingWorkerAtOnce) {
    WorkerThread thread;
    std::atomic<bool> asleep{false};
    std::atomic<int> sleepResult{-1};
    ASSERT_TRUE(thread.start([&] {
        asleep = true;
        sleepResult = thread.sleepFor(60'000) ? 1 : 0;
    }));
    while (!asleep) std::this_thread::yield();
    thread.requestStop();
    // Bounded far below the minute of the pause; a worker that slept on
    // would fail here instead of hanging the test.
    ASSERT_TRUE(thread.waitFinished(10'000));
    EXPECT_EQ(sleepResult, 0);
    EXPECT_FALSE(thread.active());
}

TEST(WorkerThreadTest, ASecondStartIsRefusedWhileARunIsActive) {
    WorkerThread thread;
    std::atomic<int> runs{0};
    ASSERT_TRUE(thread.start([&] {
        ++runs;
        thread.sleepFor(60'000);
    }));
    EXPECT_FALSE(thread.start([&] { runs += 100; }));
    thread.requestStop();
    ASSERT_TRUE(thread.waitFinished(10'000));
    // Once it has ended, a new run starts, with the stop request cleared.
    std::atomic<bool> secondSawStop{true};
    ASSERT_TRUE(thread.start([&] {
        ++runs;
        secondSawStop = thread.stopRequested();
    }));
    ASSERT_TRUE(thread.waitFinished(10'000));
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(secondSawStop);
}

// A body that ignores the stop request: the wait gives up at its bound
// instead of hanging, and reports that the worker is still there.
TEST(WorkerThreadTest, TheWaitHoldsItsBound) {
    WorkerThread thread;
    std::atomic<bool> release{false};
    ASSERT_TRUE(thread.start([&] {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }));
    thread.requestStop();
    EXPECT_FALSE(thread.waitFinished(50));
    EXPECT_TRUE(thread.active());
    release = true;
    EXPECT_TRUE(thread.waitFinished(10'000));
    EXPECT_FALSE(thread.active());
}

TEST(WorkerThreadTest, ASleepWithoutAStopLastsItsTimeAndSaysGoOn) {
    WorkerThread thread;
    std::atomic<int> result{-1};
    ASSERT_TRUE(thread.start([&] { result = thread.sleepFor(20) ? 1 : 0; }));
    ASSERT_TRUE(thread.waitFinished(10'000));
    EXPECT_EQ(result, 1);
}

}  // namespace
