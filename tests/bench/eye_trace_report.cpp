// The nystagmus analysis on a recorded eye movement: a horizontal position
// trace (`t_s,eye_pos_deg` per line, any rate) drives the goggle eye, which
// is recorded through the program's writer (WMV2 640 x 480 at 30 frames a
// second, overlay burnt in), tracked and analysed as the window does; or,
// with --direct, the trace resampled to 30 frames a second with Gaussian
// tracker noise is analysed without a picture. Prints one JSON object:
// what the analysis found, the track's error against the driving trace and
// the quick phases' start times. Run by hand (scripts/eye_trace_table).
//
//   eye_trace_report TRACE.csv [--repeats N] [--direct NOISE_PX] [--keep DIR]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../helpers/eye_recording.h"
#include "eye/nystagmus.h"
#include "eye/recording_trace.h"
#include "eye_scenes.h"

namespace {

struct Trace {
    std::vector<double> seconds, degrees;
};

bool readTrace(const std::string& path, Trace& out) {
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line)) return false;  // the header
    while (std::getline(in, line)) {
        char* end = nullptr;
        const double t = std::strtod(line.c_str(), &end);
        if (end == line.c_str() || *end != ',') return false;
        const char* rest = end + 1;
        const double d = std::strtod(rest, &end);
        if (end == rest || !std::isfinite(t) || !std::isfinite(d)) return false;
        out.seconds.push_back(t);
        out.degrees.push_back(d);
    }
    return out.seconds.size() >= 2;
}

int usage() {
    std::fprintf(stderr,
                 "usage: eye_trace_report TRACE.csv [--repeats N] [--direct NOISE_PX] [--keep "
                 "DIR]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    int repeats = 3;
    double directNoise = -1;
    std::string keep;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--repeats") {
            repeats = std::atoi(argv[i + 1]);
        } else if (arg == "--direct") {
            directNoise = std::atof(argv[i + 1]);
        } else if (arg == "--keep") {
            keep = argv[i + 1];
        } else {
            return usage();
        }
    }
    if (argc % 2 != 0 || repeats < 1 || repeats > 100) return usage();
    Trace source;
    if (!readTrace(argv[1], source)) {
        std::fprintf(stderr, "eye_trace_report: cannot read %s\n", argv[1]);
        return 1;
    }
    const double rate = (source.seconds.size() - 1) / (source.seconds.back() - source.seconds[0]);
    double mean = 0;
    for (double d : source.degrees) mean += d / double(source.degrees.size());

    // The goggle eye turns on a ball of this radius (pixels): a degree of
    // turn moves the pupil by about 2.6 px at the middle of the picture.
    democam::EyeScene scene = *democam::findEyeScene("jerk-right");
    const double radius = scene.look.eyeballRadius;
    democam::EyeMotion motion;
    motion.waveform = democam::Waveform::Recorded;
    motion.verticalWander = false;
    motion.pathRate = rate;
    for (double d : source.degrees) {
        motion.path.push_back({radius * std::sin((d - mean) * 3.14159265358979323846 / 180), 0});
    }
    const double fps = tarvix::FrameEncoder::kFramesPerSecond;
    const double seconds = repeats * double(source.degrees.size()) / rate;
    const int frames = int(seconds * fps);
    const democam::SyntheticEye eye({640, 480}, fps, motion, scene.look);

    tarvix::EyeTrace trace;
    std::vector<cv::Point2d> truth;
    for (int i = 0; i < frames; ++i) truth.push_back(eye.truth(std::uint64_t(i)).centre);
    if (directNoise >= 0) {
        std::mt19937 random(1);
        std::normal_distribution<double> noise(0, directNoise);
        trace.fps = fps;
        for (const cv::Point2d& c : truth) {
            tarvix::PupilSample s;
            s.found = true;
            s.centre = c + cv::Point2d(noise(random), noise(random));
            s.radius = 29;
            s.confidence = 1;
            trace.samples.push_back(s);
        }
    } else {
        const std::filesystem::path dir =
            keep.empty() ? std::filesystem::temp_directory_path() /
                               ("eye_trace_report_" + std::to_string(::getpid()))
                         : std::filesystem::path(keep);
        std::filesystem::create_directories(dir);
        const std::string video = (dir / "recorded_trace.wmv").string();
        if (!democam::recordEye(video, eye, frames).written) {
            std::fprintf(stderr, "eye_trace_report: cannot record %s\n", video.c_str());
            return 1;
        }
        const auto traced = tarvix::traceRecording(video, {});
        if (keep.empty()) std::filesystem::remove_all(dir);
        if (!traced) {
            std::fprintf(stderr, "eye_trace_report: cannot trace %s\n", video.c_str());
            return 1;
        }
        trace = *traced;
    }

    const auto analysis = tarvix::analyseNystagmus(trace);
    const auto s = tarvix::summariseNystagmus(trace, analysis, 0, int(trace.samples.size()));
    double sum = 0;
    int found = 0;
    for (std::size_t i = 0; i < trace.samples.size() && i < truth.size(); ++i) {
        if (!trace.samples[i].found) continue;
        sum += std::pow(cv::norm(trace.samples[i].centre - truth[i]), 2);
        ++found;
    }
    std::printf(
        "{\"frames\": %d, \"fps\": %g, \"seconds\": %.3f, \"found\": %d, \"rms_px\": %.4f,\n",
        int(trace.samples.size()), trace.fps, seconds, found, found ? std::sqrt(sum / found) : 0.0);
    std::printf(
        " \"pixels_per_degree\": %.4f, \"kind\": \"%s\", \"beats\": %d, \"direction\": \"%s\",\n",
        radius * 3.14159265358979323846 / 180, tarvix::nystagmusKindName(s.kind).c_str(), s.beats,
        tarvix::beatDirectionName(s.direction).c_str());
    std::printf(" \"slow_phase_px_s\": %.3f, \"speed_ratio\": %.3f, \"shape\": \"%s\",\n",
                s.slowPhaseHorizontal, s.slowPhaseSpeedRatio,
                tarvix::slowPhaseShapeName(s.shape).c_str());
    std::printf(" \"quick_phase_seconds\": [");
    for (std::size_t k = 0; k < analysis.quickPhases.size(); ++k) {
        std::printf("%s%.4f", k ? ", " : "", analysis.quickPhases[k].firstFrame / trace.fps);
    }
    std::printf("]}\n");
    return 0;
}
