// The ID rewrite and the trim of a long recording made from the demo
// camera's pictures (with the overlay, as the program records), next to a
// plain single-thread OpenCV read-and-write copy loop of the same file in
// the same run. Prints frames per second, the ratio to the loop, and the
// PSNR of rewritten frames against the source outside the ID box.
//
// Run by hand: build/tests/bench/bench_rewrite
// (TARVIX_BENCH_MINUTES sets the recording's length, 10 by default).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <string>

#include "sensors/head_orientation.h"
#include "synthetic_eye.h"
#include "video/overlay.h"
#include "video/recording_rewrite.h"
#include "video/wmv_writer.h"

namespace {

using namespace tarvix;

const cv::Size kSize{640, 480};
const cv::Rect kIdBox{0, kSize.height - 20, 143, 20};

std::string tempVideo(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("bench_" + name + "_" + std::to_string(::getpid()) + ".wmv"))
        .string();
}

int benchFrames() {
    const char* minutes = std::getenv("TARVIX_BENCH_MINUTES");
    const double m = minutes ? std::atof(minutes) : 10.0;
    return std::max(30, int(m * 60 * 30));
}

// The recording, made once: demo-camera pictures with the date box, the ID
// box and the head figure, through the program's writer.
const std::string& source() {
    static const std::string path = [] {
        const std::string p = tempVideo("source");
        const democam::SyntheticEye eye(kSize, 30.0);
        const HeadModel model = buildHeadModel();
        WmvWriter writer;
        if (!writer.open(p, kSize)) std::abort();
        std::tm now{};
        const std::time_t t = std::time(nullptr);
        localtime_r(&t, &now);
        const int frames = benchFrames();
        for (int i = 0; i < frames; ++i) {
            cv::Mat frame = eye.render(std::uint64_t(i));
            drawDateBox(frame, kSize.width, kSize.height, now);
            drawIdBox(frame, idBoxText(42), kSize.height);
            drawHeadFigure(frame, 1, Quaternion{1, 0, 0, 0}, model);
            writer.write(frame);
        }
        writer.close();
        std::printf("source: %d frames of %dx%d, %.1f MB\n", frames, kSize.width, kSize.height,
                    std::filesystem::file_size(p) / 1e6);
        return p;
    }();
    return path;
}

double loopFps = 0;

// Each timed part starts with nothing left to write back: the rewrite syncs
// its file as it goes, and on ext4 such a sync also waits for what the
// part before it (the source, the loop's copy) left unwritten.
void settleDisk() {
    ::sync();
}

// PSNR of the rewritten frames against the source's, the ID box excluded.
double psnrOutsideIdBox(const std::string& a, const std::string& b) {
    cv::VideoCapture ca(a), cb(b);
    cv::Mat fa, fb;
    double squared = 0;
    long pixels = 0;
    for (int i = 0; ca.read(fa) && cb.read(fb); ++i) {
        if (i % 30) continue;
        fa(kIdBox).setTo(cv::Scalar::all(0));
        fb(kIdBox).setTo(cv::Scalar::all(0));
        cv::Mat diff;
        cv::absdiff(fa, fb, diff);
        diff.convertTo(diff, CV_64F);
        squared +=
            cv::sum(diff.mul(diff))[0] + cv::sum(diff.mul(diff))[1] + cv::sum(diff.mul(diff))[2];
        pixels += long(fa.total() - kIdBox.area()) * 3;
    }
    const double mse = squared / double(std::max(1L, pixels));
    return mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99.0;
}

void BM_OpenCvCopyLoop(benchmark::State& state) {
    const std::string& in = source();
    const std::string out = tempVideo("loop");
    for (auto _ : state) {
        settleDisk();
        cv::VideoCapture capture(in);
        cv::VideoWriter writer(out, cv::VideoWriter::fourcc('W', 'M', 'V', '2'), 30.0, kSize);
        cv::Mat frame;
        long frames = 0;
        const auto start = std::chrono::steady_clock::now();
        while (capture.read(frame)) {
            writer.write(frame);
            ++frames;
        }
        writer.release();
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        loopFps = frames / s;
        state.counters["fps"] = loopFps;
    }
    std::filesystem::remove(out);
}

void runRewrite(benchmark::State& state, const char* name, bool trim) {
    const std::string& in = source();
    const std::string out = tempVideo(name);
    const int frames = benchFrames();
    for (auto _ : state) {
        std::filesystem::remove(out);
        settleDisk();
        RecordingRewriter rewriter;
        RewriteJob job{in, out, trim ? frames / 4 : 0,
                       trim ? std::optional<int>(frames / 2) : std::nullopt,
                       trim ? std::nullopt : std::optional<std::string>(idBoxText(77))};
        const auto start = std::chrono::steady_clock::now();
        rewriter.start(job);
        rewriter.waitFinished(3600 * 1000);
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (rewriter.end() != RewriteEnd::Complete) {
            state.SkipWithError(rewriter.failure().c_str());
            break;
        }
        const double fps = rewriter.framesDone() / s;
        state.counters["fps"] = fps;
        if (loopFps > 0) state.counters["x_loop"] = fps / loopFps;
        std::printf("%s: %d frames, %.1f fps, %.2f x the OpenCV loop\n", name,
                    rewriter.framesDone(), fps, loopFps > 0 ? fps / loopFps : 0.0);
    }
    if (!trim) std::printf("PSNR outside the ID box: %.2f dB\n", psnrOutsideIdBox(in, out));
    std::filesystem::remove(out);
}

void BM_IdRewrite(benchmark::State& state) {
    runRewrite(state, "id_rewrite", false);
}
void BM_Trim(benchmark::State& state) {
    runRewrite(state, "trim", true);
}

BENCHMARK(BM_OpenCvCopyLoop)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_IdRewrite)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_Trim)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
