// The file job's worker and the safe copy it runs: how a job ends, one job
// at a time, and a copy that is stopped or cannot fit leaves nothing behind.
#include "util/file_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "lines_log.h"
#include "test_folder.h"
#include "util/file_copy.h"

namespace fs = std::filesystem;
using namespace tarvix;
using namespace tarvix::testing;

namespace {

// Upper limit in milliseconds for each waitFinished below. A job that ends returns long before it,
// so only a hang runs into it, and the ASSERT then stops the test.
constexpr int kBoundMs = 30'000;

// The body spins on `go`, so the test decides when it may return: the running state is checked and
// the stop requested while the job is certainly unfinished.
TEST(FileJobTest, EndsAsItsBodySaysAndRunsOnItsOwnThread) {
    // `failure` is the text the body returns, empty for success; `stop` says whether a stop is
    // requested before the body may return.
    struct Case {
        const char* what;
        std::string failure;
        bool stop;
        FileJobEnd end;
        std::string logged;  // the action trail's line, up to its end
    };
    // The end follows from both inputs. An empty text is Complete even after a stop request,
    // because the work was done; a non-empty text is Cancelled if a stop was requested and Failed
    // if not.
    const Case cases[] = {
        {"done", "", false, FileJobEnd::Complete, "INFO  file    done: done in "},
        {"failed", "disk full", false, FileJobEnd::Failed,
         "WARN  file    failed: failed: disk full"},
        {"stopped", "the copy was stopped", true, FileJobEnd::Cancelled,
         "INFO  file    stopped: cancelled, nothing changed"},
        {"done despite a stop", "", true, FileJobEnd::Complete,
         "INFO  file    done despite a stop: done in "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        LinesLog log;
        FileJob job(log);
        std::atomic<bool> go{false};
        std::thread::id ranOn;
        ASSERT_TRUE(job.start(k.what, true, [&](FileJob::Run& run) {
            // Written on the job's thread without a lock, so the test reads it only after
            // waitFinished has returned true.
            ranOn = std::this_thread::get_id();
            while (!go) std::this_thread::yield();
            // Two different numbers, so that done and total exchanged on the way would show.
            run.setProgress(7, 9);
            return k.failure;
        }));
        EXPECT_EQ(job.end(), FileJobEnd::None);  // held by `go`: still running
        if (k.stop) job.requestStop();
        go = true;
        ASSERT_TRUE(job.waitFinished(kBoundMs));
        EXPECT_EQ(job.end(), k.end);
        EXPECT_EQ(job.failure(), k.failure);
        EXPECT_EQ(job.what(), k.what);
        EXPECT_EQ(job.bytesDone(), 7u);
        EXPECT_EQ(job.bytesTotal(), 9u);
        EXPECT_NE(ranOn, std::this_thread::get_id());
        // Each case has its own log, so exactly one line means that the job logs its end and
        // nothing at its start. Only the beginning is compared, since a completed job's line goes
        // on after "done in ".
        const std::vector<std::string> lines = log.formatted();
        ASSERT_EQ(lines.size(), 1u) << log.text();
        EXPECT_TRUE(lines[0].starts_with(k.logged)) << lines[0];
    }
}

TEST(FileJobTest, ASecondJobIsRefusedWhileOneRunsAndAThrowIsAFailure) {
    FileJob job;
    std::atomic<bool> go{false};
    ASSERT_TRUE(job.start("first", false, [&](FileJob::Run&) {
        while (!go) std::this_thread::yield();
        return std::string();
    }));
    // The refused start differs from the running job in both name and cancellable flag, so either
    // one overwritten by it would show in the two checks that follow.
    EXPECT_FALSE(job.start("second", true, [](FileJob::Run&) { return std::string("ran"); }));
    EXPECT_EQ(job.what(), "first");
    EXPECT_FALSE(job.cancellable());
    go = true;
    ASSERT_TRUE(job.waitFinished(kBoundMs));
    EXPECT_EQ(job.end(), FileJobEnd::Complete);

    // The same object takes a new job once the last has ended. The return type is spelled out
    // because a body that only throws would otherwise be deduced to return void.
    ASSERT_TRUE(job.start("throws", true, [](FileJob::Run&) -> std::string {
        throw std::runtime_error("no memory");
    }));
    ASSERT_TRUE(job.waitFinished(kBoundMs));
    EXPECT_EQ(job.end(), FileJobEnd::Failed);
    EXPECT_EQ(job.failure(), "no memory");
}

// The journal names the job's working file while the body runs, and only
// then, so that a start after a crash finds it; a job without one, or a
// refused start, leaves the journal alone.
TEST(FileJobTest, TheJournalNamesTheWorkingFileWhileTheJobRuns) {
    TestFolder folder("tarvix_journal_", false);
    const std::string journal = (folder.path() / "journal").string();
    // The working file lies beside its target, with a dot in front of the name and the suffix
    // behind. Only the path is used here; neither the folder nor the file has to exist.
    const std::string working = workingFilePath("/exams/out/exam.wmv", ".copy");
    EXPECT_EQ(working, "/exams/out/.exam.wmv.copy");
    // Gives the journal's first line, or an empty string when there is no journal.
    auto noted = [&] {
        std::ifstream in(journal);
        std::string line;
        std::getline(in, line);
        return line;
    };
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "a failing job" : "a job that works");
        FileJob job;
        job.setJournal(journal);
        std::atomic<bool> go{false};
        std::string seenWhileRunning;
        ASSERT_TRUE(job.start(
            "copy", true,
            [&](FileJob::Run&) {
                // Read first thing in the body, so the journal must be written before the body
                // begins.
                seenWhileRunning = noted();
                while (!go) std::this_thread::yield();
                return std::string(fails ? "disk full" : "");
            },
            working));
        EXPECT_FALSE(job.start(
            "second", false, [](FileJob::Run&) { return std::string(); },
            "/elsewhere/.other.wmv.copy"));
        go = true;
        ASSERT_TRUE(job.waitFinished(kBoundMs));
        EXPECT_EQ(seenWhileRunning, working);
        // Holds for the failing job too: the journal is gone by the time waitFinished returns.
        EXPECT_FALSE(fs::exists(journal));
        ASSERT_TRUE(
            job.start("nothing written", false, [](FileJob::Run&) { return std::string(); }));
        ASSERT_TRUE(job.waitFinished(kBoundMs));
        EXPECT_FALSE(fs::exists(journal));
    }
}

// `folder_` must stay declared first, since the two paths are built from it.
class SafeCopyTest : public ::testing::Test {
  protected:
    TestFolder folder_{"tarvix_copy_", false};
    std::string source_ = (folder_.path() / "source.wmv").string();
    std::string target_ = (folder_.path() / "copy.wmv").string();
    std::string content_;

    void SetUp() override {
        // Several blocks of the copy, and an odd tail.
        content_.resize((20u << 20) + 12345);
        // The pattern repeats every 251 bytes (0, 131, 11, ...), which does not line up with
        // blocks of a power of two, so a block lost, doubled or misplaced changes the content.
        for (std::size_t i = 0; i < content_.size(); ++i) content_[i] = char(i * 131 % 251);
        std::ofstream(source_, std::ios::binary) << content_;
    }
    // Counts every entry, so a leftover temporary file is noticed whatever its name.
    std::size_t filesInFolder() const {
        return std::size_t(std::distance(fs::directory_iterator(folder_.path()), {}));
    }
};

TEST_F(SafeCopyTest, CopiesEveryByteAndReportsProgressUpToTheTotal) {
    std::uint64_t lastDone = 0;
    std::uint64_t lastTotal = 0;
    int reports = 0;
    const CopyWatch watch{[&](std::uint64_t done, std::uint64_t total) {
                              EXPECT_GE(done, lastDone);
                              lastDone = done;
                              lastTotal = total;
                              ++reports;
                          },
                          [] { return false; }};
    std::string why;
    ASSERT_TRUE(copyFileSafely(source_, target_, false, &why, &watch)) << why;
    std::ifstream in(target_, std::ios::binary);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings, some 20 MB each, on
    // a mismatch.
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == content_);
    EXPECT_EQ(lastTotal, content_.size());
    EXPECT_EQ(lastDone, content_.size());
    // More than one report shows that progress arrives during the copy and not just at its end.
    EXPECT_GT(reports, 1);
    EXPECT_EQ(filesInFolder(), 2u);  // no temporary file left
}

TEST_F(SafeCopyTest, AStoppedCopyLeavesNoFileAndSaysSo) {
    std::atomic<int> blocks{0};
    // Stopped after its first block: a copy in the middle of its work.
    const CopyWatch watch{[&](std::uint64_t, std::uint64_t) { ++blocks; },
                          [&] { return blocks > 0; }};
    std::string why;
    EXPECT_FALSE(copyFileSafely(source_, target_, true, &why, &watch));
    EXPECT_NE(why.find("stopped"), std::string::npos) << why;
    // The stop must be asked for between blocks: a second report would make this 2.
    EXPECT_EQ(blocks, 1);
    EXPECT_FALSE(fs::exists(target_));
    EXPECT_EQ(filesInFolder(), 1u);
}

// The second size is 2^64 - 1 bytes, more than a disk can offer. A folder that does not exist
// counts as having no space, even for one byte.
TEST_F(SafeCopyTest, FreeSpaceIsCheckedAgainstTheFilesystem) {
    EXPECT_TRUE(hasFreeSpace(folder_.path().string(), 1));
    EXPECT_FALSE(hasFreeSpace(folder_.path().string(), ~std::uint64_t(0)));
    EXPECT_FALSE(hasFreeSpace((folder_.path() / "none").string(), 1));
}

}  // namespace
