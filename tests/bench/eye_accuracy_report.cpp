// The eye-movement analysis against the demo eye's truth, 30-second WMV2
// recordings with the overlay for each beat direction at three speeds, and
// one with blinks; prints one table row per recording. Run by hand:
//   build/tests/bench/eye_accuracy_report
// (about a minute and a half on one core). The unit tests check shorter
// recordings of the same kind on every run.
//
//   build/tests/bench/eye_accuracy_report --scenes [NAME...] [--seconds S]
// measures the pupil tracker instead on the named goggle-eye scenes (all
// when none is named), each recorded through the program's writer: per
// scene the share of the frames with the pupil's centre visible in which it
// was found, the centre's RMS and 99th-percentile error, the frames found
// although the centre was covered (should be none) and the time per frame,
// decoding and tracking apart. Exit status 0 only when every scene holds
// found >= 97 %, RMS <= 0.5 px, 99th percentile <= 1.5 px and no covered
// frame found.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <opencv2/videoio.hpp>

#include "../helpers/eye_recording.h"
#include "eye/nystagmus.h"
#include "eye/recording_trace.h"
#include "eye_scenes.h"

namespace {

using Beat = democam::BeatDirection;

// The table's first column; "?" comes back only for a value outside the four enumerators.
const char* name(Beat b) {
    switch (b) {
        case Beat::Right:
            return "right";
        case Beat::Left:
            return "left";
        case Beat::Up:
            return "up";
        case Beat::Down:
            return "down";
    }
    return "?";
}

// Truth of the slow phase, horizontal + right, vertical + up.
cv::Point2d trueSlowPhase(Beat b, double v) {
    switch (b) {
        case Beat::Right:
            return {-v, 0};
        case Beat::Left:
            return {v, 0};
        case Beat::Up:
            return {0, -v};
        case Beat::Down:
            return {0, v};
    }
    return {};
}

// Records one motion to path, traces and analyses it, prints its row and returns whether the row
// is within the limits. The recording is left on disk; main reuses the path for the next row and
// removes it at the end.
bool reportOne(const std::string& path, const democam::EyeMotion& motion, double seconds) {
    const auto rec = tarvix::testing::recordSyntheticEye(path, motion, seconds);
    const auto trace = rec.written ? tarvix::traceRecording(path, {}) : std::nullopt;
    // Samples and truth are paired by frame index below, so a trace of another length would
    // compare different moments and counts as a failure.
    if (!trace || trace->samples.size() != rec.truth.size()) {
        std::printf("%-6s %6.0f  recording or analysis failed\n", name(motion.beat),
                    motion.slowPhaseVelocity);
        return false;
    }
    double sum = 0;
    int tracked = 0, visible = 0, coveredFound = 0, blinkFrames = 0;
    for (std::size_t i = 0; i < rec.truth.size(); ++i) {
        const auto& t = rec.truth[i];
        const auto& s = trace->samples[i];
        // Covered frames are tallied before the visibility test, because a find during a blink is
        // an error of its own and must not depend on whether the frame also enters the position
        // error.
        if (t.covered) {
            ++blinkFrames;
            coveredFound += s.found ? 1 : 0;
        }
        if (!t.visible) continue;
        ++visible;
        if (!s.found) continue;
        ++tracked;
        sum += std::pow(cv::norm(s.centre - t.centre), 2);
    }
    const auto analysis = tarvix::analyseNystagmus(*trace);
    const auto summary =
        tarvix::summariseNystagmus(*trace, analysis, 0, int(trace->samples.size()));
    const double period = 1 / motion.beatsPerSecond;
    const double last = (rec.truth.size() - 1) / tarvix::FrameEncoder::kFramesPerSecond;
    int trueBeats = 0;
    // Each beat's quick phase ends a period, so the first starts at period minus its duration: at
    // 2.5 beats/s the starts lie 0.4 s apart. One that would start at or after the last frame is
    // not expected from the analysis.
    for (double start = period - motion.quickPhaseSeconds; start < last; start += period) {
        ++trueBeats;
    }
    const cv::Point2d truth = trueSlowPhase(motion.beat, motion.slowPhaseVelocity);
    const cv::Point2d measured(summary.slowPhaseHorizontal, summary.slowPhaseVertical);
    // The length of the difference vector, so drift on the wrong axis counts too. With a truth of
    // (-60, 0), a measured (-57, 0) is 3 px/s off, which is 5 % and just passes.
    const double error = 100 * cv::norm(measured - truth) / motion.slowPhaseVelocity;
    // With no tracked frame this is NAN, which fails the comparison in the return below instead of
    // passing as a perfect zero.
    const double rms = tracked ? std::sqrt(sum / tracked) : NAN;
    std::printf("%-6s %6.0f %5.1f %7.3f %5d/%-5d %8.2f %8.2f %7.2f %4d/%-4d %-6s %5d/%d\n",
                name(motion.beat), motion.slowPhaseVelocity, motion.beatsPerSecond, rms, tracked,
                visible, summary.slowPhaseHorizontal, summary.slowPhaseVertical, error,
                summary.beats, trueBeats, tarvix::beatDirectionName(summary.direction).c_str(),
                blinkFrames - coveredFound, blinkFrames);
    return rms <= 1 && error <= 5 && std::abs(summary.beats - trueBeats) <= 1 && coveredFound == 0;
}

// What measureScene found for one scene. The NAN and zero defaults matter: a scene that could not
// be recorded or opened is returned untouched and then fails the limits.
struct SceneFigures {
    int centreVisible = 0;
    int found = 0;  // of the frames with the centre visible
    int coveredFound = 0;
    double rms = NAN;
    double p99 = NAN;
    double decodeMs = 0;  // per frame
    double trackMs = 0;
};

// Records the scene, then reads it back frame by frame through one tracker, timing the reading and
// the tracking separately.
SceneFigures measureScene(const std::string& path, const democam::EyeScene& scene, double seconds) {
    SceneFigures f;
    const democam::SyntheticEye eye({640, 480}, tarvix::FrameEncoder::kFramesPerSecond,
                                    scene.motion, scene.look);
    const int frames = int(seconds * tarvix::FrameEncoder::kFramesPerSecond);
    const auto rec = democam::recordEye(path, eye, frames);
    cv::VideoCapture capture;
    if (!rec.written || !capture.open(path, cv::CAP_FFMPEG)) return f;
    using Clock = std::chrono::steady_clock;
    tarvix::PupilTracker tracker;
    std::vector<double> errors;
    cv::Mat frame;
    double decodeSeconds = 0, trackSeconds = 0;
    int decoded = 0;
    for (std::size_t i = 0;; ++i) {
        const auto t0 = Clock::now();
        // The end of the file ends the loop, and the failed read is left out of the decoding time.
        if (!capture.read(frame)) break;
        const auto t1 = Clock::now();
        const tarvix::PupilSample s = tracker.track(frame);
        const auto t2 = Clock::now();
        decodeSeconds += std::chrono::duration<double>(t1 - t0).count();
        trackSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++decoded;
        // A decoded frame beyond the truth still counts in the mean times but has nothing to be
        // compared with.
        if (i >= rec.truth.size()) continue;
        const auto& t = rec.truth[i];
        if (t.covered) {
            f.coveredFound += s.found ? 1 : 0;
            continue;
        }
        ++f.centreVisible;
        if (!s.found) continue;
        ++f.found;
        errors.push_back(cv::norm(s.centre - t.centre));
    }
    if (decoded == 0) return f;
    f.decodeMs = 1000 * decodeSeconds / decoded;
    f.trackMs = 1000 * trackSeconds / decoded;
    if (!errors.empty()) {
        double sum = 0;
        for (double e : errors) sum += e * e;
        f.rms = std::sqrt(sum / double(errors.size()));
        std::sort(errors.begin(), errors.end());
        // The index is truncated: 250 errors give 247, the 248th smallest, and a single error
        // gives 0. The clamp keeps it inside the array.
        f.p99 = errors[std::min(errors.size() - 1, std::size_t(0.99 * double(errors.size())))];
    }
    return f;
}

// Measures the named scenes, or all for an empty list, and returns the exit status. A seconds
// value of 0 or less means each scene's own length.
int reportScenes(const std::vector<std::string>& names, double seconds) {
    // Keeps OpenCV's own parallel loops on one thread, so the tracking time does not depend on the
    // number of cores.
    cv::setNumThreads(1);
    // The process id keeps simultaneous runs from writing to the same file; the scenes of one run
    // take turns with it.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("eye_scene_" + std::to_string(::getpid()) + ".wmv"))
                                 .string();
    std::printf("%-22s %7s %8s %7s %7s %8s %9s %8s\n", "scene", "frames", "found %", "rms px",
                "p99 px", "covered", "decode ms", "track ms");
    bool allWithin = true;
    for (const auto& scene : democam::eyeScenes()) {
        if (!names.empty() && std::find(names.begin(), names.end(), scene.name) == names.end()) {
            continue;
        }
        const double length = seconds > 0 ? seconds : scene.seconds;
        const SceneFigures f = measureScene(path, scene, length);
        // NAN when no frame had its centre visible, which makes the 97 % test below false.
        const double share = f.centreVisible ? 100.0 * f.found / f.centreVisible : NAN;
        std::printf("%-22s %7d %8.2f %7.3f %7.3f %8d %9.2f %8.2f\n", scene.name.c_str(),
                    f.centreVisible, share, f.rms, f.p99, f.coveredFound, f.decodeMs, f.trackMs);
        // Shows each row as its scene finishes, even when the output goes to a pipe or file.
        std::fflush(stdout);
        allWithin = allWithin && share >= 97 && f.rms <= 0.5 && f.p99 <= 1.5 && f.coveredFound == 0;
    }
    std::filesystem::remove(path);
    std::printf("%s\n", allWithin ? "all scenes within the limits" : "OUTSIDE THE LIMITS");
    return allWithin ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--scenes") == 0) {
        std::vector<std::string> names;
        double seconds = 0;
        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
                // Steps over the value so it is not taken for a scene name. Text that is no number
                // reads as 0, which selects the scenes' own lengths.
                seconds = std::atof(argv[++i]);
            } else {
                names.emplace_back(argv[i]);
            }
        }
        return reportScenes(names, seconds);
    }
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("eye_accuracy_" + std::to_string(::getpid()) + ".wmv"))
                                 .string();
    std::printf(
        "beat   px/s   Hz   rms px  tracked      SPV h    SPV v   err %%  beats     dir    "
        "blink lost\n");
    bool allWithin = true;
    for (Beat beat : {Beat::Left, Beat::Right, Beat::Up}) {
        for (double speed : {15.0, 60.0, 150.0}) {
            democam::EyeMotion m;
            m.beat = beat;
            m.slowPhaseVelocity = speed;
            m.beatsPerSecond = 2.5;
            m.verticalWander = false;
            // The call stands left of && so that every row is still measured and printed after one
            // has failed.
            allWithin = reportOne(path, m, 30) && allWithin;
        }
    }
    // Each blink lasts 0.25 s, half of the 0.5 s between beats, so the beat count and velocity
    // must hold up across gaps in the track.
    democam::EyeMotion blinking;
    blinking.beat = Beat::Left;
    blinking.slowPhaseVelocity = 50;
    blinking.beatsPerSecond = 2;
    blinking.blinkEverySeconds = 1.7;
    blinking.blinkSeconds = 0.25;
    allWithin = reportOne(path, blinking, 30) && allWithin;
    std::filesystem::remove(path);
    // The text is passed as an argument to %s, so its percent sign stands single, whereas the
    // table heading above is itself the format and needs it doubled.
    std::printf("%s\n", allWithin ? "all within the limits (rms <= 1 px, SPV <= 5 %, beats +-1, "
                                    "blinks lost)"
                                  : "OUTSIDE THE LIMITS");
    return allWithin ? 0 : 1;
}
