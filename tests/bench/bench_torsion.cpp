// The whole eye-movement analysis with torsion, on a goggle eye whose iris
// rolls: a 2-minute 640 x 480 WMV2 recording of the "torsional-lid-glints"
// scene (textured iris, a lid over a third of it, two glints, lashes, noise)
// made through the program's writer, decoded, tracked, its torsion measured
// frame by frame, then the nystagmus and torsion analyses, as the window and
// tarvix2-eye run them. Kept to one core:
//   build/tests/bench/bench_torsion
// Counters as in bench_eye: fps and x_real_time by the wall clock, fps_cpu
// and x_real_time_cpu by the process's own processor time (the figure that
// holds on a busy machine). BM_MeasureOneFrame is the torsion's own cost per
// frame: unwrapping the iris and matching it against the reference.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <opencv2/core.hpp>

#include "eye/iris_strip.h"
#include "eye/recording_trace.h"
#include "eye/torsion_analysis.h"
#include "eye/torsion_meter.h"
#include "eye_recorder.h"
#include "eye_scenes.h"
#include "goggle_eye.h"
#include "one_core.h"
#include "video/frame_encoder.h"

namespace {

constexpr double kSeconds = 120;
constexpr double kRecordingFps = tarvix::FrameEncoder::kFramesPerSecond;
constexpr const char* kScene = "torsional-lid-glints";

struct TwoMinuteRecording {
    std::string path;
    TwoMinuteRecording() {
        const auto p = std::filesystem::temp_directory_path() /
                       ("bench_torsion_" + std::to_string(::getpid()) + ".wmv");
        const democam::EyeScene* scene = democam::findEyeScene(kScene);
        if (!scene) return;
        const democam::SyntheticEye eye({640, 480}, kRecordingFps, scene->motion, scene->look);
        if (democam::recordEye(p.string(), eye, int(kSeconds * kRecordingFps)).written) {
            path = p.string();
        }
    }
    ~TwoMinuteRecording() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove(path, ignored);
    }
};

void BM_AnalyseTwoMinutesWithTorsion(benchmark::State& state) {
    cv::setNumThreads(1);
    static const TwoMinuteRecording recording;
    if (recording.path.empty()) {
        state.SkipWithError("recording not written");
        return;
    }
    if (!stayOnOneCore()) {
        state.SkipWithError("cannot keep to one core");
        return;
    }
    std::size_t frames = 0, measured = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        const double cpuBefore = processCpuSeconds();
        const auto trace = tarvix::traceRecording(recording.path, {});
        if (!trace) {
            state.SkipWithError("recording not read");
            return;
        }
        const int n = int(trace->samples.size());
        const auto analysis = tarvix::analyseNystagmus(*trace);
        const auto torsion = tarvix::analyseTorsion(*trace);
        const auto summary = tarvix::summariseTorsion(torsion, 0, n);
        benchmark::DoNotOptimize(analysis.quickPhases.data());
        benchmark::DoNotOptimize(summary.slowPhaseVelocity);
        cpuSeconds += processCpuSeconds() - cpuBefore;
        frames += std::size_t(n);
        measured += std::size_t(summary.measuredFrames);
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["x_real_time"] =
        benchmark::Counter(double(frames) / kRecordingFps, benchmark::Counter::kIsRate);
    state.counters["torsion_measured_share"] = frames ? double(measured) / double(frames) : 0;
    if (cpuSeconds > 0) {
        state.counters["fps_cpu"] = double(frames) / cpuSeconds;
        state.counters["x_real_time_cpu"] = double(frames) / kRecordingFps / cpuSeconds;
    }
}
BENCHMARK(BM_AnalyseTwoMinutesWithTorsion)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

void BM_MeasureOneFrame(benchmark::State& state) {
    cv::setNumThreads(1);
    const democam::EyeScene* scene = democam::findEyeScene(kScene);
    const democam::SyntheticEye eye({640, 480}, kRecordingFps, scene->motion, scene->look);
    const democam::PupilTruth first = eye.truth(0);
    const auto rings = tarvix::findIrisRings(eye.render(0), first.centre, first.axes.width / 2);
    if (!rings) {
        state.SkipWithError("no iris found");
        return;
    }
    std::vector<cv::Mat> frames;
    std::vector<cv::Point2d> centres;
    for (int i = 0; i < 30; ++i) {
        frames.push_back(eye.render(std::uint64_t(i)));
        centres.push_back(eye.truth(std::uint64_t(i)).centre);
    }
    cv::Mat work;
    const tarvix::IrisStrip reference = tarvix::unwrapIris(frames[0], centres[0], *rings, work);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ % frames.size();
        const auto strip = tarvix::unwrapIris(frames[k], centres[k], *rings, work);
        benchmark::DoNotOptimize(tarvix::matchRoll(reference, strip).degrees);
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MeasureOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
