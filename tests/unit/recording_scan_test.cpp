/*
 * Builds real folder trees and checks which recordings are found in them and which of those the
 * catalogue does not know yet. findRecordingFiles walks a tree and returns the paths whose names
 * pass isRecordingFileName; recordingsWithoutRow takes such a list, drops what already has a row
 * and orders the rest by time. A test must create its files and links before it scans. The order
 * in which a folder lists its entries is up to the file system, so results with several files are
 * compared as sets, counts or places in the list.
 */
#include "catalogue/recording_scan.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "lines_log.h"
#include "test_folder.h"

namespace fs = std::filesystem;
using namespace tarvix;

namespace {

using tarvix::testing::LinesLog;

// root_ is made from folder_ and so has to be declared after it. The helpers take paths relative
// to that folder.
class RecordingScanTest : public ::testing::Test {
  protected:
    tarvix::testing::TestFolder folder_{"tarvix_scan_", false};
    const std::string root_ = folder_.path().string();

    // Parent folders are made first, because an ofstream does not create them. The content is no
    // real video: a file has to be found without being decoded.
    std::string file(const std::string& relative) const {
        const fs::path p = folder_.path() / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "video";
        return p.string();
    }
    std::string folder(const std::string& relative) const {
        fs::create_directories(folder_.path() / relative);
        return (folder_.path() / relative).string();
    }
    // The target is stored as given and need not exist. A relative one, such as ".", is resolved
    // from the folder that holds the link.
    void link(const std::string& target, const std::string& relative) const {
        fs::create_symlink(target, folder_.path() / relative);
    }
    // Only joins text and creates nothing, so it also serves for paths that must be missing.
    std::string at(const std::string& relative) const { return root_ + "/" + relative; }
};

// Makes the comparison independent of listing order, but hides duplicates, so a caller has to
// check the count as well.
std::set<std::string> asSet(const std::vector<std::string>& paths) {
    return {paths.begin(), paths.end()};
}

}  // namespace

// The usual name is 8 digits of ID, 14 of date and time and 4 bytes of extension, which makes 26.
TEST(RecordingFileName, ExactlyTwentySixBytesWithAVideoExtension) {
    EXPECT_TRUE(isRecordingFileName("0000000120200101000000.wmv"));
    EXPECT_TRUE(isRecordingFileName("0000000120200101000000.avi"));
    EXPECT_TRUE(isRecordingFileName("x.wmv.0000000000000000.mp4"));    // ".wmv" anywhere
    EXPECT_FALSE(isRecordingFileName("000000012020010100000.wmv"));    // 25 bytes
    EXPECT_FALSE(isRecordingFileName("00000001202001010000000.wmv"));  // 27 bytes
    EXPECT_FALSE(isRecordingFileName("0000000120200101000000.mp4"));
    EXPECT_FALSE(isRecordingFileName("0000000120200101000000.WMV"));  // names compare as bytes
}

TEST_F(RecordingScanTest, FindsEveryRecordingFileAndNothingElse) {
    const std::set<std::string> expected = {
        file("0000000120200101000000.wmv"),
        file("0000000220200101000000.avi"),
        file("sub/0000000520200101000000.wmv"),
        file("sub/deeper/0000000620200101000000.avi"),
        // A folder named like a recording is no recording, but is scanned.
        file("0000000320200101000000.wmv/0000000420200101000000.wmv"),
    };
    // Near misses: no recording name at all, one byte short, one byte long, and the right length
    // with another extension.
    file("notes.txt");
    file("000000012020010100000.wmv");
    file("00000001202001010000000.wmv");
    file("0000000120200101000000.mp4");
    folder("sub/0000000720200101000000.avi");
    // Not regular files: a pipe would hang the video reader, a dangling link
    // has nothing behind it.
    ASSERT_EQ(::mkfifo(at("0000000820200101000000.wmv").c_str(), 0600), 0);
    // The link's own name would pass, so only the lack of a file behind it can rule it out.
    link(at("gone.wmv"), "0000000920200101000000.wmv");

    LinesLog log;
    const std::vector<std::string> found = findRecordingFiles(root_, log);
    EXPECT_EQ(asSet(found), expected);
    EXPECT_EQ(found.size(), expected.size());
    // Leaving out such entries is normal and must not fill the log.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(RecordingScanTest, PathsAreSpelledLikeTheRecordersPaths) {
    const std::string name = "0000000120200101000000.wmv";
    file(name);
    EXPECT_EQ(findRecordingFiles(root_), (std::vector<std::string>{at(name)}));
    EXPECT_EQ(findRecordingFiles(root_ + "/"), (std::vector<std::string>{at(name)}));
    // The root is not normalised: its "/." stays in the result, and only the missing slash is
    // added.
    EXPECT_EQ(findRecordingFiles(root_ + "/.")[0], root_ + "/./" + name);
}

// Depth first: a subfolder's whole tree comes where the subfolder was met,
// never mixed with entries of its parent listed after it.
TEST_F(RecordingScanTest, SubfoldersAreScannedWhenMet) {
    for (const char* sub : {"a", "b", "c"}) {
        for (int i = 0; i < 4; ++i) {
            file(std::string(sub) + "/000000" + std::to_string(i) + "120200101000000.wmv");
            file(std::string(sub) + "/inner/000000" + std::to_string(i) + "220200101000000.wmv");
        }
        // Turns 'a', 'b', 'c' into '1', '2', '3', which gives the root files of its own among the
        // three subfolders.
        file("0000000" + std::string(1, sub[0] - 'a' + '1') + "20200101000000.wmv");
    }
    const std::vector<std::string> found = findRecordingFiles(root_);
    // Three subfolders with 4 files, 4 more in "inner" and one file beside each: 3 * 9 = 27.
    ASSERT_EQ(found.size(), 27u);
    for (const std::string prefix : {"a/", "b/", "c/", "a/inner/", "b/inner/", "c/inner/"}) {
        std::vector<std::size_t> places;
        for (std::size_t i = 0; i < found.size(); ++i) {
            // rfind with position 0 can match only at the start, so this asks whether the path
            // begins with the prefix. "a/" therefore covers "a/inner/" too.
            if (found[i].rfind(at(prefix), 0) == 0) places.push_back(i);
        }
        ASSERT_FALSE(places.empty()) << prefix;
        // Places without a gap span exactly their own number. The 8 files under "a/" at places 5
        // to 12 give 12 - 5 + 1 = 8; one foreign entry among them would make it 9.
        EXPECT_EQ(places.back() - places.front() + 1, places.size()) << prefix << " is split";
    }
}

TEST_F(RecordingScanTest, LinkedFoldersAreFollowedButNeverTwiceSoLoopsEnd) {
    // Lies beside "rec", the folder scanned below, so its file can be reached only through the
    // link.
    const std::string outside = folder("elsewhere");
    file("elsewhere/0000000120200101000000.wmv");
    const std::string inner = file("rec/sub/0000000220200101000000.wmv");
    link(outside, "rec/linked");
    link(at("rec"), "rec/sub/loop");       // back to an ancestor
    link(at("rec/sub"), "rec/sub-again");  // a second way into one folder
    link(".", "rec/self");

    LinesLog log;
    const std::vector<std::string> found = findRecordingFiles(at("rec"), log);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_TRUE(
        std::count(found.begin(), found.end(), at("rec/linked/0000000120200101000000.wmv")) == 1);
    // The file in "sub" is listed once, under whichever way was listed first.
    const std::set<std::string> ways = {inner, at("rec/sub-again/0000000220200101000000.wmv")};
    EXPECT_EQ(std::count_if(found.begin(), found.end(),
                            [&](const std::string& p) { return ways.contains(p); }),
              1);
    EXPECT_TRUE(log.mentions("already scanned"));
}

TEST_F(RecordingScanTest, AFolderThatCannotBeReadIsSkippedAndReported) {
    const std::string kept = file("0000000120200101000000.wmv");
    file("locked/0000000220200101000000.wmv");
    LinesLog log;
    EXPECT_TRUE(findRecordingFiles(at("missing"), log).empty());
    EXPECT_TRUE(log.mentions("cannot read folder " + at("missing")));
    // Permission bits do not stop root, so the rest could not fail as expected. The missing folder
    // above is checked for every user.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";

    fs::permissions(at("locked"), fs::perms::none);
    const std::vector<std::string> found = findRecordingFiles(root_, log);
    // The rights are given back before any check, so that the tree can be removed again however
    // the checks end.
    fs::permissions(at("locked"), fs::perms::owner_all);
    EXPECT_EQ(found, (std::vector<std::string>{kept}));
    EXPECT_TRUE(log.mentions("cannot read folder " + at("locked")));
}

TEST_F(RecordingScanTest, ATreeDeeperThanTheOpenFileLimitIsScannedWhole) {
    // Folders are listed and closed before their subfolders are entered, so
    // the depth is not limited by how many files the process may hold open.
    std::string relative;
    // 100 levels against a limit of 40 open files: a scan that kept one folder open per level
    // would run out before the bottom.
    for (int i = 0; i < 100; ++i) relative += "d/";
    const std::string deepest = file(relative + "0000000120200101000000.wmv");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, which lets a process without
    // special rights raise the soft one again.
    low.rlim_cur = 40;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    LinesLog log;
    const std::vector<std::string> found = findRecordingFiles(root_, log);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(found, (std::vector<std::string>{deepest}));
    EXPECT_TRUE(log.lines().empty());
}

// The base class is built first, so folder_ is ready when the catalogue's path is made from it.
// The catalogue's file name is not 26 bytes long and cannot turn up as a recording.
class RecordingsWithoutRowTest : public RecordingScanTest {
  protected:
    Catalogue catalogue_{(folder_.path() / "Tarvix2list.txt").string()};
};

// The order comes from the time in the name. The file with ID 99999999 is from 2020 and leads,
// although it was not created first. For the two with equal times the one given first stays first;
// sorting by ID would swap them.
TEST_F(RecordingsWithoutRowTest, UnlistedFilesComeOldestFirstWhateverTheirIdOrFolder) {
    const std::string listed = file("0000000520210101000000.wmv");
    const std::string newest = file("a/0000000120210301080000.wmv");
    const std::string sameTime = file("b/0000000020210301080000.avi");
    const std::string oldest = file("z/9999999920201231235959.wmv");
    const std::string middle = file("0000000220210101000001.wmv");
    ASSERT_TRUE(catalogue_.addRecordingRow(listed, ""));

    const std::vector<std::string> unlisted =
        recordingsWithoutRow(catalogue_, {newest, listed, sameTime, oldest, middle});
    EXPECT_EQ(unlisted, (std::vector<std::string>{oldest, middle, newest, sameTime}));
    EXPECT_TRUE(recordingsWithoutRow(catalogue_, {listed}).empty());
}

// The catalogue keeps a path as the recorder spelled it; the same file
// reached by another spelling must not be adopted as a second recording.
TEST_F(RecordingsWithoutRowTest, AFileListedUnderAnotherSpellingHasItsRow) {
    const std::string real = file("gazou/0000000120210101000000.wmv");
    const std::string other = file("gazou/0000000220210101000000.wmv");
    // The leading :: picks the system call for a hard link; a plain link() would be the fixture's
    // helper for symbolic links.
    ASSERT_EQ(::link(other.c_str(), at("gazou/0000000320210101000000.wmv").c_str()), 0);
    link(at("gazou"), "linked");
    ASSERT_TRUE(catalogue_.addRecordingRow(root_ + "/./gazou/0000000120210101000000.wmv", ""));
    // A row whose file does not exist must neither stop the comparison nor match another file.
    ASSERT_TRUE(catalogue_.addRecordingRow(at("gazou/0000000920210101000000.wmv"), ""));  // gone

    // The first two paths lead to the file listed with "/./" and drop out. The last two are one
    // file without a row and leave one entry.
    const std::vector<std::string> unlisted =
        recordingsWithoutRow(catalogue_, {real, at("linked/0000000120210101000000.wmv"), other,
                                          at("gazou/0000000320210101000000.wmv")});
    // One file with two names (a hard link) is one recording: the first name.
    EXPECT_EQ(unlisted, (std::vector<std::string>{other}));
}

TEST_F(RecordingsWithoutRowTest, TheScanOfARecordingFolderFeedsTheAdoption) {
    const std::string a = file("gazou/0000000120210101000000.wmv");
    const std::string b = file("gazou/sub/0000000120200101000000.wmv");
    file("gazou/notes.txt");
    ASSERT_TRUE(catalogue_.addRecordingRow(a, ""));
    // Two files drop out at different steps: the scan leaves out notes.txt by its name, and the
    // catalogue's row removes a.
    EXPECT_EQ(recordingsWithoutRow(catalogue_, findRecordingFiles(at("gazou"))),
              (std::vector<std::string>{b}));
}
