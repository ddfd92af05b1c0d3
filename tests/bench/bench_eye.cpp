// Eye-movement analysis speed: a 2-minute 640 x 480 WMV2 recording of the
// demo eye with the overlay, decoded and tracked frame by frame, then the
// nystagmus analysis. Run on one core for the figure that counts:
//   taskset -c 0 build/tests/bench/bench_eye
// Counters: fps (frames analysed per second) and x_real_time (how many
// times faster than the recording plays).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <opencv2/core.hpp>

#include "../helpers/eye_recording.h"
#include "eye/recording_trace.h"

namespace {

constexpr double kSeconds = 120;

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
    std::size_t frames = 0;
    for (auto _ : state) {
        const auto trace = tarvix::traceRecording(path, {});
        if (!trace) {
            state.SkipWithError("recording not read");
            return;
        }
        const auto analysis = tarvix::analyseNystagmus(*trace);
        benchmark::DoNotOptimize(analysis.quickPhases.data());
        frames += trace->samples.size();
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["x_real_time"] =
        benchmark::Counter(double(frames) / 30.0, benchmark::Counter::kIsRate);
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

}  // namespace
