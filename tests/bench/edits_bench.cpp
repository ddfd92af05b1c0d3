// The edits against their anchors, in one run, on a recording of the demo
// camera's eye made as the program records (overlay, the recorder's WMV2
// writer), through the classes the window uses (RecordingRewriter for trim
// and change ID, BackupWorker for the backup):
//
//   trim-vs-copy             a trim of half the recording (wall clock) over
//                            ffmpeg's stream copy of that range + a sync of
//                            its file (four of each in turns); goal at most 3
//   trim-vs-reencode         the trim over a one-thread ffmpeg re-encode of
//                            the range (wall clock)
//   changeid-vs-ffmpeg-cpu   change ID (processor time of the process) over
//                            a one-thread ffmpeg that draws the ID box and
//                            its text and encodes with the same settings
//                            (processor time of the child; two of each in
//                            turns); goal at most 1.1
//   backup-vs-cp             the speed of a backup of 2 GB of recordings
//                            over `cp` + `sync -f` of the same files (four of
//                            each in turns); goal at least 0.9
//
// The four ratios go to standard output, one line each; the times behind
// them to standard error. Run by scripts/bench_edits
// (TARVIX_BENCH_MINUTES: the recording's length, 10 by default).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "backup/backup_worker.h"
#include "eye_recorder.h"
#include "synthetic_eye.h"
#include "video/overlay.h"
#include "video/recording_rewrite.h"

namespace fs = std::filesystem;
using namespace tarvix;

namespace {

const cv::Size kSize{640, 480};
constexpr int kFps = 30;

double wallSeconds(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double cpuSeconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Each timed part starts with nothing left to write back from the one before.
void settle() {
    ::sync();
}

void rewrite(const RewriteJob& job) {
    fs::remove(job.destination);
    RecordingRewriter rewriter;
    rewriter.start(job);
    rewriter.waitFinished(3600 * 1000);
    if (rewriter.end() != RewriteEnd::Complete) {
        std::fprintf(stderr, "%s failed: %s\n", rewriteKind(job).c_str(),
                     rewriter.failure().c_str());
        std::exit(1);
    }
}

// Runs `ours` and `anchor` `rounds` times each in the order ABBA ABBA ...
// (so that neither side always runs after the other, on a machine whose
// load changes) and gives the totals their measures returned.
std::pair<double, double> inTurns(int rounds, const std::function<double()>& ours,
                                  const std::function<double()>& anchor) {
    double a = 0, b = 0;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            a += ours();
            settle();
            b += anchor();
        } else {
            b += anchor();
            settle();
            a += ours();
        }
        settle();
    }
    return {a, b};
}

// The recorder's encoder settings, for ffmpeg (as WmvWriter sets them).
const std::string kWmv2Settings =
    "-c:v wmv2 -b:v 18432000 -bt 18432000 -qmin 3 -g 12 -pix_fmt yuv420p -f asf";

std::string idBoxFilter() {
    std::string filter = "drawbox=x=0:y=ih-20:w=143:h=20:color=white:t=fill";
    const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (fs::exists(font))
        filter += std::string(",drawtext=fontfile=") + font +
                  ":text='ID\\:00000077':x=2:y=h-17:fontsize=16:fontcolor=black";
    return filter;
}

}  // namespace

int main() {
    const char* minutesText = std::getenv("TARVIX_BENCH_MINUTES");
    const double minutes = minutesText ? std::atof(minutesText) : 10.0;
    const int frames = std::max(60, int(minutes * 60 * kFps));
    const fs::path folder =
        fs::temp_directory_path() / ("tarvix_edits_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path source = folder / "0000004220210301090503.wmv";
    const democam::SyntheticEye eye(kSize, kFps);
    if (!democam::recordEye(source.string(), eye, frames).written) {
        std::fprintf(stderr, "the recording could not be made\n");
        return 1;
    }
    std::fprintf(stderr, "# recording: %d frames of %dx%d, %.1f MB\n", frames, kSize.width,
                 kSize.height, double(fs::file_size(source)) / 1e6);

    // Trim: half the recording from a quarter in.
    const int first = frames / 4, count = frames / 2;
    const fs::path trimmed = folder / "trimmed.wmv", copied = folder / "copied.wmv",
                   reencoded = folder / "reencoded.wmv";
    const std::string start = std::to_string(double(first) / kFps),
                      length = std::to_string(double(count) / kFps);
    settle();
    const auto [trim, copy] = inTurns(
        4,
        [&] {
            return wallSeconds([&] {
                rewrite({source.string(), trimmed.string(), first, count, std::nullopt});
            });
        },
        [&] {
            return wallSeconds([&] {
                run("ffmpeg -nostdin -v error -y -ss " + start + " -t " + length + " -i " +
                    quoted(source) + " -c copy " + quoted(copied) + " && sync " + quoted(copied));
            });
        });
    const double reencode = wallSeconds([&] {
        run("ffmpeg -nostdin -v error -y -threads 1 -ss " + start + " -i " + quoted(source) +
            " -t " + length + " -threads 1 " + kWmv2Settings + " " + quoted(reencoded));
    });
    settle();
    const double oneTrim = wallSeconds([&] {
        rewrite({source.string(), trimmed.string(), first, count, std::nullopt});
    });
    std::fprintf(stderr,
                 "# trim %.3f s, stream copy + sync %.3f s (four of each); one-thread re-encode "
                 "%.3f s, trim %.3f s\n",
                 trim, copy, reencode, oneTrim);

    // Change ID: the whole recording, processor time.
    const fs::path moved = folder / "0000007720210301090503.wmv", ffmpegMoved = folder / "ff.wmv";
    double changeWall = 0, ffmpegWall = 0;
    settle();
    const auto [changeCpu, ffmpegCpu] = inTurns(
        2,
        [&] {
            const double before = cpuSeconds(RUSAGE_SELF);
            changeWall += wallSeconds([&] {
                rewrite({source.string(), moved.string(), 0, std::nullopt, idBoxText(77)});
            });
            return cpuSeconds(RUSAGE_SELF) - before;
        },
        [&] {
            const double before = cpuSeconds(RUSAGE_CHILDREN);
            ffmpegWall += wallSeconds([&] {
                run("ffmpeg -nostdin -v error -y -threads 1 -i " + quoted(source) + " -vf \"" +
                    idBoxFilter() + "\" -threads 1 " + kWmv2Settings + " " + quoted(ffmpegMoved));
            });
            return cpuSeconds(RUSAGE_CHILDREN) - before;
        });
    std::fprintf(stderr,
                 "# change ID %.2f s processor (%.2f s wall), ffmpeg %.2f s processor (%.2f s "
                 "wall), two of each\n",
                 changeCpu, changeWall, ffmpegCpu, ffmpegWall);

    // Backup: about 2 GB of the recording under recordings' names (links to
    // it, so making them writes nothing), four rounds of each in turns.
    const fs::path gazou = folder / "gazou";
    fs::create_directories(gazou);
    std::vector<std::string> paths;
    const int links = std::max(6, int(2e9 / double(fs::file_size(source))));
    for (int i = 1; i <= links; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%08d20210301090503.wmv", 100 + i);
        fs::create_hard_link(source, gazou / name);
        paths.push_back((gazou / name).string());
    }
    const fs::path oursTo = folder / "ours", cpTo = folder / "cp";
    settle();
    const auto [ours, cp] = inTurns(
        4,
        [&] {
            fs::create_directories(oursTo);
            const double s = wallSeconds([&] {
                BackupWorker worker;
                worker.start(paths, oursTo.string());
                worker.waitFinished(3600 * 1000);
                if (worker.progress().copied != int(paths.size())) {
                    std::fprintf(stderr, "backup failed\n");
                    std::exit(1);
                }
            });
            fs::remove_all(oursTo);
            return s;
        },
        [&] {
            fs::create_directories(cpTo);
            const double s = wallSeconds([&] {
                run("cp " + quoted(gazou) + "/*.wmv " + quoted(cpTo) + " && sync -f " +
                    quoted(cpTo));
            });
            fs::remove_all(cpTo);
            return s;
        });
    std::fprintf(stderr,
                 "# backup of %zu files (%.2f GB) %.2f s, cp + sync %.2f s (four of each)\n",
                 paths.size(), double(fs::file_size(source)) * links / 1e9, ours, cp);

    std::printf("trim-vs-copy %.2f\n", trim / copy);
    std::printf("trim-vs-reencode %.3f\n", oneTrim / reencode);
    std::printf("changeid-vs-ffmpeg-cpu %.2f\n", changeCpu / ffmpegCpu);
    std::printf("backup-vs-cp %.2f\n", cp / ours);
    fs::remove_all(folder);
    return 0;
}
