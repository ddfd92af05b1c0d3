/*
 * Checks the backup from choosing recordings to copying them. The selection, date and file-system
 * tests call plain functions with fixed inputs, while the copy tests work on real files in a
 * temporary folder made for each test. There a test creates recordings, hands their paths to the
 * worker or straight to the copy functions, waits for the end, and compares counts, failures, log
 * lines and the folder's contents. Tests that must catch a run halfway hold it in the open of a
 * named pipe. Those that need a drive of their own mount a tmpfs over the backup folder and are
 * skipped where mounting is refused.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "backup/backup_copy.h"
#include "backup/backup_dates.h"
#include "backup/backup_drive.h"
#include "backup/backup_selection.h"
#include "backup/backup_texts.h"
#include "backup/backup_worker.h"
#include "eventually.h"
#include "lines_log.h"
#include "test_folder.h"

namespace tarvix {
namespace {

namespace fs = std::filesystem;
using testing::eventually;
using testing::LinesLog;
using testing::TestFolder;

// A name is eight ID digits followed by fourteen date digits, and the prefix is compared from the
// ninth digit on. So "202012" takes rows[2] and rows[3], whose dates begin 20201205. The result
// keeps the order of the rows, and neither the subfolder nor the .txt ending shuts a row out.
TEST(BackupSelection, TakesTheRowsWhoseStartDateBeginsWithThePrefix) {
    const std::vector<std::string> rows = {
        "/r/gazou/0000000120191231235959.wmv", "/r/gazou/0000000220200101000000.wmv",
        "/r/gazou/sub/0000000320201205101010.avi", "/r/gazou/0000000420201205101010.txt",
        "/r/gazou/0000002020200101000000.wmv"};
    struct Case {
        const char* prefix;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"2020", {rows[1], rows[2], rows[3], rows[4]}},
        {"202012", {rows[2], rows[3]}},
        {"20201205", {rows[2], rows[3]}},
        {"2019", {rows[0]}},
        {"20200102", {}},
        // The ID digits never match: 2020 in the ID of the last row counts nothing.
        {"0000", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selectBackupFiles(rows, c.prefix), c.expected) << c.prefix;
}

// The first row has a date but no ID in front, the second has text where the ID belongs, and the
// third is empty. Each is passed over without an error, and the two equal rows give one entry.
TEST(BackupSelection, SkipsPathsWithoutARecordingNameAndTakesEachPathOnce) {
    const std::string good = "/r/0000000120200101000000.wmv";
    const std::vector<std::string> rows = {"20200101000000.wmv", "/r/notes-20200101000000.wmv", "",
                                           good, good};
    EXPECT_EQ(selectBackupFiles(rows, "2020"), std::vector<std::string>{good});
}

// Each row needs its own ID, since equal paths are taken once: %08d turns 0 to 1499 into 00000000
// to 00001499, which also keeps the name at its full 22 digits.
TEST(BackupSelection, TakesEveryMatchHoweverMany) {
    std::vector<std::string> rows;
    for (int i = 0; i < 1500; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/r/%08d20200101000000.wmv", i);
        rows.push_back(name);
    }
    EXPECT_EQ(selectBackupFiles(rows, "2020").size(), 1500u);
}

// Runs a test body in a given time zone and restores the old one.
class TimeZone {
  public:
    // The old value is copied before setenv, which may invalidate the pointer getenv returned.
    // tzset makes the C library take up the new zone. The environment belongs to the whole
    // process, so the object has to live as long as the calls that depend on the zone.
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // With no old value TZ is removed again rather than set to an empty text, and tzset runs last
    // so that the library follows whichever branch was taken.
    ~TimeZone() {
        if (old_.empty()) {
            ::unsetenv("TZ");
        } else {
            ::setenv("TZ", old_.c_str(), 1);
        }
        ::tzset();
    }

  private:
    std::string old_;
};

// The days have to be counted on the calendar, not in steps of 24 hours. In the Berlin case 48
// hours before 30 March 00:30 is 27 March 23:30, because 28 March had only 23 hours; such steps
// would give 30, 29, 27 and lose the 28th.
TEST(BackupDates, TheTenRecentDaysCrossMonthAndYearInLocalTime) {
    struct Case {
        const char* zone;
        std::time_t now;
        std::array<int, kRecentDateCount> expected;
    };
    const Case cases[] = {
        // 2020-12-05 01:00 in Tokyo (still 4 December in UTC).
        {"Asia/Tokyo",
         1607097600,
         {20201205, 20201204, 20201203, 20201202, 20201201, 20201130, 20201129, 20201128, 20201127,
          20201126}},
        // 2021-01-03 12:00 UTC.
        {"UTC",
         1609675200,
         {20210103, 20210102, 20210101, 20201231, 20201230, 20201229, 20201228, 20201227, 20201226,
          20201225}},
        // 2021-03-30 00:30 in Berlin, two days after the clocks went forward.
        {"Europe/Berlin",
         1617057000,
         {20210330, 20210329, 20210328, 20210327, 20210326, 20210325, 20210324, 20210323, 20210322,
          20210321}},
    };
    for (const Case& c : cases) {
        // Built anew for each case and destroyed at the end of the pass, so one case's zone does
        // not reach the next.
        TimeZone zone(c.zone);
        EXPECT_EQ(recentDates(c.now), c.expected) << c.zone;
    }
}

// A date typed in part is filled up to eight places with question marks, and a prefix of fewer
// than four digits is refused with the year text. An accepted prefix gives an empty text.
TEST(BackupDates, EntryTextsRefusalsAndPlacement) {
    EXPECT_EQ(dateEntryText(2020), "2020????");
    EXPECT_EQ(dateEntryText(0), "0???????");
    EXPECT_EQ(dateEntryText(20201205), "20201205");
    EXPECT_EQ(backupDateText("202012"), "202012??");

    struct Refusal {
        int prefix;
        bool refused;
    };
    for (const Refusal r : {Refusal{0, true}, Refusal{20, true}, Refusal{202, true},
                            Refusal{2020, false}, Refusal{20201205, false}}) {
        EXPECT_EQ(datePrefixRefusal(r.prefix), r.refused ? kYearIsTheLimitText : "") << r.prefix;
    }
    // The expected values equal half the width less 137 and half the height less 255, halves
    // rounded down: 1920 / 2 - 137 = 823 and 1040 / 2 - 255 = 265, the same for 1921 x 1041. A
    // small area gives negative coordinates, which are not clamped to 0.
    EXPECT_EQ(dateKeypadPosition(1920, 1040), (DateKeypadPosition{823, 265}));
    EXPECT_EQ(dateKeypadPosition(1921, 1041), (DateKeypadPosition{823, 265}));
    EXPECT_EQ(dateKeypadPosition(200, 300), (DateKeypadPosition{-37, -105}));
}

// The mark changes on every fifth tick, blank at 0 and 10, a star at 5 and 25. On the ticks
// between, the result tests false, which is different from the blank text: nothing changes then.
TEST(BackupDates, TheMarkBlinksOnceASecond) {
    EXPECT_EQ(blinkMarkAt(0), "  ");
    EXPECT_EQ(blinkMarkAt(5), "*  ");
    EXPECT_EQ(blinkMarkAt(10), "  ");
    EXPECT_EQ(blinkMarkAt(25), "*  ");
    for (long tick : {1L, 4L, 6L, 9L, 11L}) EXPECT_FALSE(blinkMarkAt(tick)) << tick;
}

// A source folder of recordings and a backup folder, both real.
class BackupCopyTest : public ::testing::Test {
  protected:
    // Runs before the members are destroyed, so the tmpfs is off before the temporary folder goes.
    // MNT_DETACH lets the unmount succeed even while something still holds a file open there.
    void TearDown() override {
        if (mounted_) ::umount2(backup().c_str(), MNT_DETACH);
    }
    // Gives the path only. A test that wants the folder has to create it, and the missing-drive
    // test relies on its absence.
    fs::path backup() const { return folder_.path() / "backup"; }
    // The name may carry a subfolder, which is created too, and must have at least ten characters
    // because name[9] enters the content. The bytes climb by 7 and wrap at 256, so a zeroed or
    // slightly shifted block in a copy shows up in a comparison. The temporary stream is closed at
    // the end of its statement, so the file is complete when the path is returned.
    std::string recording(const std::string& name, std::size_t bytes) {
        const fs::path path = folder_.path() / "gazou" / name;
        fs::create_directories(path.parent_path());
        std::string content(bytes, '\0');
        for (std::size_t i = 0; i < bytes; ++i) content[i] = static_cast<char>(i * 7 + name[9]);
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    // A file that cannot be opened reads as an empty string, so comparing contents alone does not
    // prove that an empty file exists.
    static std::string bytesOf(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Everything in the backup folder, hidden files included.
    std::vector<std::string> backupEntries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(backup())) names.push_back(e.path().filename());
        // A directory iterator has no fixed order; sorting lets the tests compare with a written
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The worker runs in the background, so the progress is read only after the wait. The checks
    // are EXPECT because an ASSERT cannot be used in a function that returns a value.
    BackupProgress runBackup(const std::vector<std::string>& paths) {
        EXPECT_TRUE(worker_.start(paths, backup().string()));
        EXPECT_TRUE(worker_.waitFinished(60000));
        return worker_.progress();
    }
    // Mounting needs rights the test process may lack; false tells the test to skip. The result is
    // kept in mounted_ so that TearDown unmounts only what was mounted.
    bool mountSmallDisk(std::uint64_t bytes) {
        fs::create_directories(backup());
        const std::string options = "size=" + std::to_string(bytes);
        mounted_ = ::mount("tmpfs", backup().c_str(), "tmpfs", 0, options.c_str()) == 0;
        return mounted_;
    }

    // The order matters: worker_ is given log_, so it is declared after it, and members are
    // destroyed in reverse, the worker first and the folder last.
    TestFolder folder_{"tarvix_backup_", false};
    LinesLog log_;
    BackupWorker worker_{log_};
    bool mounted_ = false;
};

TEST_F(BackupCopyTest, CopiesIntoAFlatFolderAndARepeatCopiesNothing) {
    const std::vector<std::string> paths = {recording("0000000120200101000000.wmv", 300000),
                                            recording("sub/0000000220201205101010.wmv", 5 << 20),
                                            recording("0000000320201205111111.avi", 0)};
    fs::create_directories(backup());

    const BackupProgress first = runBackup(paths);
    EXPECT_TRUE(first.done);
    EXPECT_EQ(first.processed, 3);
    EXPECT_EQ(first.copied, 3);
    EXPECT_TRUE(first.failures.empty());
    // The third recording is empty, so its contents would match even with no copy there;
    // last_write_time, which throws for a missing file, and the count of three entries cover that
    // case.
    for (const std::string& path : paths) {
        const fs::path copy = backup() / fs::path(path).filename();
        EXPECT_EQ(bytesOf(copy), bytesOf(path)) << copy;
        EXPECT_EQ(fs::last_write_time(copy), fs::last_write_time(path));
    }
    EXPECT_EQ(backupEntries().size(), 3u);

    // Files already present count as processed but neither as copied nor as failed, so the repeat
    // still ends as done.
    const BackupProgress second = runBackup(paths);
    EXPECT_EQ(second.processed, 3);
    EXPECT_EQ(second.copied, 0);
    EXPECT_TRUE(second.done);
    const std::string begun = "INFO  backup  backup of 3 recording(s) to " + backup().string();
    EXPECT_EQ(log_.formatted(),
              (std::vector<std::string>{begun,
                                        "INFO  backup  backup ended: 3 copied, 0 failed, 3 of 3 "
                                        "looked at",
                                        begun,
                                        "INFO  backup  backup ended: 0 copied, 0 failed, 3 of 3 "
                                        "looked at"}));
}

// The name alone decides: the file there has 14 bytes against the recording's 1000, and it is
// still left as it is.
TEST_F(BackupCopyTest, AnExistingFileIsNeverOverwritten) {
    const std::string path = recording("0000000120200101000000.wmv", 1000);
    fs::create_directories(backup());
    std::ofstream(backup() / "0000000120200101000000.wmv") << "someone else's";
    const CopyResult result = copyIntoFolder(path, backup().string(), [] { return false; });
    EXPECT_EQ(result.outcome, CopyOutcome::AlreadyThere);
    EXPECT_EQ(bytesOf(backup() / "0000000120200101000000.wmv"), "someone else's");
}

// Failed files count as processed, so 2 of 2 were looked at with none copied. Each failure has its
// own log line, and the closing line is a warning instead of INFO. Progress without failures gives
// an empty message.
TEST_F(BackupCopyTest, AMissingDriveIsReportedAndNothingCounts) {
    const std::vector<std::string> paths = {recording("0000000120200101000000.wmv", 1000),
                                            recording("0000000220200101000000.wmv", 1000)};
    const BackupProgress progress = runBackup(paths);  // the backup folder was never made
    EXPECT_EQ(progress.copied, 0);
    EXPECT_EQ(progress.processed, 2);
    ASSERT_EQ(progress.failures.size(), 2u);
    EXPECT_NE(progress.failures[0].reason.find("No such file or directory"), std::string::npos);
    const std::string message = backupFailureMessage(progress);
    EXPECT_NE(message.find("2 of 2 recording(s) could NOT be copied"), std::string::npos);
    EXPECT_NE(message.find(paths[1]), std::string::npos);
    EXPECT_EQ(backupFailureMessage(BackupProgress{}), "");
    EXPECT_EQ(log_.countContaining("WARN  backup  not copied: " + paths[1] + ": "), 1)
        << log_.text();
    EXPECT_EQ(log_.formatted().back(),
              "WARN  backup  backup ended: 0 copied, 2 failed, 2 of 2 looked at");
}

// The sizes make the cleanup visible: after the first 1 MiB file, the 4 MiB one cannot fit in the
// 2 MiB left, and the third 1 MiB file has room only if the broken part was removed before it.
TEST_F(BackupCopyTest, AFullDriveLeavesNoPartialCopyAndALaterRunCompletesTheSet) {
    if (!mountSmallDisk(3 << 20)) GTEST_SKIP() << "cannot mount a small tmpfs here";
    const std::vector<std::string> paths = {recording("0000000120200101000000.wmv", 1 << 20),
                                            recording("0000000220200101000000.wmv", 4 << 20),
                                            recording("0000000320200101000000.wmv", 1 << 20)};
    const BackupProgress full = runBackup(paths);
    EXPECT_EQ(full.copied, 2);
    ASSERT_EQ(full.failures.size(), 1u);
    EXPECT_EQ(full.failures[0].path, paths[1]);
    EXPECT_NE(full.failures[0].reason.find("No space left on device"), std::string::npos)
        << full.failures[0].reason;
    // Only whole copies, under their names; no half file, no leftover part.
    EXPECT_EQ(backupEntries(), (std::vector<std::string>{"0000000120200101000000.wmv",
                                                         "0000000320200101000000.wmv"}));

    // The drive is replaced by a roomy one holding what was copied: the same
    // backup adds only the missing file.
    ::umount2(backup().c_str(), MNT_DETACH);
    // Cleared because the test has unmounted the disk itself. From here on backup() is the plain
    // folder underneath, which was empty until the next line fills it.
    mounted_ = false;
    for (int i : {0, 2}) fs::copy_file(paths[i], backup() / fs::path(paths[i]).filename());
    const BackupProgress later = runBackup(paths);
    EXPECT_EQ(later.copied, 1);
    EXPECT_TRUE(later.failures.empty());
    EXPECT_EQ(bytesOf(backup() / "0000000220200101000000.wmv"), bytesOf(paths[1]));
}

TEST_F(BackupCopyTest, AStopDuringACopyRemovesThePartialFile) {
    const std::string path = recording("0000000120200101000000.wmv", 20 << 20);
    fs::create_directories(backup());
    // The first question is answered with no and every later one with yes, so the stop comes after
    // the copy has begun. The 20 MiB size gives the copy reason to ask again.
    int asked = 0;
    const CopyResult result =
        copyIntoFolder(path, backup().string(), [&asked] { return ++asked > 1; });
    EXPECT_EQ(result.outcome, CopyOutcome::Stopped);
    EXPECT_TRUE(backupEntries().empty());
}

// A batch names nothing before its one sync: until `finish`, only the
// hidden parts are in the folder; a batch left unfinished leaves nothing.
TEST_F(BackupCopyTest, ABatchNamesItsCopiesOnlyWhenItIsFinished) {
    const std::vector<std::string> paths = {recording("0000000120200101000000.wmv", 3000),
                                            recording("0000000220200101000000.wmv", 5000)};
    fs::create_directories(backup());
    const std::vector<std::string> parts = {partialCopyName("0000000120200101000000.wmv"),
                                            partialCopyName("0000000220200101000000.wmv")};
    {
        CopyBatch batch(backup().string(), [] { return false; });
        for (const std::string& path : paths)
            EXPECT_EQ(batch.add(path).outcome, CopyOutcome::Waiting);
        EXPECT_EQ(backupEntries(), parts);
        const std::vector<CopyBatch::Finished> finished = batch.finish();
        ASSERT_EQ(finished.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(finished[i].source, paths[i]);
            EXPECT_EQ(finished[i].result.outcome, CopyOutcome::Copied);
        }
        EXPECT_TRUE(batch.empty());
    }
    EXPECT_EQ(backupEntries(), (std::vector<std::string>{"0000000120200101000000.wmv",
                                                         "0000000220200101000000.wmv"}));
    for (const std::string& path : paths)
        EXPECT_EQ(bytesOf(backup() / fs::path(path).filename()), bytesOf(path));

    // Starts from an empty folder, as the copies finished above would otherwise already be there
    // under the same names.
    fs::remove_all(backup());
    fs::create_directories(backup());
    {
        // Without finish(), the part has to be removed when the batch is destroyed, so the block
        // closes before the folder is looked at.
        CopyBatch batch(backup().string(), [] { return false; });
        EXPECT_EQ(batch.add(paths[0]).outcome, CopyOutcome::Waiting);
    }  // never finished: a stop, a crash of the run
    EXPECT_TRUE(backupEntries().empty());
}

// A stop while a batch is in hand: its copies were never synced, so none
// counts and none is left; the next run copies them.
TEST_F(BackupCopyTest, AStopDuringABatchCountsAndLeavesNoneOfIt) {
    fs::create_directories(backup());
    const fs::path pipe = folder_.path() / "gazou" / "0000000320200101000000.wmv";
    // The recordings are made before mkfifo because recording() also creates the folder in which
    // the pipe goes.
    const std::vector<std::string> paths = {recording("0000000120200101000000.wmv", 1 << 20),
                                            recording("0000000220200101000000.wmv", 1 << 20),
                                            pipe.string()};
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_TRUE(worker_.start(paths, backup().string()));
    // The run waits in the pipe's open with the first two written, unsynced.
    ASSERT_TRUE(eventually([&] { return worker_.progress().processed == 2; }));
    // The stop must be requested before the pipe is opened. The other way round, the run could go
    // on, finish its batch and count both copies before it saw the request.
    worker_.requestStop();
    const int fd = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);  // lets the open return
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_TRUE(worker_.waitFinished(60000));
    const BackupProgress progress = worker_.progress();
    // The two waiting copies are taken back out of the counts: processed was 2 before the stop and
    // is 1 here.
    EXPECT_EQ(progress.copied, 0);
    // Only the pipe was looked at to its end (refused: not a regular file).
    EXPECT_EQ(progress.processed, 1);
    ASSERT_EQ(progress.failures.size(), 1u);
    EXPECT_EQ(progress.failures[0].path, pipe.string());
    EXPECT_TRUE(progress.stopped);
    EXPECT_TRUE(backupEntries().empty());
}

TEST_F(BackupCopyTest, ALeftoverPartialCopyIsReplacedNotTakenForARecording) {
    const std::string path = recording("0000000120200101000000.wmv", 4000);
    fs::create_directories(backup());
    // The stale file has the very name the new copy uses for its part, so the copy must write over
    // it and then rename it, leaving one entry.
    std::ofstream(backup() / partialCopyName("0000000120200101000000.wmv")) << "cut by a crash";
    const CopyResult result = copyIntoFolder(path, backup().string(), [] { return false; });
    EXPECT_EQ(result.outcome, CopyOutcome::Copied);
    EXPECT_EQ(backupEntries(), std::vector<std::string>{"0000000120200101000000.wmv"});
    EXPECT_EQ(bytesOf(backup() / "0000000120200101000000.wmv"), bytesOf(path));
}

// The refused start must not disturb the run in hand, hence the check that all eight files are
// copied in the end. The loop's single digit completes an eight-digit ID, which holds only for i
// below 10.
TEST_F(BackupCopyTest, ASecondRunIsRefusedWhileTheFirstCopies) {
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i)
        paths.push_back(recording("0000000" + std::to_string(i) + "20200101000000.wmv", 8 << 20));
    fs::create_directories(backup());
    // 64 MB with eight syncs take far longer than the second call.
    ASSERT_TRUE(worker_.start(paths, backup().string()));
    EXPECT_FALSE(worker_.start(paths, backup().string()));
    ASSERT_TRUE(worker_.waitFinished(60000));
    EXPECT_EQ(worker_.progress().copied, 8);
}

// The drive is unmounted (lazily, as an unplugged drive is) while the backup
// waits for the second file: that file and every later one are reported, and
// nothing lands in the mount point's own folder on the system disk.
TEST_F(BackupCopyTest, ADriveUnmountedDuringTheRunStopsItAndNothingLandsOnTheSystemDisk) {
    // 64 MiB is far more than the three 1 MiB recordings need, so a failure here cannot come from
    // a full disk.
    if (!mountSmallDisk(64 << 20)) GTEST_SKIP() << "cannot mount a small tmpfs here";
    // Opening a named pipe waits for its writer: the run holds there, so the
    // unmount comes at a known point.
    const fs::path pipe = folder_.path() / "gazou" / "0000000220200101000000.wmv";
    const std::vector<std::string> paths = {recording("0000000120200101000000.wmv", 1 << 20),
                                            pipe.string(),
                                            recording("0000000320200101000000.wmv", 1 << 20),
                                            recording("0000000420200101000000.wmv", 1 << 20)};
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_TRUE(worker_.start(paths, backup().string()));
    // One processed file means the first copy is over, so the unmount falls between it and the
    // files after the pipe.
    ASSERT_TRUE(eventually([&] { return worker_.progress().processed == 1; }));
    ASSERT_EQ(::umount2(backup().c_str(), MNT_DETACH), 0);
    mounted_ = false;
    // The run either waits in the pipe's open (a writer lets it go on) or saw
    // the drive gone before it and ends without opening it.
    ASSERT_TRUE(eventually([&] {
        // With O_NONBLOCK the open fails at once while nobody reads the pipe, where a blocking
        // open would hang for good if the run had already ended. The attempt is repeated until a
        // reader is there or the worker is no longer active.
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
        return fd >= 0 || !worker_.active();
    }));
    ASSERT_TRUE(worker_.waitFinished(60000));

    const BackupProgress progress = worker_.progress();
    // The copy made before the unmount still counts, and the other three are failures in path
    // order: failures[0] is the pipe, [1] is paths[2] and [2] is paths[3]. Together they make the
    // 4 processed.
    EXPECT_EQ(progress.copied, 1);
    EXPECT_EQ(progress.processed, 4);
    ASSERT_EQ(progress.failures.size(), 3u);
    EXPECT_EQ(progress.failures[1].path, paths[2]);
    EXPECT_EQ(progress.failures[2].reason, kBackupDriveGoneReason);
    EXPECT_TRUE(backupEntries().empty());  // the mount point's folder, now bare
    EXPECT_NE(backupFailureMessage(progress).find(paths[3]), std::string::npos);
}

// /proc is a file system of its own, so it differs from the temporary folder. A folder that does
// not exist gives false, not an error, so false can also mean that the file system could not be
// determined.
TEST(BackupDrive, TellsFoldersOnOneFileSystemFromFoldersOnAnother) {
    const std::string tmp = fs::temp_directory_path().string();
    EXPECT_TRUE(onSameFileSystem(tmp, tmp));
    EXPECT_FALSE(onSameFileSystem(tmp, "/proc"));
    EXPECT_FALSE(onSameFileSystem(tmp, tmp + "/no such folder here"));
    EXPECT_FALSE(fileSystemOf("/no such folder here").has_value());
}

}  // namespace
}  // namespace tarvix
