// The overlay as the recording worker draws it on every frame: the local
// time, the date box, the ID box and the head figure from the shared head
// orientation. Goal: well under 0.2 ms per 640 x 480 frame on one core.
#include <benchmark/benchmark.h>

#include <ctime>
#include <opencv2/core.hpp>

#include "sensors/head_orientation.h"
#include "video/overlay.h"

namespace {

using namespace tarvix;

cv::Mat frameOf(int width, int height) {
    cv::Mat frame(height, width, CV_8UC3);
    cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(255));
    return frame;
}

void BM_WholeOverlay(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    cv::Mat frame = frameOf(width, height);
    HeadOrientation head;
    head.writeHead({0.9f, 0.2f, 0.1f, 0.3f});
    const std::string idText = idBoxText(12345678);
    const HeadModel model = buildHeadModel();
    for (auto _ : state) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        drawDateBox(frame, width, height, local);
        drawIdBox(frame, idText, height);
        drawHeadFigure(frame, 1, head.readHead(), model);
        benchmark::DoNotOptimize(frame.data);
    }
}
BENCHMARK(BM_WholeOverlay)->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

void BM_HeadFigureOnly(benchmark::State& state) {
    cv::Mat frame = frameOf(640, 480);
    const HeadModel model = buildHeadModel();
    for (auto _ : state) {
        drawHeadFigure(frame, 1, {0.9f, 0.2f, 0.1f, 0.3f}, model);
        benchmark::DoNotOptimize(frame.data);
    }
}
BENCHMARK(BM_HeadFigureOnly)->Unit(benchmark::kMicrosecond);

void BM_BoxesOnly(benchmark::State& state) {
    cv::Mat frame = frameOf(640, 480);
    std::tm local{};
    local.tm_year = 121;
    local.tm_mday = 1;
    for (auto _ : state) {
        drawDateBox(frame, 640, 480, local);
        drawIdBox(frame, "ID:12345678", 480);
        benchmark::DoNotOptimize(frame.data);
    }
}
BENCHMARK(BM_BoxesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
