#include "app/eye_cli/eye_cli_run.h"

#include <unistd.h>
#include <filesystem>
#include <map>

#include "catalogue/head_track.h"
#include "eye/cached_trace.h"
#include "eye/eye_report.h"
#include "eye/position_figures.h"
#include "eye/trace_csv.h"
#include "util/atomic_file.h"
#include "video/recording_repair.h"

namespace tarvix {
namespace {

namespace fs = std::filesystem;

// The video library's frame count may be one off the frames stored.
constexpr long kFrameCountSlack = 1;

// Returned in an optional, where an empty optional means success.
struct Failure {
    std::string why;
};

// Reports progress in one of two ways: on a terminal a single line is rewritten in place,
// elsewhere one "analysing" line is printed per recording and percentages are left out. start()
// has to come first for each recording, as it sets the prefix the other methods print.
class Progress {
  public:
    Progress(std::FILE* err, int count) : err_(err), count_(count), live_(::isatty(fileno(err))) {}

    void start(int index, const std::string& path) {
        prefix_ = "tarvix2-eye: [" + std::to_string(index + 1) + "/" + std::to_string(count_) +
                  "] " + path;
        // No real percentage is -1, so the first report is printed even when it is 0 %.
        percent_ = -1;
        if (!live_) std::fprintf(err_, "%s: analysing\n", prefix_.c_str());
    }
    void frames(int done, int total) {
        if (!live_ || total <= 0) return;
        // The product is computed as long, since 100 * done could overflow an int. 45 of 300
        // frames gives 15; the cap at 100 covers a total that turns out lower than the frames
        // done.
        const int percent = int(std::min<long>(100, 100L * done / total));
        if (percent == percent_) return;
        percent_ = percent;
        std::fprintf(err_, "\r%s: %d %%", prefix_.c_str(), percent);
        // The line has no newline yet, so without a flush it could stay in a buffer.
        std::fflush(err_);
    }
    // Ends the recording's progress line (a failure is reported by itself).
    void finish(const std::string& what) {
        // Returns to the line's start and erases it, so that the next message does not run into a
        // leftover percentage.
        if (live_) std::fprintf(err_, "\r\033[K");
        if (!what.empty()) std::fprintf(err_, "%s: %s\n", prefix_.c_str(), what.c_str());
    }

  private:
    std::FILE* err_;
    int count_;
    bool live_;
    std::string prefix_;
    int percent_ = -1;
};

// What the outputs of `path` are called: its file name without the
// extension, as the window suggests for an export.
std::string outputName(const std::string& path, const std::string& extension) {
    // "/data/x.avi" with "csv" gives "x_eye.csv"; the folder and the old extension do not count.
    return fs::path(path).stem().string() + "_eye." + extension;
}

// Analyses one recording and writes its outputs; a failure says why.
std::optional<Failure> analyseOne(const std::string& path, const EyeCliOptions& options,
                                  const TraceCache& cache, Progress& progress, std::FILE* out,
                                  std::string& done) {
    const auto traced = traceThroughCache(path, cache, [&](int frames, int total) {
        progress.frames(frames, total);
        return true;
    });
    if (!traced || !traced->trace) {
        return Failure{traced ? traceFailureText(traced->failure) : "stopped"};
    }
    const EyeTrace& trace = *traced->trace;
    const int frames = int(trace.samples.size());
    // A file cut short (an interrupted copy) or never finished still decodes
    // up to where it ends: its figures would silently be those of a part.
    const RecordingCheck check = checkRecording(path);
    if (!check.complete) {
        return Failure{"truncated or unfinished recording: its header does not match the " +
                       std::to_string(check.frames) + " frames it holds"};
    }
    if (frames + kFrameCountSlack < check.frames) {
        return Failure{"damaged recording: only " + std::to_string(frames) + " of its " +
                       std::to_string(check.frames) + " frames can be decoded"};
    }
    if (options.range && options.range->last >= frames) {
        return Failure{
            "--range " + std::to_string(options.range->first) + ":" +
            std::to_string(options.range->last) +
            " is out of bounds: the recording has frames 0:" + std::to_string(frames - 1)};
    }
    // Degrees as the window shows them: from the recording's calibration
    // when the examiner made one, else from the eye model.
    const EyeReport report =
        analyseEyeTrace(trace, CalibrationStore(cache.folder()).load(path), options.range);
    // The head positions, when the recording has its head track beside it.
    const auto stretches = recordingPositionStretches(path, trace.fps);
    std::vector<PositionFigures> positions;
    std::vector<std::string> framePosition;
    if (stretches) {
        positions = positionFigures(trace, report, *stretches);
        framePosition = framePositions(*stretches, frames);
    }
    if (!options.csvFolder.empty()) {
        const std::string csv = (fs::path(options.csvFolder) / outputName(path, "csv")).string();
        if (!writeFileAtomically(csv, traceCsv(trace, report.analysis, report.scale.usable(),
                                               &report.torsion, &framePosition))) {
            return Failure{"cannot write " + csv};
        }
    }
    RecordingFigures figures = recordingFigures(path, trace, report);
    if (stretches) addPositions(figures, positions);
    const std::string json = summaryJson(figures);
    if (options.jsonFolder.empty()) {
        if (std::fwrite(json.data(), 1, json.size(), out) != json.size() || std::fflush(out) != 0) {
            return Failure{"cannot write the figures to standard output"};
        }
    } else {
        const std::string file = (fs::path(options.jsonFolder) / outputName(path, "json")).string();
        if (!writeFileAtomically(file, json)) return Failure{"cannot write " + file};
    }
    done = std::to_string(frames) + " frames" + (traced->fromCache ? " (from the cache)" : "");
    return std::nullopt;
}

}  // namespace

int runEyeCli(const EyeCliOptions& options, const TraceCache& cache, std::FILE* out,
              std::FILE* err) {
    for (const std::string& folder : {options.csvFolder, options.jsonFolder}) {
        // An existing folder is tested for first because create_directories also returns false
        // when it had nothing to create. A folder that cannot be made ends the run before any
        // recording is analysed.
        std::error_code ec;
        if (!folder.empty() && !fs::is_directory(folder, ec) &&
            !fs::create_directories(folder, ec)) {
            std::fprintf(err, "tarvix2-eye: cannot create the folder %s: %s\n", folder.c_str(),
                         ec.message().c_str());
            return 1;
        }
    }
    const int count = int(options.recordings.size());
    Progress progress(err, count);
    // Two recordings of the same name (from two folders) would write the
    // same outputs: the later one is refused rather than overwrite those of
    // the earlier one.
    std::map<std::string, std::string> nameTakenBy;
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        const std::string& path = options.recordings[i];
        progress.start(i, path);
        std::optional<Failure> failure;
        std::string done;
        // The empty extension gives a key common to CSV and JSON: "a/x.avi" and "b/x.mp4" both
        // become "x_eye.".
        const std::string name = outputName(path, "");
        const bool writesFiles = !options.csvFolder.empty() || !options.jsonFolder.empty();
        if (const auto taken = nameTakenBy.find(name); writesFiles && taken != nameTakenBy.end()) {
            failure = Failure{"its outputs would overwrite those of " + taken->second};
        } else {
            failure = analyseOne(path, options, cache, progress, out, done);
            // Only a successful recording claims its name, so after a failure a later one of the
            // same name is still analysed.
            if (!failure) nameTakenBy.emplace(name, path);
        }
        // Comes before the error message, so that the live line is erased first; on failure the
        // empty text prints nothing more.
        progress.finish(failure ? "" : done);
        if (failure) {
            ++failed;
            std::fprintf(err, "tarvix2-eye: cannot analyse %s: %s\n", path.c_str(),
                         failure->why.c_str());
        }
    }
    if (count > 1) {
        std::fprintf(err, "tarvix2-eye: %d of %d recordings analysed\n", count - failed, count);
    }
    return failed > 0 ? 1 : 0;
}

}  // namespace tarvix
