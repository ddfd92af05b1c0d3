// The command-line analyser, run as the real program on recordings made
// through the program's writer: it gives the figures the eye-movement window
// gives (its worker's report, the one function both call), shares the
// window's trace cache, and names each file it cannot analyse with the
// reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../helpers/eye_recording.h"
#include "../unit/test_folder.h"
#include "catalogue/head_track.h"
#include "eye/degree_figures.h"
#include "eye/eye_analysis_worker.h"
#include "eye/eye_calibration.h"
#include "eye/trace_csv.h"

// Spawns the built analyser as a child process on synthetic recordings and checks its exit code,
// both output streams and the files it writes. The expected figures are computed in the test
// process by the library's own worker and compared with the JSON field by field and with the CSV
// byte for byte. The child and the test process share state only through the disk: the recordings,
// a cache folder given by environment variable, calibrations and head tracks. Order therefore
// matters inside a test, since later runs rely on what earlier ones left in that cache.
extern char** environ;

using namespace tarvix;
using tarvix::testing::TestFolder;
namespace fs = std::filesystem;

namespace {

// The exit code stays -1 when the program could not be started or was ended by a signal, so no
// expected code (0, 1 or 2) can match by accident.
struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string, the same as an empty file. Binary mode
// keeps the "\r\n" line ends that the CSV checks look for.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs tarvix2-eye with `args`, its cache under `cacheHome`, its output
// into files of `folder`.
CliRun runEyeCli(std::vector<std::string> args, const fs::path& folder, const fs::path& cacheHome) {
    // The program's path serves both as argv[0] and as the file to spawn. It is inserted before
    // any pointer is taken, because inserting moves the strings that argv points into.
    args.insert(args.begin(), TARVIX_EYE_CLI);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    // The child inherits the whole environment except an existing XDG_CACHE_HOME, so the entry
    // added below is the only one and the user's real cache stays out of the test. The pointers in
    // envp are collected once env is complete, since growing the vector would leave them dangling.
    for (char** e = environ; *e; ++e) {
        if (std::string(*e).rfind("XDG_CACHE_HOME=", 0) != 0) env.emplace_back(*e);
    }
    env.push_back("XDG_CACHE_HOME=" + cacheHome.string());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string out = (folder / "stdout.txt").string();
    const std::string err = (folder / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output goes to files rather than pipes, so a child that writes a lot cannot block on a full
    // pipe while this process sits in waitpid. O_TRUNC drops the text of an earlier run in the
    // same folder.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    CliRun run;
    const bool started =
        posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // WEXITSTATUS means something only after a normal exit, hence the WIFEXITED test first. The
    // output files are read after this wait, when the child has finished writing.
    if (started && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    }
    run.out = readAll(out);
    run.err = readAll(err);
    return run;
}

// A parse error fails the test but does not stop it. The caller then gets an empty object, whose
// missing keys fail the comparisons that follow.
QJsonObject jsonOf(const std::string& text) {
    QJsonParseError error;
    const auto doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.object();
}

// Compares one stretch of the JSON with the figures computed in this process. Doubles are compared
// exactly, so the JSON has to carry enough digits to give back the same value.
void expectSameFigures(const QJsonObject& o, const NystagmusSummary& s,
                       const std::optional<NystagmusSummary>& deg, const std::string& what) {
    SCOPED_TRACE(what);
    const bool measured = s.slowPhasesMeasured > 0;
    // The default of -1 stands in for a missing or wrongly typed key, so that an absent figure
    // cannot pass as a true 0.
    EXPECT_EQ(o["first_frame"].toInt(-1), s.fromFrame);
    // toFrame is one past the end while the JSON gives the last frame itself: a stretch with
    // toFrame 90 is written as last_frame 89.
    EXPECT_EQ(o["last_frame"].toInt(-1), s.toFrame - 1);
    EXPECT_EQ(o["seconds"].toDouble(-1), s.seconds);
    EXPECT_EQ(o["beats"].toInt(-1), s.beats);
    EXPECT_EQ(o["beats_per_second"].toDouble(-1), s.beatsPerSecond);
    EXPECT_EQ(o["beating"].toString().toStdString(), beatDirectionName(s.direction));
    EXPECT_EQ(o["slow_phases_measured"].toInt(-1), s.slowPhasesMeasured);
    // When no slow phase was measured the key must be there with an explicit null. Qt's isNull()
    // is false for a missing key, so leaving it out fails here.
    EXPECT_EQ(o["slow_phase_horizontal_px_s"].isNull(), !measured);
    EXPECT_EQ(o["slow_phase_vertical_px_s"].isNull(), !measured);
    if (measured) {
        EXPECT_EQ(o["slow_phase_horizontal_px_s"].toDouble(), s.slowPhaseHorizontal);
        EXPECT_EQ(o["slow_phase_vertical_px_s"].toDouble(), s.slowPhaseVertical);
    }
    EXPECT_EQ(o["lost_share"].toDouble(-1), s.lostShare);
    // Degrees need both a measured slow phase and a scale; lacking either, the value is null
    // rather than 0.
    EXPECT_EQ(o["slow_phase_horizontal_deg_s"].isNull(), !measured || !deg);
    if (measured && deg) {
        EXPECT_EQ(o["slow_phase_horizontal_deg_s"].toDouble(), deg->slowPhaseHorizontal);
        EXPECT_EQ(o["slow_phase_vertical_deg_s"].toDouble(), deg->slowPhaseVertical);
    }
}

// Twenty short recordings of unlike eyes: every beat direction, slow and
// fast slow phases, two beat rates, some blinking.
std::vector<democam::EyeMotion> twentyEyes() {
    const democam::BeatDirection beats[] = {
        democam::BeatDirection::Right, democam::BeatDirection::Left, democam::BeatDirection::Up,
        democam::BeatDirection::Down};
    std::vector<democam::EyeMotion> eyes;
    // The index picks each property by its own divisor. Eye 9, for example, beats left (9 % 4 = 1)
    // at velocity 90 (9 / 4 = 2) with 3 beats a second (odd) and blinks every 1.3 s (9 % 3 = 0).
    // Since directions alternate with the rate, right and up always get 2 beats a second, left and
    // down 3.
    for (int i = 0; i < 20; ++i) {
        democam::EyeMotion m;
        m.beat = beats[i % 4];
        m.slowPhaseVelocity = (i / 4) % 3 == 0 ? 15 : (i / 4) % 3 == 1 ? 45 : 90;
        m.beatsPerSecond = i % 2 == 0 ? 2 : 3;
        m.blinkEverySeconds = i % 3 == 0 ? 1.3 : 0;
        eyes.push_back(m);
    }
    return eyes;
}

// What the eye-movement window shows for a recording: the report its
// worker makes (through `cache`), and the range's figures as the window
// takes them from it.
struct WindowFigures {
    // Stays null when the analysis failed, which is what callers test before using the other
    // fields. Being shared, the trace outlives the worker that made it.
    std::shared_ptr<const EyeTrace> trace;
    bool fromCache = false;
    EyeReport report;
    StretchFigures range;
};
// The frames first and last are both included, as in the command's --range, so 15 and 74 here
// match "15:74" there.
WindowFigures windowFigures(const std::string& path, TraceCache& cache, int first, int last) {
    WindowFigures w;
    EyeAnalysisWorker worker(cache);
    if (!worker.start(path) || !worker.waitFinished(60000)) return w;
    auto result = worker.takeResult();
    if (!result || !result->trace) return w;
    w.trace = result->trace;
    w.fromCache = result->fromCache;
    w.report = std::move(result->report);
    // Uses the report already moved into w, so it has to come after that move; result->report is
    // no longer usable here.
    w.range = stretchFigures(*w.trace, w.report, first, last);
    return w;
}

}  // namespace

TEST(EyeCli, TwentyRecordingsGiveTheWindowsFiguresAndShareItsCache) {
    TestFolder folder("eye_cli_", false);
    const fs::path recordings = folder.path() / "recordings";
    fs::create_directories(recordings);
    std::vector<std::string> paths;
    const auto eyes = twentyEyes();
    for (std::size_t i = 0; i < eyes.size(); ++i) {
        paths.push_back((recordings / ("eye" + std::to_string(i) + ".wmv")).string());
        ASSERT_TRUE(tarvix::testing::recordSyntheticEye(paths.back(), eyes[i], 3).written);
    }
    const fs::path out = folder.path() / "out";
    const fs::path cliCacheHome = folder.path() / "cli_cache";
    std::vector<std::string> args = paths;
    // Both outputs may go to one folder, because each recording's files are named after its stem
    // with _eye.csv or _eye.json added.
    args.insert(args.end(), {"--csv", out.string(), "--json", out.string(), "--range", "15:74"});
    const CliRun run = runEyeCli(args, folder.path(), cliCacheHome);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");  // the figures went to the files
    EXPECT_NE(run.err.find("[20/20] " + paths.back()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("20 of 20 recordings analysed"), std::string::npos) << run.err;

    // The window analyses afresh through a cache of its own.
    TraceCache windowCache((folder.path() / "window_cache").string());
    int withBeats = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string name = "eye" + std::to_string(i);
        const WindowFigures window = windowFigures(paths[i], windowCache, 15, 74);
        ASSERT_TRUE(window.trace) << name;
        const QJsonObject json = jsonOf(readAll(out / (name + "_eye.json")));
        EXPECT_EQ(json["file"].toString().toStdString(), paths[i]);
        EXPECT_EQ(json["frames"].toInt(), int(window.trace->samples.size()));
        // Three seconds at 30 frames a second. The fixed number guards against the command and the
        // window agreeing on a wrong length.
        EXPECT_EQ(json["frames"].toInt(), 90);
        EXPECT_EQ(json["fps"].toDouble(), window.trace->fps);
        EXPECT_EQ(json["degrees_from"].toString().toStdString(),
                  degreeSourceName(window.report.scale.source));
        expectSameFigures(json["whole"].toObject(), window.report.whole.pixels,
                          window.report.whole.degrees, name + " whole");
        expectSameFigures(json["range"].toObject(), window.range.pixels, window.range.degrees,
                          name + " range");
        EXPECT_EQ(readAll(out / (name + "_eye.csv")),
                  traceCsv(*window.trace, window.report.analysis, window.report.scale.usable(),
                           &window.report.torsion))
            << name;
        // Counts recordings with at least two beats; the check after the loop lets two of the
        // twenty fall short.
        withBeats += window.report.whole.pixels.beats >= 2 ? 1 : 0;
    }
    // The figures compared are those of nystagmus, not of empty traces.
    EXPECT_GE(withBeats, 18);

    // The command keeps its traces where the window looks for them.
    TraceCache sharedCache((cliCacheHome / "tarvix2" / "eye").string());
    // Depends on the first command run having analysed this recording. Had it stored the trace
    // elsewhere, the worker would analyse afresh and fromCache would be false.
    const WindowFigures fromCli = windowFigures(paths[7], sharedCache, 15, 74);
    EXPECT_TRUE(fromCli.fromCache);
    // And a second run answers from there with the same figures.
    const CliRun again = runEyeCli({paths[7]}, folder.path(), cliCacheHome);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.err.find("(from the cache)"), std::string::npos) << again.err;
    // With neither --json nor --csv given, the JSON of a single recording comes on standard
    // output, which stayed empty in the first run.
    const QJsonObject stdoutJson = jsonOf(again.out);
    expectSameFigures(stdoutJson["whole"].toObject(), fromCli.report.whole.pixels,
                      fromCli.report.whole.degrees, "from the cache");
    EXPECT_FALSE(stdoutJson.contains("range"));

    // A calibration made in the window is the command's scale too.
    EyeCalibration calibration;
    calibration.firstFrame = 0;
    calibration.lastFrame = 89;
    calibration.mapping = {{320, 240}, {150, 140}};
    // The calibration is stored in the same folder as the traces, so one cache home gives the
    // command both. It has to be stored before the two analyses below, which are expected to pick
    // it up.
    ASSERT_TRUE(CalibrationStore(sharedCache.folder()).store(paths[7], calibration));
    const WindowFigures calibrated = windowFigures(paths[7], sharedCache, 15, 74);
    // Without this the comparison below could pass with both sides ignoring the calibration.
    ASSERT_EQ(calibrated.report.scale.source, DegreeSource::Calibration);
    const CliRun withCalibration = runEyeCli({paths[7]}, folder.path(), cliCacheHome);
    EXPECT_EQ(withCalibration.exitCode, 0) << withCalibration.err;
    const QJsonObject calibratedJson = jsonOf(withCalibration.out);
    EXPECT_EQ(calibratedJson["degrees_from"].toString(), "calibration");
    expectSameFigures(calibratedJson["whole"].toObject(), calibrated.report.whole.pixels,
                      calibrated.report.whole.degrees, "calibrated");
}

// Each file that cannot be analysed gets its own line with the reason and
// no output; the others are analysed all the same, and the exit says so.
TEST(EyeCli, EachFileItCannotAnalyseIsNamedWithItsReason) {
    TestFolder folder("eye_cli_errors_", false);
    const fs::path in = folder.path() / "in";
    // A folder with a recording's extension, so the name alone does not tell it from a video. The
    // call also creates the parent folder the files below go into.
    fs::create_directories(in / "a folder.wmv");
    const std::string good = (in / "good.wmv").string();
    ASSERT_TRUE(tarvix::testing::recordSyntheticEye(good, {}, 2).written);
    const std::string whole = readAll(good);
    // Each temporary stream is closed at the end of its statement, so the contents are on disk
    // before the program runs.
    std::ofstream(in / "truncated.wmv", std::ios::binary) << whole.substr(0, whole.size() / 2);
    std::ofstream(in / "notes.wmv", std::ios::binary) << "Patient 12345678, left ear\n";
    std::ofstream(in / "empty.wmv", std::ios::binary);

    const struct {
        std::string file;
        std::string reason;
    } bad[] = {
        {"missing.wmv", "no such file"},   {"notes.wmv", "not a video file"},
        {"empty.wmv", "not a video file"}, {"truncated.wmv", "truncated or unfinished recording"},
        {"a folder.wmv", "not a file"},
    };
    std::vector<std::string> args;
    for (const auto& b : bad) args.push_back((in / b.file).string());
    // The good recording comes last, so its output shows that the five failures before it did not
    // end the run.
    args.push_back(good);
    const fs::path out = folder.path() / "out";
    args.insert(args.end(), {"--json", out.string(), "--csv", out.string()});
    const CliRun run = runEyeCli(args, folder.path(), folder.path() / "cache");
    // One failed recording is enough for exit code 1, even though another succeeded; code 2
    // belongs to a wrong command line.
    EXPECT_EQ(run.exitCode, 1);
    for (const auto& b : bad) {
        const std::string line = "tarvix2-eye: cannot analyse " + (in / b.file).string() + ": ";
        const auto at = run.err.find(line);
        ASSERT_NE(at, std::string::npos) << b.file << "\n" << run.err;
        // Compares only as many characters as the expected reason has, so the program may add
        // detail after it.
        EXPECT_EQ(run.err.substr(at + line.size(), b.reason.size()), b.reason) << run.err;
        EXPECT_FALSE(fs::exists(out / (fs::path(b.file).stem().string() + "_eye.json")));
        EXPECT_FALSE(fs::exists(out / (fs::path(b.file).stem().string() + "_eye.csv")));
    }
    // Only the program's own lines: none of the video libraries' complaints.
    std::istringstream lines(run.err);
    // Covers progress and summary lines as well as errors; an empty line would fail too.
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.rfind("tarvix2-eye: ", 0), 0u) << line;
    }
    EXPECT_NE(run.err.find("1 of 6 recordings analysed"), std::string::npos) << run.err;
    EXPECT_EQ(jsonOf(readAll(out / "good_eye.json"))["frames"].toInt(), 60);

    // A range past the end of a recording.
    const CliRun past =
        runEyeCli({good, "--range", "30:60", "--json", (folder.path() / "out2").string()},
                  folder.path(), folder.path() / "cache");
    EXPECT_EQ(past.exitCode, 1);
    // The end of a range is included, so 60 is the first value refused for a recording of 60
    // frames, numbered 0 to 59.
    EXPECT_NE(past.err.find("cannot analyse " + good +
                            ": --range 30:60 is out of bounds: the recording has frames 0:59"),
              std::string::npos)
        << past.err;
    EXPECT_FALSE(fs::exists(folder.path() / "out2" / "good_eye.json"));

    // A second recording of the same name, whose outputs would replace the
    // first one's.
    fs::create_directories(in / "other");
    const std::string other = (in / "other" / "good.wmv").string();
    fs::copy_file(good, other);
    // Here 30:59 ends exactly on the last frame and is accepted, so the exit code 1 comes from the
    // name clash alone.
    const CliRun twice =
        runEyeCli({good, other, "--range", "30:59", "--json", (folder.path() / "out3").string()},
                  folder.path(), folder.path() / "cache");
    EXPECT_EQ(twice.exitCode, 1);
    EXPECT_NE(twice.err.find("cannot analyse " + other + ": its outputs would overwrite those of " +
                             good),
              std::string::npos)
        << twice.err;
    // The file named inside the JSON shows that the first recording's output was kept.
    EXPECT_EQ(jsonOf(readAll(folder.path() / "out3" / "good_eye.json"))["file"].toString(),
              QString::fromStdString(good));
}

TEST(EyeCli, AWrongCommandLineIsRefusedBeforeAnyWork) {
    TestFolder folder("eye_cli_usage_", false);
    // The file a.wmv does not exist, yet the complaint is about the options: they are checked
    // before the recording is looked for. For "3:" the message has two colons, one from the value
    // and one from the message itself.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{}, "no recording given"},
        {{"a.wmv", "--frobnicate"}, "unknown option --frobnicate"},
        {{"a.wmv", "--json"}, "--json needs a value"},
        {{"a.wmv", "--range", "10"}, "--range 10: give FROM:TO"},
        {{"a.wmv", "--range", "20:10"}, "--range 20:10: give FROM:TO"},
        {{"a.wmv", "--range", "-1:10"}, "--range -1:10: give FROM:TO"},
        {{"a.wmv", "--range=1.5:10"}, "--range 1.5:10: give FROM:TO"},
        {{"a.wmv", "--range", "3:"}, "--range 3:: give FROM:TO"},
    };
    for (const auto& c : cases) {
        const CliRun run = runEyeCli(c.args, folder.path(), folder.path() / "cache");
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_EQ(run.err.rfind("tarvix2-eye: " + c.message, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("Usage: tarvix2-eye RECORDING..."), std::string::npos);
        // No cache folder may appear. The cases share one path, so a folder made by one case would
        // fail the later ones too.
        EXPECT_FALSE(fs::exists(folder.path() / "cache"));
    }
    const CliRun help = runEyeCli({"--help"}, folder.path(), folder.path() / "cache");
    // Help that was asked for goes to standard output with code 0, whereas the usage text after a
    // mistake goes to standard error with code 2.
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: tarvix2-eye RECORDING...", 0), 0u);
    EXPECT_NE(help.out.find("--range FROM:TO"), std::string::npos);
}

// A recording with its head track beside it: the JSON says so and gives a
// stretch per position, the CSV names each frame's position; without the
// track the same recording has none.
TEST(EyeCli, TheHeadTrackGivesThePositionsInTheJsonAndTheCsv) {
    TestFolder folder("eye_cli_", false);
    const std::string path = (folder.path() / "0000004220210301090503.wmv").string();
    democam::EyeMotion up;
    up.beat = democam::BeatDirection::Up;
    up.slowPhaseVelocity = 30;
    up.beatsPerSecond = 2;
    ASSERT_TRUE(tarvix::testing::recordSyntheticEye(path, up, 6).written);
    // Sitting for 3 s, then the right Dix-Hallpike: the head turned 45
    // degrees right (about the figure's z) and laid back 110 (about its x).
    const double t = -45 * M_PI / 360, b = -110 * M_PI / 360;
    // Dividing by 360 instead of 180 gives the half angles a quaternion needs: -22.5 degrees for
    // the turn and -55 for laying back.
    const double tw = std::cos(t), tz = std::sin(t), bw = std::cos(b), bx = std::sin(b);
    // The product of the lay-back and the turn, in the order w, x, y, z, with the turn applied
    // first; roughly (0.53, -0.76, -0.31, -0.22). Swapping the factors would flip the sign of y.
    // The text "seated" is the same in both halves of the track, so the positions expected below
    // have to come from the quaternion.
    const HeadTrackRow dixHallpike{
        0, 0, "board", "seated", float(bw * tw), float(bx * tw), float(-bx * tz), float(bw * tz)};
    std::string track = std::string(kHeadTrackHeader) + "\n";
    // One row for each of the 180 frames of the 6 s recording: 0 to 89 upright, then 90 to 179
    // laid back, the change falling at 3.0 s.
    for (long i = 0; i < 180; ++i) {
        HeadTrackRow row = i < 90 ? HeadTrackRow{0, 0, "board", "seated", 1, 0, 0, 0} : dixHallpike;
        row.frame = i;
        row.timeS = i / 30.0;
        track += headTrackLine(row);
    }
    std::ofstream(headTrackPath(path)) << track;

    const fs::path out = folder.path() / "out";
    const CliRun run = runEyeCli({path, "--csv", out.string()}, folder.path(), folder.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QJsonObject json = jsonOf(run.out);
    EXPECT_TRUE(json["head_track"].toBool());
    const QJsonArray positions = json["positions"].toArray();
    ASSERT_EQ(positions.size(), 2) << run.out;
    EXPECT_EQ(positions[0].toObject()["position"].toString(), "sitting");
    const QJsonObject dh = positions[1].toObject();
    EXPECT_EQ(dh["position"].toString(), "right Dix-Hallpike");
    // The change of position may be found a few frames off. The end_frame below is one past the
    // last frame, unlike last_frame in the figures.
    EXPECT_NEAR(dh["first_frame"].toInt(), 90, 3);
    EXPECT_EQ(dh["end_frame"].toInt(), 180);
    EXPECT_EQ(dh["beating"].toArray()[0].toString(), "up-beating") << run.out;
    const std::string csv = readAll(out / "0000004220210301090503_eye.csv");
    // The position is the last cell of a row and the frame number the first, so this matches the
    // end of frame 0's row and the start of frame 1's.
    EXPECT_NE(csv.find(",sitting\r\n1,"), std::string::npos);
    const std::string lastCell = ",right Dix-Hallpike\r\n";
    ASSERT_GT(csv.size(), lastCell.size());
    EXPECT_EQ(csv.substr(csv.size() - lastCell.size()), lastCell);

    fs::remove(headTrackPath(path));
    // Runs with the cache home the first run filled, so positions left over from that run would
    // show up here.
    const CliRun bare = runEyeCli({path}, folder.path(), folder.path());
    ASSERT_EQ(bare.exitCode, 0) << bare.err;
    EXPECT_FALSE(jsonOf(bare.out)["head_track"].toBool());
    EXPECT_TRUE(jsonOf(bare.out)["positions"].toArray().isEmpty());
}
