#include "util/worker_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "eventually.h"
#include "lines_log.h"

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

// A body stuck where no stop reaches it (as in a write to a disk that does
// not answer): the destructor gives up at its bound, says so in the log and
// leaves the run to end by itself. The run keeps what it uses (its stop
// flag, the worker's own state) alive after the worker is gone: it reads
// the stop flag then, which the sanitizer build would catch as a use after
// free if the state had gone with the worker.
TEST(WorkerThreadTest, TheDestructorHoldsItsBoundLogsAndLeavesAStuckRunToItself) {
    tarvix::testing::LinesLog log;
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto sawStop = std::make_shared<std::atomic<int>>(-1);
    {
        WorkerThread thread("stuck writer", log, 200);
        ASSERT_TRUE(thread.start([release, sawStop, stop = thread.stopFlag()] {
            while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            *sawStop = stop() ? 1 : 0;
        }));
    }  // returns although the body still runs
    EXPECT_EQ(*sawStop, -1);
    EXPECT_EQ(log.formatted(),
              std::vector<std::string>{
                  "ERROR worker  stuck writer did not stop within 200 ms; left to end by itself"});
    *release = true;
    ASSERT_TRUE(tarvix::testing::eventually([&] { return *sawStop != -1; }));
    EXPECT_EQ(*sawStop, 1);  // the destructor's stop request reached the run
}

// A run that ends within the bound is joined quietly.
TEST(WorkerThreadTest, ARunThatStopsInTimeIsJoinedWithoutALogLine) {
    tarvix::testing::LinesLog log;
    {
        WorkerThread thread("board reader", log, 60'000);
        ASSERT_TRUE(thread.start([&thread] { thread.sleepFor(60'000); }));
    }
    EXPECT_TRUE(log.lines().empty()) << log.text();
}

}  // namespace
