// The start's clean-up of what a crash left half-made: the hidden working
// files of a memo write and of a copy, found by their exact names in the
// recording folder and below, and nothing else, whatever it is called.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "catalogue/leftover_copies.h"
#include "lines_log.h"
#include "test_folder.h"

namespace fs = std::filesystem;
using namespace tarvix;
using tarvix::testing::LinesLog;

TEST(LeftoverWorkingFiles, OnlyTheProgramsOwnWorkingFilesGo) {
    tarvix::testing::TestFolder folder("tarvix_leftover_", false);
    const fs::path& top = folder.path();
    fs::create_directories(top / "old" / "deeper");
    const std::vector<fs::path> leftovers = {
        top / ".0000004220210301090503.wmv.tags", top / ".9900000020210301090503.wmv.copy",
        top / "old" / "deeper" / ".0000004220210301090503.avi.copy",
        top / ".0000004220210301090503.head.csv.copy",  // the head track's copy
    };
    const std::vector<fs::path> others = {
        top / "0000004220210301090503.wmv",
        top / ".0000004220210301090503.wmv.part",      // the backup's, its own business
        top / ".0000004220210301090503.wmv.repair",    // the repair's
        top / ".0000004220210301090503.wmv.tags.old",  // not the name
        top / "x.0000004220210301090503.wmv.tags",
        top / "..0000004220210301090503.wmv.tags",
        top / ".000000422021030109050.wmv.tags",   // 25 bytes: no recording's name
        top / ".notes-of-the-week-0001.txt.tags",  // 26 bytes, no video
        top / ".notes.head.csv.copy",              // no recording's track
        top / "Tarvix2list.txt",
        top / "old" / ".0000004220210301090503.wmv",
    };
    for (const auto& path : leftovers) std::ofstream(path) << "half a copy";
    for (const auto& path : others) std::ofstream(path) << "keep";
    // A link by a leftover's name, and a folder by one: neither is the
    // program's file, and the link's target stays.
    const fs::path target = top / "target.bin";
    std::ofstream(target) << "keep";
    fs::create_symlink(target, top / "old" / ".0000005520210301090503.wmv.tags");
    fs::create_directory(top / ".0000006620210301090503.wmv.copy");

    LinesLog log;
    std::vector<std::string> removed = removeLeftoverWorkingFiles(top.string(), log);
    std::sort(removed.begin(), removed.end());
    std::vector<std::string> expected;
    for (const auto& path : leftovers) expected.push_back(path.string());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);
    for (const auto& path : leftovers) EXPECT_FALSE(fs::exists(path)) << path;
    for (const auto& path : others) EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::exists(target));
    EXPECT_TRUE(fs::is_symlink(top / "old" / ".0000005520210301090503.wmv.tags"));
    EXPECT_TRUE(fs::is_directory(top / ".0000006620210301090503.wmv.copy"));
    EXPECT_EQ(log.countContaining("removed a working file a crash left"), 4);
    EXPECT_EQ(log.countContaining(", 11 bytes"), 4);

    // A folder that is not there: nothing, and nothing said.
    EXPECT_TRUE(removeLeftoverWorkingFiles((top / "gone").string(), log).empty());
    EXPECT_EQ(log.formatted().size(), 4u);
}

// The file job's journal names the working file of a job a crash stopped,
// in any folder (a save as): that file goes if it still has the working
// files' form and is a regular file; the journal goes in every case.
TEST(LeftoverWorkingFiles, TheJournalledWorkingFileGoesWhereverItIs) {
    tarvix::testing::TestFolder folder("tarvix_journalled_", false);
    const fs::path elsewhere = folder.path() / "usb stick";
    fs::create_directories(elsewhere);
    const fs::path journal = folder.path() / "journal";
    const fs::path target = elsewhere / "target.wmv";
    std::ofstream(target) << "keep";
    struct Case {
        const char* what;
        fs::path named;
        bool made;     // a regular file is made by that name
        bool removed;  // the removal's result
        bool stays;    // something is still at that name after
    } cases[] = {
        {"a save as's copy", elsewhere / ".exam of monday.wmv.copy", true, true, false},
        {"a memo's copy", elsewhere / ".0000004220210301090503.wmv.tags", true, true, false},
        {"gone already", elsewhere / ".exam.wmv.copy", false, false, false},
        {"not a working file's name", elsewhere / "exam.wmv", true, false, true},
        {"a link by that name", elsewhere / ".link.wmv.copy", false, false, true},
    };
    fs::create_symlink(target, elsewhere / ".link.wmv.copy");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.made) std::ofstream(c.named) << "half";
        std::ofstream(journal) << c.named.string() << "\n";
        LinesLog log;
        EXPECT_EQ(removeJournalledWorkingFile(journal.string(), log), c.removed);
        EXPECT_EQ(fs::exists(fs::symlink_status(c.named)), c.stays);
        EXPECT_EQ(log.countContaining("removed a working file a crash left: " + c.named.string()),
                  c.removed ? 1 : 0);
        EXPECT_FALSE(fs::exists(journal));
    }
    EXPECT_TRUE(fs::exists(target));
    LinesLog log;
    EXPECT_FALSE(removeJournalledWorkingFile(journal.string(), log));  // no journal: nothing
}
