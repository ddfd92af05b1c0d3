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
        top / ".0000004220210301090503.wmv.tags",
        top / ".9900000020210301090503.wmv.copy",
        top / "old" / "deeper" / ".0000004220210301090503.avi.copy",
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
    EXPECT_EQ(log.countContaining("removed a working file a crash left"), 3);
    EXPECT_EQ(log.countContaining(", 11 bytes"), 3);

    // A folder that is not there: nothing, and nothing said.
    EXPECT_TRUE(removeLeftoverWorkingFiles((top / "gone").string(), log).empty());
    EXPECT_EQ(log.formatted().size(), 3u);
}
