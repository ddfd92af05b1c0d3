#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_file.h"
#include "catalogue/recording_names.h"
#include "numbered_video.h"
#include "test_folder.h"
#include "video/video_file.h"

namespace fs = std::filesystem;
using namespace tarvix;
using namespace std::string_literals;

namespace {

std::string line(const std::string& id, const std::string& takenAt, const std::string& length,
                 const std::string& memo, const std::string& path) {
    return id + "<tvx>" + takenAt + "<tvx>" + length + "<tvx>" + memo + "<tvx>" + path + "\r\n";
}

class CatalogueTest : public ::testing::Test {
  protected:
    tarvix::testing::TestFolder folder_{"tarvix_cat_", false};
    const fs::path& dir_ = folder_.path();

    void SetUp() override {
        fs::create_directories(dir_ / "gazou");
        path_ = (dir_ / kCatalogueFileName).string();
    }

    void write(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
    std::string read() const {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // A file, the lines and rows it loads as (top row first), and the text
    // a save right after the load writes.
    struct LoadSaveCase {
        const char* what;
        std::string file;
        int lines;
        std::vector<CatalogueRow> rows;
        std::string saved;
    };
    void expectLoadAndSave(const std::vector<LoadSaveCase>& cases) const {
        for (const LoadSaveCase& c : cases) {
            SCOPED_TRACE(c.what);
            write(c.file);
            Catalogue cat(path_);
            EXPECT_EQ(cat.loadCatalogue(), c.lines);
            ASSERT_EQ(cat.allList().rowCount(), static_cast<int>(c.rows.size()));
            for (int r = 0; r < cat.allList().rowCount(); ++r)
                EXPECT_EQ(cat.allList().at(r), c.rows[r]);
            ASSERT_TRUE(cat.saveCatalogue());
            EXPECT_EQ(read(), c.saved);
        }
    }
    std::string recording(const std::string& name) const {
        return (dir_ / "gazou" / name).string();
    }

    // The file of the three-line example: IDs 90000001, 00000005, 00000005.
    std::string threeLines() const {
        return line("90000001", "2021-01-01 10:00", " 05s", "ref memo",
                    recording("9000000120210101100000.wmv")) +
               line("00000005", "2021-02-01 10:00", "1m00s", "",
                    recording("0000000520210201100000.wmv")) +
               line("00000005", "2021-03-01 10:00", " 07s", "second",
                    recording("0000000520210301100000.wmv"));
    }

    std::string path_;
};

std::vector<std::string> column(const TableList& list, int c) {
    std::vector<std::string> out;
    for (int r = 0; r < list.rowCount(); ++r) out.emplace_back(list.cell(r, c));
    return out;
}

}  // namespace

TEST_F(CatalogueTest, ThreeLineCatalogueLoadsNewestFirstWithOneReferenceRow) {
    write(threeLines());
    Catalogue cat(path_);
    EXPECT_EQ(cat.loadCatalogue(), 3);
    EXPECT_EQ(column(cat.allList(), 0),
              (std::vector<std::string>{"00000005", "00000005", "90000001"}));
    EXPECT_EQ(cat.allList().at(0).takenAt, "2021-03-01 10:00");
    EXPECT_EQ(cat.allList().at(0).memo, "second");
    ASSERT_EQ(cat.referenceList().rowCount(), 1);
    EXPECT_EQ(cat.referenceList().cell(0, 0), "ref memo");
    EXPECT_EQ(cat.referenceList().cell(0, 1), recording("9000000120210101100000.wmv"));
    EXPECT_EQ(cat.referenceList().heading(0), "参照眼振");
}

TEST_F(CatalogueTest, SaveRightAfterLoadIsByteIdentical) {
    // Includes bytes that are not UTF-8 and a memo far over the field limit:
    // what the file held is written back unchanged.
    const std::string text = threeLines() + line("00000007", "2021-04-01 10:00", "0",
                                                 "\xff\xfe memo " + std::string(600, 'm'),
                                                 recording("0000000720210401100000.wmv"));
    write(text);
    Catalogue cat(path_);
    ASSERT_EQ(cat.loadCatalogue(), 4);
    ASSERT_TRUE(cat.saveCatalogue());
    EXPECT_EQ(read(), text);
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

TEST_F(CatalogueTest, FillIdListShowsTheIdsRecordingsOldestFirstUnderItsHeading) {
    write(threeLines());
    Catalogue cat(path_);
    cat.loadCatalogue();
    EXPECT_EQ(cat.idList().heading(0), "ID");
    cat.fillIdList(5);
    EXPECT_EQ(cat.idList().heading(0), "ID : 00000005");
    EXPECT_EQ(cat.idList().heading(1), "");
    EXPECT_EQ(column(cat.idList(), 0),
              (std::vector<std::string>{"2021-02-01 10:00", "2021-03-01 10:00"}));
    EXPECT_EQ(cat.idList().cell(0, 1), recording("0000000520210201100000.wmv"));
    cat.fillIdList(12345678);
    EXPECT_EQ(cat.idList().heading(0), "ID : 12345678");
    EXPECT_EQ(cat.idList().rowCount(), 0);
}

TEST_F(CatalogueTest, MissingFileGivesMinusOneAndAnEmptyFileGivesZero) {
    Catalogue cat(path_);
    EXPECT_EQ(cat.loadCatalogue(), -1);
    EXPECT_EQ(cat.allList().rowCount(), 0);
    write("");
    EXPECT_EQ(cat.loadCatalogue(), 0);
    EXPECT_EQ(cat.allList().rowCount(), 0);
}

// A network share may give a size of 0 and a file may grow while it is read:
// the read goes to the end, whatever size was told first (here a pipe, which
// tells none).
TEST_F(CatalogueTest, AFileWhoseSizeIsNotToldIsReadToItsEnd) {
    ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    std::string text;
    for (int i = 0; i < 2000; ++i) text += threeLines();
    std::thread writer([&] { std::ofstream(path_, std::ios::binary) << text; });
    Catalogue cat(path_);
    const int lines = cat.loadCatalogue();
    writer.join();
    EXPECT_EQ(lines, 6000);
    ASSERT_EQ(cat.allList().rowCount(), 6000);
    EXPECT_EQ(cat.allList().cell(0, 3), "second");
    EXPECT_EQ(cat.allList().cell(5999, 3), "ref memo");
}

TEST_F(CatalogueTest, LoadEmptiesTheListsItFillsAndReportsTheCount) {
    write(threeLines());
    Catalogue cat(path_);
    std::vector<int> counts;
    cat.setCountListener([&](int n) { counts.push_back(n); });
    cat.loadCatalogue();
    cat.loadCatalogue();
    EXPECT_EQ(cat.allList().rowCount(), 3);
    EXPECT_EQ(cat.referenceList().rowCount(), 1);
    cat.addRecordingRow(recording("0000000520210501100000.wmv"), "");
    cat.removeRecordingRows(recording("0000000520210501100000.wmv"));
    cat.removeRecordingRows(recording("0000000999990101100000.wmv"));  // not listed: no change
    EXPECT_EQ(counts, (std::vector<int>{3, 3, 4, 3}));
}

// The sort direction rules: the first click on a column sorts descending,
// the next ascending; each column keeps its own direction.
TEST_F(CatalogueTest, SortDirectionFlagsPerColumnFirstClickDescending) {
    write(threeLines());
    Catalogue cat(path_);
    cat.loadCatalogue();
    cat.sortAllList(2);  // 時間: " 05s", "1m00s", " 07s"
    EXPECT_EQ(cat.sortColumn(), 2);
    EXPECT_EQ(column(cat.allList(), 2), (std::vector<std::string>{"1m00s", " 07s", " 05s"}));
    cat.sortAllList(2);
    EXPECT_EQ(column(cat.allList(), 2), (std::vector<std::string>{" 05s", " 07s", "1m00s"}));
    cat.sortAllList(1);  // another column starts descending
    EXPECT_EQ(
        column(cat.allList(), 1),
        (std::vector<std::string>{"2021-03-01 10:00", "2021-02-01 10:00", "2021-01-01 10:00"}));
    cat.sortAllList(2);  // column 2 goes on from its own flag: descending again
    EXPECT_EQ(column(cat.allList(), 2), (std::vector<std::string>{"1m00s", " 07s", " 05s"}));
    cat.sortAllList(5);  // no such column: nothing happens
    EXPECT_EQ(cat.sortColumn(), 2);
}

TEST_F(CatalogueTest, SortComparesUnsignedBytesPrefixFirstAndKeepsEqualRowsInOrder) {
    // Memos: a multi-byte text (lead byte 0xE3) must sort after ASCII when
    // bytes are compared unsigned; "ab" before "abc"; the two "same" rows keep
    // their shown order in both directions.
    write(line("1", "", "", "same", "p1") + line("2", "", "", "ab", "p2") +
          line("3", "", "", "メモ", "p3") + line("4", "", "", "abc", "p4") +
          line("5", "", "", "same", "p5") + line("6", "", "", "", "p6"));
    Catalogue cat(path_);
    cat.loadCatalogue();  // shown: 6 5 4 3 2 1
    cat.sortAllList(3);
    EXPECT_EQ(column(cat.allList(), 0), (std::vector<std::string>{"3", "5", "1", "4", "2", "6"}));
    cat.sortAllList(3);
    EXPECT_EQ(column(cat.allList(), 0), (std::vector<std::string>{"6", "2", "4", "5", "1", "3"}));
    // Saving keeps the order as shown: the file lists it bottom up.
    ASSERT_TRUE(cat.saveCatalogue());
    Catalogue again(path_);
    again.loadCatalogue();
    EXPECT_EQ(column(again.allList(), 0), column(cat.allList(), 0));
}

TEST_F(CatalogueTest, StoppedRecordingIsTheTopRowWithLengthZeroUntilMeasured) {
    const std::string video = recording("0000004220210301090503.wmv");
    ASSERT_TRUE(numbered_video::write(video, 90, 30, cv::Size(160, 120)));
    write(threeLines());
    Catalogue cat(path_);
    cat.loadCatalogue();
    ASSERT_TRUE(cat.addRecordingRow(video, ""));
    const CatalogueRow top = cat.allList().at(0);
    EXPECT_EQ(top, (CatalogueRow{"00000042", "2021-03-01 09:05", "0", "", video}));
    EXPECT_EQ(cat.referenceList().rowCount(), 1);
    // The row is in the file at once (a crash now keeps it), as its last line.
    const std::string text = read();
    EXPECT_TRUE(text.ends_with(line("00000042", "2021-03-01 09:05", "0", "", video))) << text;

    VideoFileLengthProbe probe;
    cat.fillLengths(probe);
    EXPECT_EQ(cat.allList().at(0).length, " 03s");
    EXPECT_EQ(cat.allList().at(1).length, " 07s");  // measured rows are left alone
    cat.waitForWrites();
    EXPECT_TRUE(read().ends_with(line("00000042", "2021-03-01 09:05", " 03s", "", video)));
}

TEST_F(CatalogueTest, LengthOfAFileThatCannotBeOpenedIsTheNoRateText) {
    write(line("00000001", "2021-01-01 10:00", "0", "", recording("0000000120210101100000.wmv")) +
          line("00000002", "2021-01-01 10:00", "0", "", (dir_ / "gazou").string()));
    Catalogue cat(path_);
    cat.loadCatalogue();
    VideoFileLengthProbe probe;
    cat.fillLengths(probe);
    for (int row = 0; row < 2; ++row) {
        const std::string& text = cat.allList().at(row).length;
        EXPECT_EQ(text, lengthTextOf(0, 0));
        EXPECT_EQ(text.find("nan"), std::string::npos);
        EXPECT_NE(text, "0");
    }
}

TEST_F(CatalogueTest, RemovingAReferenceRecordingTakesItOutOfAllThreeLists) {
    write(threeLines() +
          line("90000001", "2021-05-01 10:00", "0", "", recording("9000000120210501100000.wmv")));
    Catalogue cat(path_);
    cat.loadCatalogue();
    cat.fillIdList(90000001);
    ASSERT_EQ(cat.idList().rowCount(), 2);
    ASSERT_EQ(cat.referenceList().rowCount(), 2);
    const std::string gone = recording("9000000120210501100000.wmv");
    cat.removeRecordingRows(gone);
    EXPECT_EQ(cat.allList().rowCount(), 3);
    EXPECT_EQ(cat.allList().findPath(gone), -1);
    EXPECT_EQ(cat.idList().rowCount(), 1);
    EXPECT_EQ(cat.referenceList().rowCount(), 1);
    cat.waitForWrites();
    EXPECT_EQ(read().find(gone), std::string::npos);
    // An empty path matches no row (a substring test would match them all).
    cat.removeRecordingRows("");
    EXPECT_EQ(cat.allList().rowCount(), 3);
}

TEST_F(CatalogueTest, AMemoIsWrittenToTheFileWhenItIsSetAndUnstorableTextIsRefused) {
    write(threeLines());
    Catalogue cat(path_);
    cat.loadCatalogue();
    const int row = cat.findAllListRow("0000000520210201100000.wmv");
    ASSERT_EQ(row, 1);
    EXPECT_TRUE(cat.setAllListCell(row, 3, "眼振あり"));
    cat.waitForWrites();
    EXPECT_NE(read().find("<tvx>眼振あり<tvx>"), std::string::npos);
    for (const std::string& bad : {std::string("a<tvx>b"), std::string("two\nlines"),
                                   std::string("cr\r"), std::string(300, 'x')}) {
        EXPECT_FALSE(cat.setAllListCell(row, 3, bad));
    }
    EXPECT_TRUE(cat.setAllListCell(row, 3, std::string(299, 'x')));
    EXPECT_FALSE(cat.setAllListCell(3, 3, "no such row"));
    EXPECT_EQ(cat.allList().at(row).memo, std::string(299, 'x'));
}

TEST_F(CatalogueTest, NewRowFieldsAreMadeStorable) {
    Catalogue cat(path_);
    EXPECT_EQ(cat.loadCatalogue(), -1);
    const std::string memo = "x<tvx>y\r\n" + std::string(400, 'z');
    ASSERT_TRUE(cat.addRecordingRow(recording("9900000020210101100000.wmv"), memo));
    const CatalogueRow& row = cat.allList().at(0);
    EXPECT_EQ(row.memo.substr(0, 5), "xy  z");
    EXPECT_EQ(row.memo.size(), 299u);
    EXPECT_EQ(row.id, "99000000");
    // A path with a line break cannot be one line of the file.
    EXPECT_FALSE(cat.addRecordingRow(recording("bad\nname.wmv"), ""));
    EXPECT_EQ(cat.allList().rowCount(), 1);
    // A name the parser rejects still gets a row: nothing of a recording is dropped.
    ASSERT_TRUE(cat.addRecordingRow(recording(std::string(60, '1') + ".wmv"), ""));
    EXPECT_EQ(cat.allList().at(0).id, "");
    EXPECT_EQ(cat.allList().rowCount(), 2);
}

TEST_F(CatalogueTest, AFailedWriteIsReportedAndTheRowStaysListed) {
    fs::create_directories(path_);  // a folder where the file should be
    Catalogue cat(path_);
    int failures = 0;
    cat.setSaveFailureListener([&] { ++failures; });
    EXPECT_EQ(cat.loadCatalogue(), -1);
    ASSERT_TRUE(cat.addRecordingRow(recording("0000000120210101100000.wmv"), ""));
    cat.waitForWrites();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(cat.allList().rowCount(), 1);
    EXPECT_FALSE(cat.saveCatalogue());
    EXPECT_TRUE(fs::is_directory(path_));
}

// A new recording's row is appended to the file where that is sound; in
// every case the file then reads back as the lists hold it.
TEST_F(CatalogueTest, ANewRowIsAppendedWhereItCanBeAndTheFileAlwaysHoldsTheLists) {
    const std::string noLineEnd = threeLines().substr(0, threeLines().size() - 2);
    std::string lfOnly = threeLines();
    for (std::size_t at; (at = lfOnly.find("\r\n")) != std::string::npos;) lfOnly.erase(at, 1);
    struct Case {
        const char* what;
        std::optional<std::string> file;  // none: no file yet
        bool failWholeWriteFirst;         // a memo change whose write fails, first
        bool appended;                    // the file is the old bytes and the line
    } cases[] = {
        {"a file the program wrote", threeLines(), false, true},
        {"a file of LF lines", lfOnly, false, true},
        {"a last line without its line end", noLineEnd, false, false},
        {"no file yet", std::nullopt, false, false},
        {"after a failed write", threeLines(), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path_);
        if (c.file) write(*c.file);
        Catalogue cat(path_);
        cat.loadCatalogue();
        if (c.failWholeWriteFirst) {
            fs::create_directories(path_ + ".tmp");  // the whole write cannot make its file
            ASSERT_TRUE(cat.setAllListCell(0, 3, "changed"));
            cat.waitForWrites();
            ASSERT_EQ(read(), threeLines());  // the memo did not reach the file
            fs::remove(path_ + ".tmp");
        }
        const std::string before = read();
        ASSERT_TRUE(cat.addRecordingRow(recording("0000000720220101100000.wmv"), "new"));
        if (c.appended) {  // at once, on the caller's thread: a crash now keeps it
            EXPECT_EQ(read(), before + catalogueLine(cat.allList().at(0)));
        } else {
            cat.waitForWrites();
            EXPECT_EQ(read(), catalogueFileText({}, cat.allList().rowsInFileOrder()));
        }
        EXPECT_FALSE(fs::exists(path_ + ".tmp"));
        Catalogue again(path_);
        again.loadCatalogue();
        EXPECT_EQ(again.allList().rowsInFileOrder(), cat.allList().rowsInFileOrder());
    }
}

// The sort compares through short keys and skips what every text begins
// with; whatever the texts, the order must be that of a plain stable sort of
// the whole texts as unsigned bytes. Texts here share long beginnings, differ
// only after the keys, hold NUL and bytes over 0x7F, and repeat.
TEST_F(CatalogueTest, SortGivesThePlainByteOrderWhateverTheTexts) {
    std::mt19937 random(20);
    const std::string pieces[] = {"a", "b", std::string(1, '\0'), "\xff", "\xe3\x83\xa1", "/"};
    std::string file;
    std::vector<std::string> memos;  // as shown, top first
    for (int i = 0; i < 400; ++i) {
        std::string memo = "/home/exam/Tarvix2/gazou/";
        const int count = static_cast<int>(random() % 30);
        for (int k = 0; k < count; ++k) memo += pieces[random() % std::size(pieces)];
        file += line(std::to_string(i), "", "", memo, "p");
        memos.insert(memos.begin(), memo);
    }
    write(file);
    Catalogue cat(path_);
    cat.loadCatalogue();
    std::vector<std::string> shown = memos;
    for (const bool descending : {true, false}) {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        std::vector<std::string> ids = column(cat.allList(), 0);
        std::vector<std::size_t> order(shown.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return descending ? shown[b] < shown[a] : shown[a] < shown[b];
        });
        std::vector<std::string> expectedIds;
        std::vector<std::string> expectedMemos;
        for (const std::size_t i : order) {
            expectedIds.push_back(ids[i]);
            expectedMemos.push_back(shown[i]);
        }
        cat.sortAllList(3);
        EXPECT_EQ(column(cat.allList(), 3), expectedMemos);
        EXPECT_EQ(column(cat.allList(), 0), expectedIds);  // equal memos keep their order
        shown = expectedMemos;
    }
}

// A sort is written in the background; a new row right after it cannot be
// appended while that write is in hand (its rename would drop the line) and
// is written whole after it, so the file ends with the sorted rows and the
// row, in this order.
TEST_F(CatalogueTest, ASortReachesTheFileAndAChangeAfterItIsWrittenAfterIt) {
    write(threeLines());
    Catalogue cat(path_);
    cat.loadCatalogue();
    cat.sortAllList(2);  // 時間 descending: 1m00s, 07s, 05s from the top
    const std::string sorted =
        line("90000001", "2021-01-01 10:00", " 05s", "ref memo",
             recording("9000000120210101100000.wmv")) +
        line("00000005", "2021-03-01 10:00", " 07s", "second",
             recording("0000000520210301100000.wmv")) +
        line("00000005", "2021-02-01 10:00", "1m00s", "", recording("0000000520210201100000.wmv"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (read() != sorted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(read(), sorted);

    cat.sortAllList(1);  // and at once a new recording
    ASSERT_TRUE(cat.addRecordingRow(recording("0000000520210401100000.wmv"), ""));
    cat.waitForWrites();
    EXPECT_EQ(read(), line("90000001", "2021-01-01 10:00", " 05s", "ref memo",
                           recording("9000000120210101100000.wmv")) +
                          line("00000005", "2021-02-01 10:00", "1m00s", "",
                               recording("0000000520210201100000.wmv")) +
                          line("00000005", "2021-03-01 10:00", " 07s", "second",
                               recording("0000000520210301100000.wmv")) +
                          line("00000005", "2021-04-01 10:00", "0", "",
                               recording("0000000520210401100000.wmv")));
}

// A sort found on a copy of the rows (on a worker) takes the list's place only
// if the list did not change meanwhile: each change made while the sort ran
// keeps the list as it is, and the same sort over the changed list then
// shows every row, the change included, in the click's order.
TEST_F(CatalogueTest, ASortOfACopyIsRefusedWhenTheListChangedMeanwhile) {
    const std::string added = recording("0000000520210401100000.wmv");
    struct Case {
        const char* what;
        std::function<void(Catalogue&)> change;
        std::vector<std::string> shownAfterChange;  // dates, top first
        std::vector<std::string> sortedAfterChange;
    };
    const std::vector<Case> cases = {
        {"no change",
         [](Catalogue&) {},
         {"2021-03-01 10:00", "2021-02-01 10:00", "2021-01-01 10:00"},
         {"2021-03-01 10:00", "2021-02-01 10:00", "2021-01-01 10:00"}},
        {"a new recording",
         [&](Catalogue& c) { ASSERT_TRUE(c.addRecordingRow(added, "")); },
         {"2021-04-01 10:00", "2021-03-01 10:00", "2021-02-01 10:00", "2021-01-01 10:00"},
         {"2021-04-01 10:00", "2021-03-01 10:00", "2021-02-01 10:00", "2021-01-01 10:00"}},
        {"a memo",
         [](Catalogue& c) { ASSERT_TRUE(c.setAllListCell(2, 1, "2021-09-01 10:00")); },
         {"2021-03-01 10:00", "2021-02-01 10:00", "2021-09-01 10:00"},
         {"2021-09-01 10:00", "2021-03-01 10:00", "2021-02-01 10:00"}},
        {"a delete",
         [&](Catalogue& c) { c.removeRecordingRows(recording("0000000520210301100000.wmv")); },
         {"2021-02-01 10:00", "2021-01-01 10:00"},
         {"2021-02-01 10:00", "2021-01-01 10:00"}},
        {"a load",
         [](Catalogue& c) { c.loadCatalogue(); },
         {"2021-03-01 10:00", "2021-02-01 10:00", "2021-01-01 10:00"},
         {"2021-03-01 10:00", "2021-02-01 10:00", "2021-01-01 10:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(threeLines());
        Catalogue cat(path_);
        cat.loadCatalogue();
        cat.sortAllList(1);  // dates descending: 03, 02, 01 from the top
        std::optional<Catalogue::SortJob> job = cat.startSort(1);  // the click: ascending
        ASSERT_TRUE(job);
        EXPECT_FALSE(job->descending);
        c.change(cat);
        Catalogue::sortRows(*job);
        const bool unchanged = std::string(c.what) == "no change";
        const bool taken = cat.finishSort(std::move(*job));
        EXPECT_EQ(taken, unchanged);
        if (unchanged) {
            EXPECT_EQ(column(cat.allList(), 1),
                      (std::vector<std::string>{"2021-01-01 10:00", "2021-02-01 10:00",
                                                "2021-03-01 10:00"}));
            continue;
        }
        EXPECT_EQ(column(cat.allList(), 1), c.shownAfterChange);
        // Again over the list as it is now, with the click's direction.
        Catalogue::SortJob again = cat.sortJob(1, false);
        Catalogue::sortRows(again);
        ASSERT_TRUE(cat.finishSort(std::move(again)));
        std::vector<std::string> ascending = c.sortedAfterChange;
        std::reverse(ascending.begin(), ascending.end());
        EXPECT_EQ(column(cat.allList(), 1), ascending);
        // The file follows the sorted list (its order write runs on its own).
        Catalogue reread(path_);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            reread.loadCatalogue();
        } while (column(reread.allList(), 1) != ascending &&
                 std::chrono::steady_clock::now() < deadline);
        EXPECT_EQ(column(reread.allList(), 1), ascending);
    }
}

// The reference list shows the file's texts without copies of its own: they
// must stay whole whatever the all list does after the fill, for rows read
// into the shared buffer and for those kept whole (a 70,000-byte memo).
TEST_F(CatalogueTest, TheReferenceListKeepsItsTextsWhateverTheAllListDoesAfter) {
    const std::string longMemo = "9" + std::string(70'000, 'm');
    const std::string longPath = recording("9000000220210102100000.wmv");
    write(threeLines() + line("90000002", "2021-01-02 10:00", " 09s", longMemo, longPath));
    Catalogue cat(path_);
    ASSERT_EQ(cat.loadCatalogue(), 4);
    const ReferenceList& references = cat.referenceList();
    ASSERT_EQ(references.rowCount(), 2);
    cat.sortAllList(3);
    cat.allList().replaceAll({});  // the list's buffer and whole rows let go
    std::vector<std::string> churn;
    for (int i = 0; i < 1000; ++i) churn.emplace_back(70'000 + i, 'x');
    EXPECT_EQ(references.cell(0, 0), longMemo);
    EXPECT_EQ(references.cell(0, 1), longPath);
    EXPECT_EQ(references.cell(1, 0), "ref memo");
    EXPECT_EQ(references.cell(1, 1), recording("9000000120210101100000.wmv"));

    cat.referenceList().setMemo(1, "edited");
    cat.referenceList().append({"added", "/r/9000000320210103100000.wmv"});
    cat.referenceList().removePath(longPath);
    ASSERT_EQ(references.rowCount(), 2);
    EXPECT_EQ(references.cell(0, 0), "edited");
    EXPECT_EQ(references.cell(0, 1), recording("9000000120210101100000.wmv"));
    EXPECT_EQ(references.cell(1, 0), "added");
    EXPECT_EQ(references.findPath("9000000320210103100000.wmv"), 1);
}

// Lines the program never writes: what each becomes, and what a save then
// writes back. Nothing a user had is lost.
TEST_F(CatalogueTest, HostileLinesNeverCrashAndTheirTextSurvivesASave) {
    const std::string good = line("00000001", "2021-01-01 10:00", "0", "m", "/r/a.wmv");
    const CatalogueRow goodRow{"00000001", "2021-01-01 10:00", "0", "m", "/r/a.wmv"};
    const std::string longMemo(3000, 'L');
    const std::string hugeField(70000, 'H');
    const std::vector<LoadSaveCase> cases = {
        {"fewer than four separators: a row, missing fields empty",
         "a<tvx>b\r\n",
         1,
         {{"a", "b", "", "", ""}},
         "a<tvx>b<tvx><tvx><tvx>\r\n"},
        {"no separator: kept verbatim, written first",
         good + "just text\r\n",
         2,
         {goodRow},
         "just text\r\n" + good},
        {"last line without a newline",
         "1<tvx>2<tvx>3<tvx>4<tvx>5",
         1,
         {{"1", "2", "3", "4", "5"}},
         "1<tvx>2<tvx>3<tvx>4<tvx>5\r\n"},
        {"a line far over 499 bytes stays one row",
         "1<tvx>2<tvx>3<tvx>" + longMemo + "<tvx>5\r\n",
         1,
         {{"1", "2", "3", longMemo, "5"}},
         "1<tvx>2<tvx>3<tvx>" + longMemo + "<tvx>5\r\n"},
        {"more separators stay in the path",
         "1<tvx>2<tvx>3<tvx>4<tvx>/a<tvx>b.wmv\r\n",
         1,
         {{"1", "2", "3", "4", "/a<tvx>b.wmv"}},
         "1<tvx>2<tvx>3<tvx>4<tvx>/a<tvx>b.wmv\r\n"},
        {"invalid UTF-8 and NUL are kept",
         "\xc3<tvx>\xff\xfe<tvx>\0x<tvx>a\tb<tvx>p\r\n"s,
         1,
         {{"\xc3", "\xff\xfe", "\0x"s, "a\tb", "p"}},
         "\xc3<tvx>\xff\xfe<tvx>\0x<tvx>a\tb<tvx>p\r\n"s},
        {"LF line ends are read, CR LF written",
         "1<tvx>2<tvx>3<tvx>4<tvx>5\n6<tvx><tvx><tvx><tvx>\n",
         2,
         {{"6", "", "", "", ""}, {"1", "2", "3", "4", "5"}},
         "1<tvx>2<tvx>3<tvx>4<tvx>5\r\n6<tvx><tvx><tvx><tvx>\r\n"},
        {"empty lines count but hold nothing", "\r\n\n" + good + "\r\n", 4, {goodRow}, good},
        {"a separator cut in half is no separator", "1<tv\r\n", 1, {}, "1<tv\r\n"},
        {"fields over 65,535 bytes, between ordinary rows",
         good + "1<tvx>2<tvx>3<tvx>" + hugeField + "<tvx>" + hugeField + "\r\n" + good,
         3,
         {goodRow, {"1", "2", "3", hugeField, hugeField}, goodRow},
         good + "1<tvx>2<tvx>3<tvx>" + hugeField + "<tvx>" + hugeField + "\r\n" + good},
    };
    expectLoadAndSave(cases);
}

// Lists from Windows, Unix and the old systems (CR alone), and lists mixing
// them: the same rows whatever ends the lines, written back with CR LF. A CR
// is never part of a field (the program stores none), so a lone CR ends a line.
TEST_F(CatalogueTest, EveryLineEndReadsTheSameRows) {
    const std::vector<CatalogueRow> fourRows = {
        {"00000001", "2021-01-01 10:00", " 05s", "one", "/r/0000000120210101100000.wmv"},
        {"00000002", "2021-01-02 10:00", "1m00s", "", "/r/0000000220210102100000.wmv"},
        {"00000003", "2021-01-03 10:00", "0", "three", "/r/0000000320210103100000.wmv"},
        {"00000004", "2021-01-04 10:00", " 07s", "four", "/r/0000000420210104100000.wmv"},
    };
    auto fileOf = [&](const std::vector<std::string>& ends, bool lastEnded) {
        std::string out;
        for (std::size_t i = 0; i < fourRows.size(); ++i) {
            std::string l = catalogueLine(fourRows[i]);
            l.resize(l.size() - 2);  // without its CR LF
            const bool last = i + 1 == fourRows.size();
            out += l + (last && !lastEnded ? "" : ends[i % ends.size()]);
        }
        return out;
    };
    const std::string crLf = fileOf({"\r\n"}, true);
    const std::vector<CatalogueRow> topFirst(fourRows.rbegin(), fourRows.rend());
    const std::vector<LoadSaveCase> cases = {
        {"CR LF", crLf, 4, topFirst, crLf},
        {"LF", fileOf({"\n"}, true), 4, topFirst, crLf},
        {"CR alone", fileOf({"\r"}, true), 4, topFirst, crLf},
        {"CR alone, last line without an end", fileOf({"\r"}, false), 4, topFirst, crLf},
        {"mixed", fileOf({"\r", "\n", "\r\n"}, true), 4, topFirst, crLf},
        {"LF then CR: two line ends around an empty line", fileOf({"\n\r"}, true), 8, topFirst,
         crLf},
        {"CR before CR LF: an empty line between",
         "1<tvx>2<tvx>3<tvx>4<tvx>5\r\r\n",
         2,
         {{"1", "2", "3", "4", "5"}},
         "1<tvx>2<tvx>3<tvx>4<tvx>5\r\n"},
        {"a lone CR in a memo splits the line, both parts survive",
         "1<tvx>2<tvx>3<tvx>a\rb<tvx>p\r\n",
         2,
         {{"b", "p", "", "", ""}, {"1", "2", "3", "a", ""}},
         "1<tvx>2<tvx>3<tvx>a<tvx>\r\nb<tvx>p<tvx><tvx><tvx>\r\n"},
        {"a text line between CR-only rows is kept",
         "1<tvx>2<tvx>3<tvx>4<tvx>5\rnotes\r6<tvx>7<tvx>8<tvx>9<tvx>0",
         3,
         {{"6", "7", "8", "9", "0"}, {"1", "2", "3", "4", "5"}},
         "notes\r\n1<tvx>2<tvx>3<tvx>4<tvx>5\r\n6<tvx>7<tvx>8<tvx>9<tvx>0\r\n"},
    };
    expectLoadAndSave(cases);
}

TEST(CatalogueColumns, HeadingsAndAlignment) {
    AllList all;
    EXPECT_EQ(all.heading(1), "撮影日時");
    EXPECT_TRUE(all.rightAligned(2));
    EXPECT_FALSE(all.rightAligned(3));
}

TEST(CatalogueColumns, PathsAndTheIdListsDateAreCutAtTheirStart) {
    // A path keeps its file name in view; a memo keeps the patient ID it
    // begins with. In the ID list (one patient) the time of day tells rows
    // apart, so its date keeps its end; the whole list's date has shorter
    // forms instead.
    AllList all;
    IdList ids;
    ReferenceList references;
    struct Case {
        const TableList* list;
        const char* what;
        int column;
        bool atStart;
    };
    const Case cases[] = {
        {&all, "ID", 0, false},
        {&all, "date", 1, false},
        {&all, "length", 2, false},
        {&all, "memo", 3, false},
        {&all, "path", 4, true},
        {&ids, "ID list date", 0, true},
        {&ids, "ID list path", 1, true},
        {&references, "reference memo", 0, false},
        {&references, "reference path", 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.list->cutAtStart(c.column), c.atStart) << c.what;
    }
}

TEST(CatalogueColumns, TheWholeListsDateHasShorterFormsThatKeepTheMinutes) {
    AllList all;
    using Forms = std::vector<std::string>;
    EXPECT_EQ(all.shorterForms(1, "2021-04-02 10:23"), (Forms{"21-04-02 10:23", "04-02 10:23"}));
    // Only the date column, and only a start time of the catalogue's shape.
    EXPECT_EQ(all.shorterForms(3, "2021-04-02 10:23"), Forms{});
    for (const char* odd : {"", "2021-04-02", "2021-04-02 10:23:45", "2021/04/02 10:23",
                            "2021-04-02T10:23", "20x1-04-02 10:23", "\xe5\xb9\xb4-04-02 10:23"}) {
        EXPECT_EQ(takenAtShorterForms(odd), Forms{}) << odd;
    }
    IdList ids;
    EXPECT_EQ(ids.shorterForms(0, "2021-04-02 10:23"), Forms{});
}

// A load the load stop ends (a termination signal at start), whether while
// the file is read or while its rows are made: empty lists, and nothing
// written over the rows it never saw, neither by a change nor by a save.
TEST_F(CatalogueTest, AStoppedLoadLeavesTheFileAsItWas) {
    std::string file;
    for (int i = 0; i < 40'000; ++i) {
        file += line("00000005", "2021-01-01 10:00", " 05s", "memo " + std::to_string(i),
                     recording("0000000520210101100000.wmv")) +
                "\r";  // lone CRs among CR LF: an empty line after each row
    }
    write(file);
    int asked = 0;
    for (const int stopAt : {1, 2, 3, 4, 1'000}) {
        SCOPED_TRACE("stop at the question " + std::to_string(stopAt));
        asked = 0;
        Catalogue cat(path_);
        cat.setLoadStop([&] { return ++asked >= stopAt; });
        const int result = cat.loadCatalogue();
        if (stopAt == 1'000) {
            EXPECT_EQ(result, 80'000);
            EXPECT_EQ(cat.allList().rowCount(), 40'000);
            // Asked in the read and every few thousand lines of the rows.
            EXPECT_GE(asked, 4);
            continue;
        }
        EXPECT_EQ(result, kCatalogueLoadStopped);
        EXPECT_EQ(asked, stopAt);
        EXPECT_EQ(cat.allList().rowCount(), 0);
        EXPECT_EQ(cat.referenceList().rowCount(), 0);
        ASSERT_TRUE(cat.addRecordingRow(recording("0000000120210101100000.wmv"), ""));
        cat.waitForWrites();
        EXPECT_FALSE(cat.saveCatalogue());
        EXPECT_EQ(read(), file);
    }
}
