// The catalogue rebuild over 1,000 short recordings, and a backup of 2 GB of
// recordings against `cp` of the same files (followed by `sync`, since the
// backup syncs every copy before naming it) in the same run.
// Goals on the 2-core build machine: the rebuild under 5 s; the backup's
// throughput at least 0.9 x that of cp. TARVIX_BENCH_BACKUP_MB sets the size
// (default 2048).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <opencv2/videoio.hpp>
#include <random>

#include "backup/backup_worker.h"
#include "catalogue/catalogue_rebuild.h"
#include "video/video_file.h"

namespace fs = std::filesystem;
using namespace tarvix;

namespace {

// Answers each memo read and write with an empty result and touches no file, so the rebuild is
// timed without the cost of memo access.
class EmptyMemos : public MemoTags {
  public:
    MemoTagResult readMemo(const fs::path&) override { return {}; }
    MemoTagResult writeMemo(const fs::path&, const std::string&) override { return {}; }
};

// The process id keeps two runs at the same time apart; the removal clears what an earlier process
// with the same id may have left.
fs::path benchFolder(const std::string& name) {
    const fs::path folder =
        fs::temp_directory_path() / ("tarvix_bench_" + name + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Only the id tells the names apart, as the rest is fixed: 1 gives "0000000120201205101010.wmv".
std::string recordingName(int id) {
    char name[32];
    std::snprintf(name, sizeof name, "%08d20201205101010.wmv", id);
    return name;
}

void BM_RebuildOf1000ShortRecordings(benchmark::State& state) {
    const fs::path folder = benchFolder("rebuild");
    const fs::path first = folder / recordingName(1);
    {
        // The writer lives in its own block so that its destructor finishes the file before the
        // loop below copies it. 60 frames at 30 fps make a clip of 2 seconds.
        cv::VideoWriter writer(first.string(), cv::VideoWriter::fourcc('W', 'M', 'V', '2'), 30,
                               {320, 240});
        cv::Mat frame(240, 320, CV_8UC3, cv::Scalar(80, 120, 160));
        for (int i = 0; i < 60; ++i) writer.write(frame);
    }
    // Copying one clip is much cheaper than encoding 1,000. Ids 10, 20 and so on up to 1000 go to
    // the subfolder, 100 files in all, so the rebuild has to look below the top folder to reach
    // the count checked in the loop.
    for (int id = 2; id <= 1000; ++id) {
        // A tenth of them in subfolders, as clinics sort by year.
        const fs::path dir = id % 10 == 0 ? folder / "2020" : folder;
        fs::create_directories(dir);
        fs::copy_file(first, dir / recordingName(id));
    }
    VideoFileLengthProbe lengths;
    EmptyMemos memos;
    std::atomic<int> count{0};
    for (auto _ : state) {
        const RebuildResult result =
            rebuildCatalogue(folder.string(), (folder / "Tarvix2list.txt").string(), lengths, memos,
                             count, [] { return false; });
        if (result.recordings != 1000 || !result.written) state.SkipWithError("rebuild failed");
    }
    state.counters["recordings"] = 1000;
    fs::remove_all(folder);
}
BENCHMARK(BM_RebuildOf1000ShortRecordings)->Unit(benchmark::kMillisecond)->Iterations(3);

// Wall-clock time rather than processor time, since a copy spends much of its time waiting for the
// disk.
double secondsOf(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_BackupAgainstCp(benchmark::State& state) {
    const char* sizeText = std::getenv("TARVIX_BENCH_BACKUP_MB");
    const long megabytes = sizeText ? std::atol(sizeText) : 2048;
    constexpr long kFileMb = 100;
    const fs::path folder = benchFolder("backup");
    const fs::path source = folder / "gazou";
    fs::create_directories(source);
    std::vector<std::string> paths;
    // The fixed seed gives the same bytes in every run, and random words leave a compressing file
    // system nothing to gain.
    std::mt19937_64 random(7);
    // 131,072 words of 8 bytes, which is the 1 MiB that each `write` below puts out.
    std::vector<std::uint64_t> block((1 << 20) / 8);
    for (long made = 0, id = 1; made < megabytes; made += kFileMb, ++id) {
        const fs::path path = source / recordingName(static_cast<int>(id));
        std::ofstream out(path, std::ios::binary);
        for (long mb = 0; mb < kFileMb; ++mb) {
            for (auto& word : block) word = random();
            out.write(reinterpret_cast<const char*>(block.data()), 1 << 20);
        }
        paths.push_back(path.string());
    }
    // Flushes the new source files first, so that their write-back does not slow the first timed
    // copy.
    std::system("sync");
    for (auto _ : state) {
        // Each side copies into a fresh folder; cp goes first and second in
        // turn, so neither always reads from a warmer cache.
        double ours = 0;
        double cp = 0;
        for (int round = 0; round < 2; ++round) {
            const fs::path oursTo = folder / ("ours" + std::to_string(round));
            const fs::path cpTo = folder / ("cp" + std::to_string(round));
            fs::create_directories(oursTo);
            fs::create_directories(cpTo);
            const auto runOurs = [&] {
                // The worker is made, run and destroyed inside the timed step. The wait is bounded
                // at an hour; a run that has not copied every file by then counts as failed
                // through the progress check.
                BackupWorker worker;
                worker.start(paths, oursTo.string());
                worker.waitFinished(3600 * 1000);
                if (worker.progress().copied != static_cast<int>(paths.size()))
                    state.SkipWithError("backup failed");
            };
            // `sync -f` flushes the file system that holds the target, and its time counts as part
            // of cp's. The `&&` makes a failed cp fail the whole command.
            const std::string command = "cp " + source.string() + "/*.wmv " + cpTo.string() +
                                        " && sync -f " + cpTo.string();
            const auto runCp = [&] {
                if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
            };
            if (round == 0) {
                cp += secondsOf(runCp);
                ours += secondsOf(runOurs);
            } else {
                ours += secondsOf(runOurs);
                cp += secondsOf(runCp);
            }
            // Both copies go before the next round, so the disk holds one round's files at a time,
            // and the sync keeps the deletions out of the next timing.
            fs::remove_all(oursTo);
            fs::remove_all(cpTo);
            std::system("sync");
        }
        // Reports the mean of the two rounds of our backup alone; cp, the clean-up and the syncs
        // between rounds stay out of the benchmark's time.
        state.SetIterationTime(ours / 2);
        const double mb = static_cast<double>(megabytes);
        state.counters["backup_MBps"] = mb * 2 / ours;
        state.counters["cp_MBps"] = mb * 2 / cp;
        // Both sides copy the same files, so the ratio of throughputs is the inverse ratio of
        // times: cp at 18 s against 20 s for ours gives 0.9, just the goal.
        state.counters["backup_vs_cp"] = cp / ours;
    }
    fs::remove_all(folder);
}
// `UseManualTime` makes the library take the time given to `SetIterationTime`. One iteration is
// enough, as it already holds two rounds of each side.
BENCHMARK(BM_BackupAgainstCp)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
