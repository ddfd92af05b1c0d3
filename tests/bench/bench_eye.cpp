// Eye-movement analysis speed: a 2-minute 640 x 480 WMV2 recording of the
// demo eye with the overlay, decoded and tracked frame by frame, then the
// nystagmus analysis, as the window and tarvix2-eye run it. The benchmark
// keeps itself (and the decoder's threads) on one core, the figure that
// counts:
//   build/tests/bench/bench_eye
// Counters: fps (frames analysed per second of wall-clock time) and
// x_real_time (how many times faster than the recording plays); on a busy
// machine the wall clock also counts other programs' turns on the core, so
// fps_cpu and x_real_time_cpu give the same per second of the process's own
// processor time.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <opencv2/core.hpp>

#include "../helpers/eye_recording.h"
#include "eye/eye_report.h"
#include "eye/limbus.h"
#include "eye/recording_trace.h"
#include "eye_scenes.h"
#include "one_core.h"

namespace {

constexpr double kSeconds = 120;
constexpr double kRecordingFps = 30;

// Written once per run, removed at exit.
struct TwoMinuteRecording {
    std::string path;
    TwoMinuteRecording() {
        const auto p = std::filesystem::temp_directory_path() /
                       ("bench_eye_" + std::to_string(::getpid()) + ".wmv");
        democam::EyeMotion motion;
        motion.blinkEverySeconds = 5;
        if (tarvix::testing::recordSyntheticEye(p.string(), motion, kSeconds).written) {
            path = p.string();
        }
    }
    ~TwoMinuteRecording() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove(path, ignored);
    }
};

const std::string& twoMinuteRecording() {
    static const TwoMinuteRecording recording;
    return recording.path;
}

void BM_AnalyseTwoMinuteRecording(benchmark::State& state) {
    cv::setNumThreads(1);
    const std::string& path = twoMinuteRecording();
    if (path.empty()) {
        state.SkipWithError("recording not written");
        return;
    }
    if (!stayOnOneCore()) {
        state.SkipWithError("cannot keep to one core");
        return;
    }
    std::size_t frames = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        const double cpuBefore = processCpuSeconds();
        const auto trace = tarvix::traceRecording(path, {});
        if (!trace) {
            state.SkipWithError("recording not read");
            return;
        }
        // The whole report the window and tarvix2-eye make: phases, torsion,
        // scale and figures.
        const auto report = tarvix::analyseEyeTrace(*trace, std::nullopt);
        benchmark::DoNotOptimize(report.analysis.quickPhases.data());
        cpuSeconds += processCpuSeconds() - cpuBefore;
        frames += trace->samples.size();
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["x_real_time"] =
        benchmark::Counter(double(frames) / kRecordingFps, benchmark::Counter::kIsRate);
    if (cpuSeconds > 0) {
        state.counters["fps_cpu"] = double(frames) / cpuSeconds;
        state.counters["x_real_time_cpu"] = double(frames) / kRecordingFps / cpuSeconds;
    }
}
BENCHMARK(BM_AnalyseTwoMinuteRecording)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

// The tracker alone on decoded frames, to tell decoding and tracking apart.
void BM_TrackOneFrame(benchmark::State& state) {
    cv::setNumThreads(1);
    const democam::SyntheticEye eye({640, 480}, 30);
    std::vector<cv::Mat> frames;
    for (int i = 0; i < 30; ++i) frames.push_back(eye.render(std::uint64_t(i)));
    tarvix::PupilTracker tracker;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tracker.track(frames[i++ % frames.size()]).centre);
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TrackOneFrame)->Unit(benchmark::kMicrosecond);

// The iris's width (the eye model's scale), measured on every third frame of
// the trace: its cost per measured frame.
void BM_MeasureIrisWidth(benchmark::State& state) {
    cv::setNumThreads(1);
    democam::EyeLook look;
    look.goggle = true;
    look.irisTexture = true;
    look.lashes = true;
    look.noise = 2;
    const democam::SyntheticEye eye({640, 480}, 30, {}, look);
    std::vector<cv::Mat> frames;
    std::vector<tarvix::PupilSample> pupils;
    tarvix::PupilTracker tracker;
    for (int i = 0; i < 30; ++i) {
        frames.push_back(eye.render(std::uint64_t(i)));
        pupils.push_back(tracker.track(frames.back()));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ % frames.size();
        benchmark::DoNotOptimize(tarvix::measureIrisWidth(frames[k], pupils[k]));
    }
}
BENCHMARK(BM_MeasureIrisWidth)->Unit(benchmark::kMicrosecond);

// The tracker alone on the goggle eye (textured iris, lashes, noise and blur,
// the lid over the top third of the pupil): the rim seen in part is fitted
// with its shape, and every found pupil's rim is placed twice.
void BM_TrackOneGoggleFrame(benchmark::State& state) {
    cv::setNumThreads(1);
    const democam::EyeScene* scene = democam::findEyeScene("drooping-lid");
    if (!scene) {
        state.SkipWithError("no drooping-lid scene");
        return;
    }
    const democam::SyntheticEye eye({640, 480}, 30, scene->motion, scene->look);
    std::vector<cv::Mat> frames;
    for (int i = 0; i < 30; ++i) frames.push_back(eye.render(std::uint64_t(i)));
    tarvix::PupilTracker tracker;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tracker.track(frames[i++ % frames.size()]).centre);
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TrackOneGoggleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
