// The recording path on frames from memory -- capture-size scaling, the
// interlace filter, the overlay and WMV2 encoding into a temporary file --
// next to a bare cv::VideoWriter writing the same frames. Each iteration is
// a whole recording of 90 frames, from opening the writer to the complete
// file. Prints the frame rates and their ratio at the end.
//
// Run by hand: build/tests/bench/bench_recording
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <string>
#include <vector>

#include "sensors/head_orientation.h"
#include "video/frame_buffers.h"
#include "video/frame_encoder.h"
#include "video/frame_pipeline.h"
#include "video/overlay.h"

namespace {

using namespace tarvix;

constexpr int kFramesPerRecording = 90;
constexpr int kDistinctFrames = 16;

std::string tempVideo(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string("bench_") + name + "_" + std::to_string(::getpid()) + ".wmv"))
        .string();
}

// Camera-like pictures: lamp-lit grey, an eye whose pupil moves from frame
// to frame, and sensor noise (which is what makes encoding expensive).
std::vector<cv::Mat> cameraFrames(int w, int h) {
    cv::Mat noise(h, w, CV_8UC3);
    cv::randn(noise, cv::Scalar::all(0), cv::Scalar::all(3));
    noise = cv::abs(noise);
    std::vector<cv::Mat> frames;
    for (int i = 0; i < kDistinctFrames; ++i) {
        cv::Mat frame(h, w, CV_8UC3, cv::Scalar(110, 110, 110));
        const cv::Point centre(w / 2 + (i - kDistinctFrames / 2) * w / 200, h / 2);
        cv::ellipse(frame, {w / 2, h / 2}, {w * 36 / 100, h * 22 / 100}, 0, 0, 360,
                    cv::Scalar(175, 175, 175), -1, cv::LINE_AA);
        cv::circle(frame, centre, w * 11 / 100, cv::Scalar(80, 80, 80), -1, cv::LINE_AA);
        cv::circle(frame, centre, w * 45 / 1000, cv::Scalar(14, 14, 14), -1, cv::LINE_AA);
        frame += noise;
        frames.push_back(frame);
    }
    return frames;
}

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One recording with a bare writer; returns its duration in seconds.
double bareRecording(const std::vector<cv::Mat>& frames, cv::Size size, const std::string& path) {
    const auto start = Clock::now();
    cv::VideoWriter writer(path, cv::VideoWriter::fourcc('W', 'M', 'V', '2'), 30.0, size, true);
    for (int i = 0; i < kFramesPerRecording; ++i) writer.write(frames[i % kDistinctFrames]);
    writer.release();
    return secondsSince(start);
}

// One recording through the recording path; returns its duration in seconds
// (negative when a frame went missing).
double pathRecording(const std::vector<cv::Mat>& cameraFrames, cv::Size size,
                     const std::string& path) {
    RecordingFrameOptions options;
    options.interlaceFilter = true;
    const std::string idText = idBoxText(12345678);
    const Quaternion head{0.9f, 0.1f, 0.3f, 0.1f};
    const HeadModel model = buildHeadModel();
    const auto start = Clock::now();
    FrameEncoder encoder;
    encoder.open(path, size);
    FrameBuffers buffers;
    for (int i = 0; i < kFramesPerRecording; ++i) {
        // What a camera read does: the picture copied into a free buffer.
        const cv::Mat& source = cameraFrames[i % kDistinctFrames];
        cv::Mat frame = buffers.take(source.size(), source.type());
        source.copyTo(frame);
        scaleToCaptureSize(frame, size.width, size.height, &buffers);
        drawRecordingFrame(frame, options, size.width, size.height, idText, localTimeNow(), head,
                           model);
        encoder.append(frame);
    }
    encoder.close();
    const double seconds = secondsSince(start);
    return encoder.framesAppended() == kFramesPerRecording ? seconds : -1;
}

// Arguments: W, H, and the camera's divisor (1: the camera delivers W x H;
// 2: half of it, which the path doubles). Each iteration records once with
// the bare writer and once through the path, right after each other, so
// that the load of a shared machine falls on both alike; the results are
// the medians over the iterations.
void RecordingPathVersusBareWriter(benchmark::State& state) {
    const cv::Size size(int(state.range(0)), int(state.range(1)));
    const int divisor = int(state.range(2));
    const auto captureFrames = cameraFrames(size.width, size.height);
    const auto smallFrames =
        divisor == 1 ? captureFrames : cameraFrames(size.width / divisor, size.height / divisor);
    const std::string barePath = tempVideo("bare");
    const std::string pathPath = tempVideo("path");
    std::vector<double> bareSeconds;
    std::vector<double> pathSeconds;
    for (auto _ : state) {
        bareSeconds.push_back(bareRecording(captureFrames, size, barePath));
        pathSeconds.push_back(pathRecording(smallFrames, size, pathPath));
        if (pathSeconds.back() < 0) state.SkipWithError("a frame went missing");
    }
    std::filesystem::remove(barePath);
    std::filesystem::remove(pathPath);
    // Medians: a burst of load from elsewhere spoils one pair, not the result.
    std::vector<double> ratios;
    for (std::size_t i = 0; i < bareSeconds.size(); ++i)
        ratios.push_back(bareSeconds[i] / pathSeconds[i]);
    state.counters["bare_fps"] = kFramesPerRecording / median(bareSeconds);
    state.counters["path_fps"] = kFramesPerRecording / median(pathSeconds);
    state.counters["ratio"] = median(ratios);
}

BENCHMARK(RecordingPathVersusBareWriter)
    ->Args({640, 480, 1})
    ->Args({1920, 1080, 1})
    ->Args({640, 480, 2})
    ->Args({1920, 1080, 2})
    ->Iterations(7)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Collects every run's counters for the summary.
class RateCollector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) rows.push_back(run);
        ConsoleReporter::ReportRuns(runs);
    }
    std::vector<Run> rows;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RateCollector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-28s %10s %10s %7s\n", "recording (W/H/divisor)", "bare fps", "path fps",
                "ratio");
    for (const auto& run : reporter.rows) {
        const auto& c = run.counters;
        if (!c.count("ratio")) continue;
        std::string name = run.benchmark_name();
        name = name.substr(name.find('/') + 1);
        name = name.substr(0, name.find("/iterations"));
        std::printf("%-28s %10.1f %10.1f %7.2f\n", name.c_str(), c.at("bare_fps").value,
                    c.at("path_fps").value, c.at("ratio").value);
    }
    benchmark::Shutdown();
    return 0;
}
