/*
 * Checks the path from a recording to its stored and exported trace. A recording's identity is the
 * key under which TraceCache keeps a trace as text, and a file that differs from what was written
 * must read as absent. EyeAnalysisWorker runs the tracking in the background, one recording at a
 * time: start, wait until finished, then take the result once. It shares the cache's folder with
 * later runs, so a second start on the same file is answered without tracking. The last test fixes
 * the exported CSV text byte for byte.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../helpers/eye_recording.h"
#include "eye/eye_analysis_worker.h"
#include "eye/trace_csv.h"
#include "test_folder.h"

using namespace tarvix;
using tarvix::testing::TestFolder;
namespace fs = std::filesystem;

namespace {

// Five frames with the third one lost, its sample left at the defaults. The centre moves with the
// frame, so mixed-up rows or columns show: frame 4 lies at (104.25, 196.5). The damaged-file table
// and the CSV test quote these numbers as text, so a change here must be carried over to both.
EyeTrace smallTrace() {
    EyeTrace t;
    t.fps = 29.97;
    t.irisDiameterPx = 131.25;
    for (int i = 0; i < 5; ++i) {
        PupilSample s;
        s.found = i != 2;
        if (s.found) {
            s.centre = {100.25 + i, 200.5 - i};
            s.radius = 28.5;
            s.confidence = 0.875;
        }
        t.samples.push_back(s);
    }
    return t;
}

// Binary, so that line ends arrive unchanged; the damaged files are cut and patched by exact
// bytes.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the text
// can be read back by the next line.
void writeAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Waits for the worker's result (the worker's own wait is bounded).
std::optional<EyeAnalysisWorker::Result> resultOf(EyeAnalysisWorker& worker) {
    // Empty either when the run is not over within 30 seconds or when it left no result.
    if (!worker.waitFinished(30000)) return std::nullopt;
    return worker.takeResult();
}

}  // namespace

TEST(TraceCache, KeepsATraceForTheSameFileStateOnly) {
    TestFolder folder("eye_cache_", false);
    const std::string recording = (folder.path() / "a.wmv").string();
    writeAll(recording, "twelve bytes");
    // Neither of the two folder levels exists yet; store() has to make them.
    const TraceCache cache((folder.path() / "cache" / "eye").string());
    const auto id = identifyRecording(recording);
    ASSERT_TRUE(id);
    EXPECT_FALSE(cache.load(*id));
    ASSERT_TRUE(cache.store(*id, smallTrace()));
    const auto back = cache.load(*id);
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->fps, 29.97);
    EXPECT_DOUBLE_EQ(back->irisDiameterPx, 131.25);
    ASSERT_EQ(back->samples.size(), 5u);
    EXPECT_FALSE(back->samples[2].found);
    EXPECT_EQ(back->samples[4].centre, cv::Point2d(104.25, 196.5));
    EXPECT_DOUBLE_EQ(back->samples[4].confidence, 0.875);

    // Same file state under another path: the path alone must keep the two recordings apart.
    RecordingIdentity other = *id;
    other.path = (folder.path() / "b.wmv").string();
    EXPECT_FALSE(cache.load(other));
    EXPECT_NE(cache.fileFor(other.path), cache.fileFor(id->path));
    // A cut or a rewrite changes the file: analysed again.
    writeAll(recording, "thirteen byte");
    // The new text has 13 bytes against 12, so the size differs even if both writes carry the same
    // time stamp.
    EXPECT_FALSE(cache.load(*identifyRecording(recording)));
    EXPECT_FALSE(identifyRecording((folder.path() / "missing.wmv").string()));
    EXPECT_EQ(TraceCache("").fileFor(recording), "");
    EXPECT_FALSE(TraceCache("").store(*id, smallTrace()));
}

TEST(TraceCache, ADamagedCacheFileReadsAsAbsent) {
    TestFolder folder("eye_cache_bad_", false);
    const std::string recording = (folder.path() / "a.wmv").string();
    writeAll(recording, "x");
    const TraceCache cache(folder.path().string());
    const auto id = identifyRecording(recording);
    // Torsion on the last frame only, so the file holds rows with and without it, and the damage
    // below can aim at its one pair of numbers.
    EyeTrace rolled = smallTrace();
    rolled.samples[4].torsion = {true, -2.25, 0.8};
    rolled.torsionReference = 3;
    ASSERT_TRUE(cache.store(*id, rolled));
    const std::string file = cache.fileFor(recording);
    const std::string good = readAll(file);
    const auto back = cache.load(*id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->torsionReference, 3);
    EXPECT_TRUE(back->samples[4].torsion.measured);
    EXPECT_DOUBLE_EQ(back->samples[4].torsion.degrees, -2.25);
    EXPECT_DOUBLE_EQ(back->samples[4].torsion.confidence, 0.8);
    EXPECT_FALSE(back->samples[3].torsion.measured);

    // Patches the first match in a fresh copy of the good file, so damage never adds up from case
    // to case. The check on the match matters: were the cache's layout to change, a pattern that
    // no longer occurs would otherwise damage nothing.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // Rebuilds the first layout from the current one: the old format number, then the iris line,
    // the torsion reference line and the torsion columns taken out. The erased lengths, 13, 20 and
    // 15, are those of the searched texts and must follow them.
    std::string formatOne = replaced("trace " + std::to_string(TraceCache::kFormat), "trace 1");
    formatOne.erase(formatOne.find("iris 131.250\n"), 13);
    formatOne.erase(formatOne.find("torsion_reference 3\n"), 20);
    formatOne.erase(formatOne.find(" -2.2500 0.8000"), 15);
    // Several rows sit just past a limit: five frames have indices 0 to 4, so reference 5 is the
    // first one outside. Others catch a lenient number parser, which would read "1OO.25OO",
    // written with letters O, as 1, or stop at the comma in "100,2500". The absurd frame count
    // does not fit in 64 bits.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() / 2)},
        {"no end line", replaced("end\n", "")},
        {"bytes after the end", good + "-\n"},
        {"an older format", replaced("trace " + std::to_string(TraceCache::kFormat),
                                     "trace " + std::to_string(TraceCache::kFormat - 1))},
        {"a newer format", replaced("trace " + std::to_string(TraceCache::kFormat),
                                    "trace " + std::to_string(TraceCache::kFormat + 1))},
        {"no iris line", replaced("iris 131.250\n", "")},
        {"negative iris", replaced("iris 131.250", "iris -131.250")},
        {"iris not a number", replaced("iris 131.250", "iris wide")},
        // A cache written before torsion was measured: analysed again, so
        // that its torsion is measured too.
        {"the format without torsion", formatOne},
        {"no torsion reference", replaced("torsion_reference 3\n", "")},
        {"torsion reference past the frames",
         replaced("torsion_reference 3", "torsion_reference 5")},
        {"torsion reference below -1", replaced("torsion_reference 3", "torsion_reference -2")},
        {"torsion beyond a half turn", replaced("-2.2500 0.8000", "-181 0.8000")},
        {"torsion confidence above one", replaced("-2.2500 0.8000", "-2.25 1.5")},
        {"torsion without its confidence", replaced(" -2.2500 0.8000", " -2.2500")},
        {"a column too many", replaced(" -2.2500 0.8000", " -2.2500 0.8000 1")},
        {"more frames claimed", replaced("frames 5", "frames 6")},
        {"absurd frame count", replaced("frames 5", "frames 99999999999999999999")},
        {"negative frame count", replaced("frames 5", "frames -5")},
        {"zero rate", replaced("fps 29.97", "fps 0")},
        {"not a number", replaced("100.2500", "1OO.25OO")},
        {"not finite", replaced("100.2500", "nan")},
        {"missing column", replaced(" 0.8750\n", "\n")},
        {"confidence above one", replaced(" 0.8750\n", " 1.5\n")},
        {"comma decimals", replaced("100.2500", "100,2500")},
        {"CR LF", replaced("\n-\n", "\r\n-\r\n")},
    };
    for (const auto& c : cases) {
        // The recording itself stays untouched, so its identity still matches and only the cache
        // file's content can cause the refusal.
        writeAll(file, c.text);
        EXPECT_FALSE(cache.load(*id)) << c.what;
    }
}

TEST(EyeAnalysisWorker, TracksOnceThenAnswersFromTheCache) {
    TestFolder folder("eye_worker_", false);
    const std::string path = (folder.path() / "eye.wmv").string();
    ASSERT_TRUE(tarvix::testing::recordSyntheticEye(path, {}, 2).written);
    TraceCache cache((folder.path() / "cache").string());
    EyeAnalysisWorker worker(cache);

    ASSERT_TRUE(worker.start(path));
    const auto first = resultOf(worker);
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->trace);
    EXPECT_FALSE(first->fromCache);
    EXPECT_EQ(first->trace->samples.size(), 60u);
    // Progress stays readable after the run has ended and its result was taken.
    EXPECT_EQ(worker.progress().done, 60);
    EXPECT_EQ(worker.progress().total, 60);
    EXPECT_FALSE(worker.takeResult());  // taken once

    ASSERT_TRUE(worker.start(path));
    const auto second = resultOf(worker);
    ASSERT_TRUE(second && second->trace);
    EXPECT_TRUE(second->fromCache);
    EXPECT_EQ(second->trace->samples.size(), 60u);
    // Kept to 1/10000 pixel.
    EXPECT_LE(cv::norm(second->trace->samples[30].centre - first->trace->samples[30].centre), 1e-4);
    // Only the cache folder holds anything new, nothing beside the recording.
    int besideRecording = 0;
    // The listing does not descend, and the cache folder is no regular file, so the recording is
    // the one entry counted.
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        besideRecording += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(besideRecording, 1);

    // A missing recording does not stop the run from starting; the failure comes with the result,
    // as a text and no trace.
    ASSERT_TRUE(worker.start((folder.path() / "missing.wmv").string()));
    const auto missing = resultOf(worker);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->trace);
    EXPECT_FALSE(missing->failure.empty());
}

TEST(EyeAnalysisWorker, AStopEndsTheRunWithoutAResultOrACacheFile) {
    TestFolder folder("eye_worker_stop_", false);
    const std::string path = (folder.path() / "eye.wmv").string();
    // Twenty seconds make about 600 frames, long enough for the stop to arrive while tracking is
    // under way.
    ASSERT_TRUE(tarvix::testing::recordSyntheticEye(path, {}, 20).written);
    TraceCache cache((folder.path() / "cache").string());
    EyeAnalysisWorker worker(cache);
    ASSERT_TRUE(worker.start(path));
    EXPECT_FALSE(worker.start(path));  // one run at a time
    while (worker.progress().done < 10) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // At least ten frames are done by now, so this interrupts a run in progress and not one that
    // has yet to begin.
    worker.requestStop();
    ASSERT_TRUE(worker.waitFinished(5000));
    EXPECT_LT(worker.progress().done, 600);
    EXPECT_FALSE(worker.takeResult());
    // A partial trace left in the cache would be taken for the whole recording by the next run.
    EXPECT_FALSE(fs::exists(cache.fileFor(path)));
}

TEST(TraceCsv, OneRowPerFrameWithLostFramesLeftEmpty) {
    EyeTrace trace = smallTrace();
    trace.samples[4].torsion = {true, -2.25, 0.8};
    NystagmusAnalysis analysis;
    // NaN stands for a velocity that is not known and becomes an empty column; only frame 1 gets
    // numbers.
    analysis.velocity.assign(5, {std::nan(""), std::nan("")});
    analysis.velocity[1] = {30, -30};
    // Both ends belong to the quick phase: frames 3 and 4 are each marked 1 below.
    analysis.quickPhases.push_back({3, 4, {5, 0}, false});
    // The lost frame keeps its row, with number and time, so rows and frames stay in step. Times
    // are frame / fps: 4 / 29.97 gives 0.1335.
    EXPECT_EQ(traceCsv(trace, analysis),
              "frame,time_s,found,x_px,y_px,radius_px,confidence,vx_px_s,vy_px_s,quick_phase,"
              "torsion_deg,torsion_confidence,horizontal_deg,vertical_deg,vh_deg_s,vv_deg_s,"
              "vt_deg_s,head_position\r\n"
              "0,0.0000,1,100.250,200.500,28.50,0.875,,,0,,,,,,,,\r\n"
              "1,0.0334,1,101.250,199.500,28.50,0.875,30.00,-30.00,0,,,,,,,,\r\n"
              "2,0.0667,0,,,,,,,0,,,,,,,,\r\n"
              "3,0.1001,1,103.250,197.500,28.50,0.875,,,1,,,,,,,,\r\n"
              "4,0.1335,1,104.250,196.500,28.50,0.875,,,1,-2.250,0.800,,,,,,\r\n");
    // With the head track's positions, the last column names each frame's.
    const std::vector<std::string> positions = {"sitting", "sitting", "", "right Dix-Hallpike",
                                                "right Dix-Hallpike"};
    const std::string withPositions = traceCsv(trace, analysis, std::nullopt, nullptr, &positions);
    EXPECT_NE(withPositions.find("\r\n2,0.0667,0,,,,,,,0,,,,,,,,\r\n"), std::string::npos);
    EXPECT_NE(withPositions.find("-2.250,0.800,,,,,,right Dix-Hallpike\r\n"), std::string::npos);
}
