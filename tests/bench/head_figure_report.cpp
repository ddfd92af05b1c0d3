// How well the head orientation is read back from the burnt-in figure: a
// table, run by hand:
//   build/tests/bench/head_figure_report [--count N] [--minutes M]
// Rows:
//   drawn      N random orientations (uniform over all rotations) drawn on
//              the demo eye's picture, read from the frame as drawn;
//   wmv2       the same frames through the recording's WMV2 encoder, each
//              frame read on its own;
//   recording  an M-minute WMV2 recording (default 2) of the demo eye whose
//              head holds a random pose for 8 s and turns to the next in 2 s,
//              read whole by readHeadTrackFromPicture (fits on every 6th frame
//              and between fits that disagree, interpolated between): the
//              error over every frame, and the time the whole read took.
// Columns: frames, the angle error's median, 90th percentile and worst in
// degrees, the share over 30 degrees, the share flagged ambiguous, the share
// not found, and the share over 30 degrees off yet not flagged ambiguous.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <opencv2/videoio.hpp>
#include <random>
#include <string>
#include <vector>

#include "synthetic_eye.h"
#include "video/frame_encoder.h"
#include "video/frame_pipeline.h"
#include "video/head_figure_reading.h"
#include "video/overlay.h"

namespace {

using tarvix::Quaternion;

Quaternion randomOrientation(std::mt19937& random) {
    std::normal_distribution<double> n;
    const double w = n(random), x = n(random), y = n(random), z = n(random);
    const double len = std::sqrt(w * w + x * x + y * y + z * z);
    return {float(w / len), float(x / len), float(y / len), float(z / len)};
}

Quaternion between(const Quaternion& a, const Quaternion& b, double t) {
    // Normalised linear blend along the shorter arc: near enough a slerp
    // for a test motion.
    const double dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    const double s = dot < 0 ? -1 : 1;
    const double w = (1 - t) * a.w + t * s * b.w, x = (1 - t) * a.x + t * s * b.x,
                 y = (1 - t) * a.y + t * s * b.y, z = (1 - t) * a.z + t * s * b.z;
    const double len = std::sqrt(w * w + x * x + y * y + z * z);
    return {float(w / len), float(x / len), float(y / len), float(z / len)};
}

struct Row {
    std::vector<double> errors;
    int ambiguous = 0;
    int wrongUnflagged = 0;  // over 30 degrees off and not flagged ambiguous
    int missing = 0;
    int frames = 0;
};

void add(Row& row, bool found, double error, bool ambiguous) {
    ++row.frames;
    row.ambiguous += ambiguous;
    if (!found) {
        ++row.missing;
        return;
    }
    row.errors.push_back(error);
    row.wrongUnflagged += error > 30 && !ambiguous;
}

void print(const char* name, Row row, double seconds = -1) {
    std::sort(row.errors.begin(), row.errors.end());
    const auto at = [&](double p) {
        return row.errors.empty() ? NAN
                                  : row.errors[std::size_t(p * double(row.errors.size() - 1))];
    };
    const double over30 = double(
        std::count_if(row.errors.begin(), row.errors.end(), [](double e) { return e > 30; }));
    std::printf("%-10s %7d %8.1f %8.1f %8.1f %8.1f%% %8.1f%% %8.1f%%", name, row.frames, at(0.5),
                at(0.9), row.errors.empty() ? NAN : row.errors.back(),
                100.0 * over30 / std::max<double>(1, double(row.errors.size())),
                100.0 * row.ambiguous / std::max(1, row.frames),
                100.0 * row.missing / std::max(1, row.frames));
    std::printf(" %8.1f%%", 100.0 * row.wrongUnflagged / std::max(1, row.frames));
    if (seconds >= 0) std::printf("   read in %.1f s", seconds);
    std::printf("\n");
}

cv::Mat figureFrame(const democam::SyntheticEye& eye, int i, const Quaternion& q,
                    const tarvix::HeadModel& model) {
    cv::Mat frame = eye.render(std::uint64_t(i));
    std::tm when{};
    when.tm_year = 126;
    when.tm_mday = 15;
    tarvix::drawRecordingFrame(frame, tarvix::RecordingFrameOptions{}, frame.cols, frame.rows,
                               tarvix::idBoxText(12345678), when, q, model);
    return frame;
}

}  // namespace

int main(int argc, char** argv) {
    int count = 300;
    double minutes = 2;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--count"))
            count = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--minutes"))
            minutes = std::max(0.1, std::atof(argv[++i]));
    }
    const tarvix::HeadModel model = tarvix::buildHeadModel();
    const tarvix::HeadFigureReader reader(model);
    const democam::SyntheticEye eye({640, 480}, tarvix::FrameEncoder::kFramesPerSecond);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("head_figure_report_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);

    std::printf("%-10s %7s %8s %8s %8s %9s %9s %9s %9s\n", "row", "frames", "median", "p90",
                "worst", ">30deg", "ambig.", "missing", "unflagged");
    std::mt19937 random(31);
    std::vector<Quaternion> truth;
    for (int i = 0; i < count; ++i) truth.push_back(randomOrientation(random));

    Row drawn;
    const std::string single = (dir / "single.wmv").string();
    tarvix::FrameEncoder encoder;
    if (!encoder.open(single, {640, 480})) return 2;
    for (int i = 0; i < count; ++i) {
        const cv::Mat frame = figureFrame(eye, i, truth[std::size_t(i)], model);
        const tarvix::FigureReading r = reader.read(frame);
        add(drawn, r.found, tarvix::rotationAngleDegrees(r.head, truth[std::size_t(i)]),
            r.ambiguous);
        if (!encoder.append(frame)) return 2;
    }
    if (!encoder.close()) return 2;
    print("drawn", drawn);

    Row wmv;
    cv::VideoCapture capture(single);
    cv::Mat frame;
    for (int i = 0; i < count && capture.read(frame); ++i) {
        const tarvix::FigureReading r = reader.read(frame);
        add(wmv, r.found, tarvix::rotationAngleDegrees(r.head, truth[std::size_t(i)]), r.ambiguous);
    }
    print("wmv2", wmv);

    // Poses held 8 s, turned between in 2 s.
    const int fps = tarvix::FrameEncoder::kFramesPerSecond;
    const int frames = int(minutes * 60 * fps);
    const int hold = 8 * fps, turn = 2 * fps;
    std::vector<Quaternion> poses{{1, 0, 0, 0}};
    std::vector<Quaternion> motion;
    while (int(motion.size()) < frames) {
        poses.push_back(randomOrientation(random));
        const Quaternion &a = poses[poses.size() - 2], &b = poses.back();
        for (int i = 0; i < hold; ++i) motion.push_back(a);
        for (int i = 0; i < turn; ++i) motion.push_back(between(a, b, double(i) / turn));
    }
    motion.resize(std::size_t(frames));
    const std::string recording = (dir / "recording.wmv").string();
    tarvix::FrameEncoder recorder;
    if (!recorder.open(recording, {640, 480})) return 2;
    for (int i = 0; i < frames; ++i)
        if (!recorder.append(figureFrame(eye, i, motion[std::size_t(i)], model))) return 2;
    if (!recorder.close()) return 2;

    const auto start = std::chrono::steady_clock::now();
    const std::vector<tarvix::PictureHeadRow> rows =
        tarvix::readHeadTrackFromPicture(recording, model);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Row whole;
    for (std::size_t i = 0; i < rows.size() && i < motion.size(); ++i) {
        const tarvix::HeadTrackRow& r = rows[i].row;
        add(whole, r.source == "picture",
            tarvix::rotationAngleDegrees({r.w, r.x, r.y, r.z}, motion[i]), rows[i].ambiguous);
    }
    print("recording", whole, seconds);
    std::filesystem::remove_all(dir);
    return 0;
}
