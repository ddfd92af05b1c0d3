/*
 * Runs catalogue rebuilds over temporary folders of generated or placeholder recordings and checks
 * the catalogue file each one leaves. A rebuild takes names, measured lengths and tag memos,
 * counts as it goes, and replaces the old list at the end, so a stopped, killed or failed run must
 * leave what was there before. The fixture holds the folder, the memo fake, the counter and the
 * log that a direct rebuild works on; expected rows are read back from disk, not from memory. The
 * last two tests check the folder test and the progress text by themselves.
 */
#include "catalogue/catalogue_rebuild.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "catalogue/catalogue_file.h"
#include "catalogue/recording_names.h"
#include "lines_log.h"
#include "numbered_video.h"
#include "test_folder.h"
#include "video/catalogue_rebuild_worker.h"
#include "video/video_file.h"

namespace tarvix {
namespace {

namespace fs = std::filesystem;
using testing::LinesLog;
using testing::TestFolder;

// Memos by file name; a name in `faults` cannot be read.
class FakeMemoTags : public MemoTags {
  public:
    std::map<std::string, std::string> memos;
    std::map<std::string, MemoTagFault> faults;
    // A fault wins over a memo set for the same name. A name in neither map reads without a fault
    // and with an empty memo, so a test lists only the recordings it cares about.
    MemoTagResult readMemo(const fs::path& recording) override {
        const std::string name = recording.filename().string();
        if (auto f = faults.find(name); f != faults.end()) return {f->second, 0, 0, ""};
        MemoTagResult result;
        if (auto m = memos.find(name); m != memos.end()) result.memo = m->second;
        return result;
    }
    MemoTagResult writeMemo(const fs::path&, const std::string&) override { return {}; }
};

// Slows every measurement down, so a test can stop or kill a rebuild half way.
class SlowProbe : public LengthProbe {
  public:
    // The 40 ms are per recording: twenty files take at least 800 ms and forty at least 1.6 s,
    // which leaves room to interrupt the scan. The path is ignored, so the files need not be real
    // videos.
    VideoLength probe(const std::string&) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        return {30, 30};
    }
};

// Binary mode keeps CR LF as stored, so old and new catalogues compare byte for byte. A file that
// cannot be opened reads as empty text.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class CatalogueRebuildTest : public ::testing::Test {
  protected:
    // The catalogue lies beside this folder, not in it, so the scan does not meet its own output.
    fs::path recordings() const { return folder_.path() / "gazou"; }
    std::string catalogue() const { return (folder_.path() / kCatalogueFileName).string(); }
    // A real WMV2 recording of `frames` frames at 30 fps.
    std::string record(const fs::path& at, int frames) {
        fs::create_directories(at.parent_path());
        EXPECT_TRUE(numbered_video::write(at.string(), frames, 30, {160, 120}));
        return at.string();
    }
    void touch(const fs::path& at, const std::string& bytes = "x") {
        fs::create_directories(at.parent_path());
        std::ofstream(at, std::ios::binary) << bytes;
    }
    // Runs on the calling thread with a stop question that is always answered no, so the scan goes
    // to its end. The interrupted cases use the worker or a child process instead.
    RebuildResult rebuild(LengthProbe& probe) {
        return rebuildCatalogue(
            recordings().string(), catalogue(), probe, tags_, count_, [] { return false; }, log_);
    }
    // A catalogue that cannot be read gives no rows, so tests check the row count before they look
    // at a row.
    std::vector<CatalogueRow> rowsOnDisk() const {
        auto content = readCatalogueFile(catalogue());
        std::vector<CatalogueRow> rows;
        for (std::size_t i = 0; content && i < content->rows.size(); ++i)
            rows.push_back(content->rows[i]);
        return rows;
    }

    TestFolder folder_{"tarvix_rebuild_", false};
    FakeMemoTags tags_;
    VideoFileLengthProbe realProbe_;
    // Starts at -1 so that the 0 expected for a folder without recordings must come from the
    // rebuild itself.
    std::atomic<int> count_{-1};
    LinesLog log_;
};

// The ID and the start time come from the file name: 00000001, then 20200101 and 000000, give
// "2020-01-01 00:00". Lengths are cut to whole seconds: 90 frames at 30 fps are 3 s, and 45
// frames, 1.5 s, become " 01s".
TEST_F(CatalogueRebuildTest, ListsRecordingsWithMeasuredLengthsAndTagMemos) {
    const std::string first = record(recordings() / "0000000120200101000000.wmv", 90);
    const std::string second = record(recordings() / "0000000220200101000000.avi", 45);
    touch(recordings() / "notes.txt");
    tags_.memos["0000000120200101000000.wmv"] = "nystagmus left";

    const RebuildResult result = rebuild(realProbe_);

    EXPECT_TRUE(result.scanFinished);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.recordings, 2);
    EXPECT_EQ(rebuildProgressText(count_, true), "done : 0002");
    std::map<std::string, CatalogueRow> byPath;
    // Keyed by path, so the check does not depend on the order in which the scan finds the files.
    for (const CatalogueRow& row : rowsOnDisk()) byPath[row.path] = row;
    ASSERT_EQ(byPath.size(), 2u);
    EXPECT_EQ(byPath[first].id, "00000001");
    EXPECT_EQ(byPath[first].takenAt, "2020-01-01 00:00");
    EXPECT_EQ(byPath[first].length, " 03s");
    EXPECT_EQ(byPath[first].memo, "nystagmus left");
    EXPECT_EQ(byPath[second].id, "00000002");
    EXPECT_EQ(byPath[second].length, " 01s");
    EXPECT_EQ(byPath[second].memo, "");
    EXPECT_TRUE(result.tagFaults.empty());
    EXPECT_EQ(log_.formatted(), std::vector<std::string>{"INFO  rebuild catalogue rebuilt: 2 "
                                                         "recordings written to " +
                                                         catalogue()});
}

TEST_F(CatalogueRebuildTest, SubfoldersAreCountedAndListedWithTheirPaths) {
    record(recordings() / "0000000320201205101010.wmv", 30);
    const std::string deep =
        record(recordings() / "2020" / "12" / "0000000420201205111111.wmv", 60);
    touch(recordings() / "2020" / "0000000520201205121212.txt");  // 26 bytes, not a video

    const RebuildResult result = rebuild(realProbe_);

    // The counter leaves out the text file too, so the progress shown agrees with the rows
    // written.
    EXPECT_EQ(count_, 2);
    EXPECT_EQ(result.recordings, 2);
    bool deepListed = false;
    for (const CatalogueRow& row : rowsOnDisk()) {
        if (row.path == deep) {
            deepListed = true;
            EXPECT_EQ(row.length, " 02s");
        }
    }
    EXPECT_TRUE(deepListed);
}

TEST_F(CatalogueRebuildTest, AnEmptyFolderGivesAnEmptyCatalogue) {
    // The old row names a recording the scan does not find. It must go, because a rebuild replaces
    // the list and does not merge into it.
    touch(catalogue(), "00000001<tvx>2020-01-01 00:00<tvx> 03s<tvx><tvx>/old.wmv\r\n");
    const RebuildResult result = rebuild(realProbe_);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(readAll(catalogue()), "");
    EXPECT_EQ(rebuildProgressText(count_, true), "done : 0000");
}

TEST_F(CatalogueRebuildTest, UnreadableFilesGetTheUnknownLengthAndOneTagMessage) {
    // The contents are no video, so the length cannot be measured, and the fake reports a tag
    // fault for both names. Neither failure may drop a row: each file is still listed, with the
    // unknown length and an empty memo.
    touch(recordings() / "0000000620201205000000.wmv", "not a video at all");
    touch(recordings() / "0000000720201205000000.wmv", "nor this");
    tags_.faults["0000000620201205000000.wmv"] = MemoTagFault::FileNotLoaded;
    tags_.faults["0000000720201205000000.wmv"] = MemoTagFault::FileNotLoaded;

    const RebuildResult result = rebuild(realProbe_);

    ASSERT_EQ(rowsOnDisk().size(), 2u);
    for (const CatalogueRow& row : rowsOnDisk()) {
        EXPECT_EQ(row.length, kUnknownLengthText);
        EXPECT_EQ(row.memo, "");
    }
    ASSERT_EQ(result.tagFaults.size(), 2u);
    // Faults of one kind are summed up: two failed loads give one message with the total and the
    // count for that kind, and no faults give no text.
    const std::string message = tagFaultsMessage(result.tagFaults);
    EXPECT_NE(message.find("2 recording(s)"), std::string::npos) << message;
    EXPECT_NE(message.find("ロード失敗 : 2"), std::string::npos) << message;
    EXPECT_EQ(tagFaultsMessage({}), "");
}

TEST_F(CatalogueRebuildTest, AMemoThatWouldBreakTheFileIsMadeStorable) {
    record(recordings() / "0000000820201205000000.wmv", 30);
    // CR and LF each become a space and the field separator is removed, hence two spaces after
    // "one" and "linetwo" joined. Left as it is, this memo would split its row into two lines and
    // shift the path field.
    tags_.memos["0000000820201205000000.wmv"] = "line one\r\nline<tvx>two";
    rebuild(realProbe_);
    ASSERT_EQ(rowsOnDisk().size(), 1u);
    EXPECT_EQ(rowsOnDisk()[0].memo, "line one  linetwo");
}

TEST_F(CatalogueRebuildTest, AStoppedRebuildLeavesTheOldCatalogueAsItWas) {
    // The first line has no separator and so is no row; comparing the whole text shows that not
    // even such a line is touched.
    const std::string old =
        "kept line\r\n00000001<tvx>2020-01-01 00:00<tvx> 03s<tvx>m<tvx>/a.wmv\r\n";
    touch(catalogue(), old);
    for (int i = 0; i < 20; ++i) {
        // Counting from 10 keeps the number at two digits, so that each name begins with an
        // eight-digit ID, 00000010 to 00000029.
        touch(recordings() / ("000000" + std::to_string(10 + i) + "20201205000000.wmv"));
    }
    SlowProbe slow;
    CatalogueRebuildWorker worker(slow, tags_);
    ASSERT_TRUE(worker.start(recordings().string()));
    while (worker.count() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    worker.requestStop();
    // The result is read only after the worker has ended, since the scan runs beside this thread
    // until then.
    ASSERT_TRUE(worker.waitFinished(5000));

    EXPECT_TRUE(worker.finished());
    EXPECT_FALSE(worker.result().scanFinished);
    EXPECT_FALSE(worker.result().written);
    EXPECT_LT(worker.count(), 20);
    EXPECT_EQ(readAll(catalogue()), old);
}

TEST_F(CatalogueRebuildTest, ARebuildKilledHalfWayLeavesTheOldCatalogue) {
    const std::string old = "00000001<tvx>2020-01-01 00:00<tvx> 03s<tvx>memo<tvx>/a.wmv\r\n";
    touch(catalogue(), old);
    for (int i = 0; i < 40; ++i) {
        touch(recordings() / ("000000" + std::to_string(10 + i) + "20201205000000.wmv"));
    }
    // The child gets a copy of the fixture but shares the folder on disk, so killing it tests what
    // a dead process leaves in the real file.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SlowProbe slow;
        std::atomic<int> count{0};
        // Forty recordings at 40 ms each need at least 1.6 s, far more than the 400 ms the parent
        // waits before the kill.
        rebuildCatalogue(recordings().string(), catalogue(), slow, tags_, count,
                         [] { return false; });
        ::_exit(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // about ten recordings in
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Without this check a child that had already exited would make the comparison below say
    // nothing about a kill.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the rebuild ended before it was killed";
    EXPECT_EQ(readAll(catalogue()), old);
}

TEST_F(CatalogueRebuildTest, AFailedWriteKeepsTheOldFileAndSaysSo) {
    record(recordings() / "0000000920201205000000.wmv", 30);
    // A folder at the catalogue's path makes the write fail even for a user with all rights, which
    // removing write permission would not. The scan still finishes, so the two result flags
    // differ.
    fs::create_directories(catalogue());  // a folder where the file should be
    const RebuildResult result = rebuild(realProbe_);
    EXPECT_TRUE(result.scanFinished);
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(fs::is_directory(catalogue()));
    EXPECT_EQ(
        log_.formatted(),
        std::vector<std::string>{"ERROR rebuild catalogue rebuild: cannot write " + catalogue()});
}

TEST(HasRecordings, LooksOnlyAtTheFolderItself) {
    struct Case {
        const char* what;
        std::vector<std::string> files;    // made as files
        std::vector<std::string> folders;  // made as folders
        bool expected;
    };
    const Case cases[] = {
        {"nothing", {}, {}, false},
        {"a text file", {"notes.txt"}, {}, false},
        {"a recording", {"0000000120200101000000.wmv"}, {}, true},
        {"any name holding .avi", {"clip.avi.bak"}, {}, true},
        {"a folder named like a video", {}, {"old.wmv"}, false},
        {"a recording only in a subfolder", {"sub/0000000120200101000000.wmv"}, {"sub"}, false},
    };
    for (const Case& c : cases) {
        TestFolder folder("tarvix_has_", false);
        // Folders come first: the file "sub/..." can only be created once "sub" exists.
        for (const auto& f : c.folders) fs::create_directories(folder.path() / f);
        for (const auto& f : c.files) std::ofstream(folder.path() / f) << "x";
        EXPECT_EQ(hasRecordings(folder.path().string()), c.expected) << c.what;
    }
    // A folder that does not exist counts as one without recordings.
    EXPECT_FALSE(hasRecordings("/nonexistent/tarvix/folder"));
}

// The number is padded to four digits but never cut: 12 gives 0012, while 12345 keeps all five.
TEST(RebuildProgressText, CountsWhileRunningAndWhenDone) {
    EXPECT_EQ(rebuildProgressText(0, false), "---> : 0000");
    EXPECT_EQ(rebuildProgressText(12, false), "---> : 0012");
    EXPECT_EQ(rebuildProgressText(12345, true), "done : 12345");
}

}  // namespace
}  // namespace tarvix
