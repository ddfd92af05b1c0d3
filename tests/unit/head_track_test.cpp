// The head track beside a recording: its text (written in '.' decimals
// whatever the locale, read back past a line cut by a crash and hostile
// lines), its writer (synced rows reach the file while recording, never
// written over a file), the head of the moment a picture was taken, and the
// track following the recording through a trim, a backup copy and the
// scans that must never take it for a recording.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <thread>

#include "backup/backup_copy.h"
#include "catalogue/catalogue_rebuild.h"
#include "catalogue/head_track.h"
#include "catalogue/recording_scan.h"
#include "democam_process.h"
#include "eventually.h"
#include "sensors/head_orientation.h"
#include "test_folder.h"
#include "video/camera_reader.h"
#include "video/head_track_writer.h"
#include "video/recording_rewrite.h"
#include "video/wmv_writer.h"

namespace fs = std::filesystem;
using namespace tarvix;
using namespace tarvix::testing;

namespace {

// Gives an empty string for a file that cannot be opened, so comparing it with a numbered track,
// which has at least its header, fails plainly when the track was not written.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces what the file held. The stream is a temporary that closes at the end of the statement,
// so the bytes can be read back from the next line on.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// -1 stands for no readable track, kept apart from 0, which is a track with a header and no whole
// row.
long rowsIn(const std::string& recording) {
    const auto rows = readHeadTrack(recording);
    return rows ? long(rows->size()) : -1;
}

// A track whose row n shows x = n / 1000, so a cut shows which frames it kept.
std::string numberedTrack(long rows) {
    // Row 25, for example, is written with the time 0.833 and x 0.025000. Thousandths fit the six
    // decimals of a row, so x comes back from the text as the same number.
    std::string text = std::string(kHeadTrackHeader) + "\n";
    for (long n = 0; n < rows; ++n)
        text += headTrackLine({n, double(n) / 30, "board", "supine", 1, float(n) / 1000, 0, 0});
    return text;
}

// Writes a real video, since a trim has to read its frames. Each frame is one even grey, 40 + i,
// which stays within a byte for the 72 frames used here (up to 111). A failed ASSERT leaves only
// this helper; the calling test goes on and fails at its own checks.
void writeRecording(const std::string& path, int frames) {
    WmvWriter writer;
    ASSERT_TRUE(writer.open(path, {160, 120}));
    for (int i = 0; i < frames; ++i)
        ASSERT_TRUE(writer.write(cv::Mat(120, 160, CV_8UC3, cv::Scalar::all(40 + i))));
    ASSERT_EQ(writer.close(), WmvEnding::Complete);
}

}  // namespace

TEST(HeadTrackText, NamesTheTrackBesideTheRecording) {
    EXPECT_EQ(headTrackPath("/d/0000004220210301090503.wmv"), "/d/0000004220210301090503.head.csv");
    // Only the last extension is replaced, so a dot inside the name stays.
    EXPECT_EQ(headTrackPath("/d/take.two.avi"), "/d/take.two.head.csv");
    // The dot of a folder's name is not an extension: nothing is cut off and the ending is simply
    // added.
    EXPECT_EQ(headTrackPath("/d.x/plain"), "/d.x/plain.head.csv");
    // A path without a file name has no track, told by an empty string.
    EXPECT_EQ(headTrackPath("/d/"), "");
    EXPECT_TRUE(isHeadTrackName("0000004220210301090503.head.csv"));
    EXPECT_FALSE(isHeadTrackName("0000004220210301090503.wmv"));
}

TEST(HeadTrackText, RowsAreWrittenInPointDecimalsWhateverTheLocaleAndReadBack) {
    // A locale with a decimal comma, where the machine has one (the window's
    // locale may be German or French).
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // The first locale the machine knows wins. An unknown one makes setlocale return null and
    // change nothing, so on a machine with none of them the line is written under the locale
    // already set and the expectation still holds.
    for (const char* comma : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"})
        if (std::setlocale(LC_ALL, comma)) break;
    // The values try the format: 0.4 has to be padded to three decimals, and -0.000001 is the
    // smallest step six decimals can show, which must not turn into exponent form or zero.
    const HeadTrackRow row{12, 0.4, "phone", "seated", 0.707107f, -0.5f, 0.25f, -0.000001f};
    const std::string line = headTrackLine(row);
    // Restored before the first check, as the locale belongs to the whole process and would leak
    // into other tests. The earlier name had to be copied into a string because a later setlocale
    // call may overwrite the one it returned.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(line, "12,0.400,phone,seated,0.707107,-0.500000,0.250000,-0.000001\n");
    const auto rows = parseHeadTrack(std::string(kHeadTrackHeader) + "\n" + line);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ((*rows)[0].frame, 12);
    EXPECT_EQ((*rows)[0].source, "phone");
    EXPECT_EQ((*rows)[0].posture, "seated");
    EXPECT_FLOAT_EQ((*rows)[0].w, 0.707107f);
    EXPECT_FLOAT_EQ((*rows)[0].x, -0.5f);
}

TEST(HeadTrackText, KeepsOnlyWholeRowsOfAKnownShape) {
    const std::string header = std::string(kHeadTrackHeader) + "\n";
    // Serves as the row that must survive next to a bad one. Used twice it gives the same frame
    // number twice, which the parser accepts.
    const std::string good = "0,0.000,board,supine,1.000000,0.000000,0.000000,0.000000\n";
    struct Case {
        const char* what;
        std::string text;
        long rows;  // -1: not a track at all
    };
    // A bad row is dropped alone and the rows after it are still read; only a wrong header rejects
    // the whole text. A last row without its line end is dropped even if it looks whole, since its
    // last number could have been cut short. A decimal comma splits the time in two and makes nine
    // fields instead of eight. The binary case gives its length, 8, because the text starts with a
    // zero byte that would otherwise end it.
    const Case cases[] = {
        {"a whole track", header + good + good, 2},
        {"a last line cut by a crash", header + good + "1,0.033,board,supine,0.9", 1},
        {"a last row whole but for its end of line",
         header + good + good.substr(0, good.size() - 1), 1},
        {"Windows line ends",
         std::string(kHeadTrackHeader) + "\r\n" + "0,0.000,none,seated,1.0,0.0,0.0,0.0\r\n", 1},
        {"an unknown source", header + "0,0.000,camera,supine,1,0,0,0\n" + good, 1},
        {"an unknown posture", header + "0,0.000,board,standing,1,0,0,0\n" + good, 1},
        {"a decimal comma", header + "0,0,000,board,supine,1,0,0,0\n", 0},
        {"a field too many", header + "0,0.000,board,supine,1,0,0,0,9\n", 0},
        {"a field too few", header + "0,0.000,board,supine,1,0,0\n", 0},
        {"a negative frame", header + "-1,0.000,board,supine,1,0,0,0\n", 0},
        {"letters for a number", header + "0,0.000,board,supine,1,0,x,0\n", 0},
        {"nothing but the header", header, 0},
        {"another file's header", "frame,time\n" + good, -1},
        {"an empty file", "", -1},
        {"binary bytes", std::string("\0\xff\n\x01,,,\n", 8), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rows = parseHeadTrack(c.text);
        EXPECT_EQ(rows ? long(rows->size()) : -1, c.rows);
    }
}

TEST(HeadTrackText, ACutKeepsItsFramesNumberedAndTimedAfresh) {
    const auto rows = parseHeadTrack(numberedTrack(50));
    ASSERT_TRUE(rows);
    // The arguments are the first frame, the number of frames and the frame rate: rows 25 to 44
    // are kept and become rows 0 to 19.
    const auto cut = parseHeadTrack(cutHeadTrack(*rows, 25, 20, 30));
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->size(), 20u);
    for (std::size_t i = 0; i < cut->size(); ++i) {
        EXPECT_EQ((*cut)[i].frame, long(i));
        // The time follows the new number, not the old row. The tolerance is half of the last
        // decimal written: row 1 is stored as 0.033 for 0.03333.
        EXPECT_NEAR((*cut)[i].timeS, double(i) / 30, 0.0005);
        EXPECT_FLOAT_EQ((*cut)[i].x, float(25 + i) / 1000);
    }
    // Past the track's end: only the rows it has.
    EXPECT_EQ(parseHeadTrack(cutHeadTrack(*rows, 40, 30, 30))->size(), 10u);
}

TEST(HeadOrientationHistory, GivesTheHeadOfTheMomentAPictureWasTaken) {
    using Clock = std::chrono::steady_clock;
    HeadOrientation head;
    // Before anything is written there is still an answer, marked with the source None.
    EXPECT_EQ(head.headAt(Clock::now()).source, HeadSource::None);
    const auto beforeAll = Clock::now();
    head.writeHead({0.5f, 0.5f, 0.5f, 0.5f});
    const auto afterPreset = Clock::now();
    while (Clock::now() == afterPreset) std::this_thread::yield();
    head.combineSample(1, 0, 0, 0, HeadSource::Board);

    // This moment lies after the preset was written and before the board's sample, because the
    // loop above waits until the clock has moved on. Without that wait both could carry the same
    // time and the answer would be open.
    const HeadSample preset = head.headAt(afterPreset);
    EXPECT_EQ(preset.source, HeadSource::Preset);
    EXPECT_FLOAT_EQ(preset.head.x, 0.5f);
    const HeadSample board = head.headAt(Clock::now());
    EXPECT_EQ(board.source, HeadSource::Board);
    EXPECT_FLOAT_EQ(board.head.x, head.readHead().x);
    // Older than anything kept: the oldest there is.
    EXPECT_EQ(head.headAt(beforeAll - std::chrono::seconds(1)).source, HeadSource::Preset);
    // Far more samples than are kept: the newest still answer.
    for (int i = 0; i < 2000; ++i) head.combineSample(1, 0, 0, 0, HeadSource::Phone);
    EXPECT_EQ(head.headAt(Clock::now()).source, HeadSource::Phone);
    // The preset and the board's sample have been pushed out by now, so a moment older than all
    // that is kept gets the oldest one left, a phone sample.
    EXPECT_EQ(head.headAt(afterPreset).source, HeadSource::Phone);
}

TEST(HeadTrackWriterTest, SyncedRowsReachTheFileWhileRecordingAndAllAtTheClose) {
    TestFolder folder("tarvix_head_track_", false);
    const std::string recording = (folder.path() / "0000004220210301090503.wmv").string();
    HeadTrackWriter writer;
    ASSERT_TRUE(writer.open(recording, 30));
    HeadSample sample;
    sample.source = HeadSource::Board;
    // The five rows beyond a full sync are the ones that only the close has to bring to the file.
    for (long i = 0; i < HeadTrackWriter::kSyncEvery + 5; ++i) {
        sample.head = {1, float(i) / 1000, 0, 0};
        writer.append(sample, 2);
    }
    // The first thirty are on the disk before the recording ends.
    EXPECT_TRUE(eventually([&] { return rowsIn(recording) >= HeadTrackWriter::kSyncEvery; }));
    EXPECT_TRUE(writer.close());
    const auto rows = readHeadTrack(recording);
    ASSERT_TRUE(rows);
    ASSERT_EQ(long(rows->size()), HeadTrackWriter::kSyncEvery + 5);
    // A sample carries no frame number: the writer counts the appended rows from 0 and takes the
    // time from that count and the rate given to open.
    EXPECT_EQ(rows->back().frame, HeadTrackWriter::kSyncEvery + 4);
    EXPECT_NEAR(rows->back().timeS, double(HeadTrackWriter::kSyncEvery + 4) / 30, 0.0005);
    EXPECT_FLOAT_EQ(rows->back().x, float(HeadTrackWriter::kSyncEvery + 4) / 1000);
    EXPECT_EQ(rows->back().source, "board");
    EXPECT_EQ(rows->back().posture, "seated");

    // Never over a file already there.
    HeadTrackWriter second;
    // The first writer is already closed, so it is the existing file itself that makes the open
    // fail. The row count below shows that the attempt did not empty it.
    EXPECT_FALSE(second.open(recording, 30));
    EXPECT_EQ(rowsIn(recording), HeadTrackWriter::kSyncEvery + 5);
}

TEST(HeadTrackFollows, ATrimCutsItToTheSameFramesAndARecordingWithoutOneStillTrims) {
    TestFolder folder("tarvix_head_track_", false);
    const std::string source = (folder.path() / "0000004220210301090503.wmv").string();
    const std::string trimmed = (folder.path() / "0000004220210301090504.wmv").string();
    writeRecording(source, 72);
    writeBytes(headTrackPath(source), numberedTrack(72));

    RecordingRewriter rewriter;
    // Frames 25 to 44 are asked for, so the new track must run from x 0.025 to 0.044.
    ASSERT_TRUE(rewriter.start({source, trimmed, 25, 20, std::nullopt}));
    ASSERT_TRUE(rewriter.waitFinished(60000));
    ASSERT_EQ(rewriter.end(), RewriteEnd::Complete) << rewriter.failure();
    const auto rows = readHeadTrack(trimmed);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 20u);
    EXPECT_FLOAT_EQ(rows->front().x, 0.025f);
    EXPECT_FLOAT_EQ(rows->back().x, 0.044f);
    EXPECT_EQ(rowsIn(source), 72);  // the source's is untouched

    // A changed ID copies every frame, and so every row.
    const std::string changed = (folder.path() / "0000007720210301090503.wmv").string();
    // No frame count means up to the end. With the start at 0 the numbers and times stay as they
    // were, so the copied track can be compared byte for byte.
    ASSERT_TRUE(rewriter.start({source, changed, 0, std::nullopt, std::string("ID:00000077")}));
    ASSERT_TRUE(rewriter.waitFinished(60000));
    ASSERT_EQ(rewriter.end(), RewriteEnd::Complete) << rewriter.failure();
    EXPECT_EQ(bytesOf(headTrackPath(changed)), numberedTrack(72));

    fs::remove(headTrackPath(source));
    fs::remove(trimmed);
    // The track left by the first trim must go too, or the last check would find it and fail
    // although the new trim wrote none.
    fs::remove(headTrackPath(trimmed));
    ASSERT_TRUE(rewriter.start({source, trimmed, 25, 20, std::nullopt}));
    ASSERT_TRUE(rewriter.waitFinished(60000));
    EXPECT_EQ(rewriter.end(), RewriteEnd::Complete) << rewriter.failure();
    EXPECT_FALSE(fs::exists(headTrackPath(trimmed)));
}

TEST(HeadTrackFollows, ABackupCopiesItWithoutCountingItAsARecording) {
    TestFolder folder("tarvix_head_track_", false);
    const fs::path from = folder.path() / "gazou";
    const fs::path to = folder.path() / "drive";
    fs::create_directories(from);
    fs::create_directories(to);
    const std::string withTrack = (from / "0000004220210301090503.wmv").string();
    const std::string without = (from / "0000004320210301090503.wmv").string();
    writeBytes(withTrack, "recording one");
    writeBytes(headTrackPath(withTrack), numberedTrack(3));
    writeBytes(without, "recording two");

    CopyBatch batch(to.string(), [] { return false; });
    EXPECT_EQ(batch.add(withTrack).outcome, CopyOutcome::Waiting);
    EXPECT_EQ(batch.add(without).outcome, CopyOutcome::Waiting);
    const auto finished = batch.finish();
    // Two results for three copied files: the track travels with its recording and is not
    // reported. They come in the order the recordings were added.
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[0].source, withTrack);
    EXPECT_EQ(finished[1].source, without);
    EXPECT_EQ(bytesOf((to / "0000004220210301090503.head.csv").string()), numberedTrack(3));
    EXPECT_FALSE(fs::exists(to / "0000004320210301090503.head.csv"));
    // Two recordings and one track; a leftover helper file in the target would show up here.
    EXPECT_EQ(std::distance(fs::directory_iterator(to), fs::directory_iterator()), 3);

    // A recording backed up before it had a track gets it the next time.
    writeBytes(headTrackPath(without), numberedTrack(2));
    // The outcome speaks of the recording alone, which is not copied again, while its new track
    // still is.
    EXPECT_EQ(copyIntoFolder(without, to.string(), [] { return false; }).outcome,
              CopyOutcome::AlreadyThere);
    EXPECT_EQ(bytesOf((to / "0000004320210301090503.head.csv").string()), numberedTrack(2));
}

TEST(HeadTrackFollows, TheScansNeverTakeItForARecording) {
    TestFolder folder("tarvix_head_track_", false);
    const std::string recording = (folder.path() / "0000004220210301090503.wmv").string();
    writeBytes(recording, "recording");
    writeBytes(headTrackPath(recording), numberedTrack(3));
    EXPECT_EQ(findRecordingFiles(folder.path().string()), std::vector<std::string>{recording});
    // A track left without its recording must not make the folder look as if it held one.
    fs::remove(recording);
    EXPECT_TRUE(findRecordingFiles(folder.path().string()).empty());
    EXPECT_FALSE(hasRecordings(folder.path().string()));
}

TEST(PictureCaptureTime, APictureThatWaitedInTheSocketKeepsTheTimeItArrived) {
    using Clock = std::chrono::steady_clock;
    DemoCamera camera;
    ASSERT_GT(camera.port(), 0);
    CameraReader reader;
    ASSERT_TRUE(reader.open("9", camera.url()));
    cv::Mat frame;
    ASSERT_TRUE(reader.read(frame));
    const auto firstRead = Clock::now();
    // A recording worker held up by a loaded machine: the camera's next
    // pictures wait in the socket meanwhile (it serves 30 a second).
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    ASSERT_TRUE(reader.read(frame));
    const auto secondRead = Clock::now();
    // The first picture had arrived a little before its read returned, hence the leeway downwards.
    // A time taken at the second read would be at least 1200 ms after firstRead and so miss the
    // 900 ms limit below.
    EXPECT_GE(reader.capturedAt(), firstRead - std::chrono::milliseconds(100));
    // Its time is the arrival, not the read a second later.
    EXPECT_LT(reader.capturedAt(), firstRead + std::chrono::milliseconds(900));
    EXPECT_LE(reader.capturedAt(), secondRead);
}
