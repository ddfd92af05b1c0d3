// Checks a recording made from the demo camera, decoded independently with
// FFmpeg through OpenCV:
//   check_recording FILE WIDTH HEIGHT ID MIN_FRAMES [MAX_RUNS [CAMERA_FPS]]
// Every frame must be WIDTH x HEIGHT and carry the overlay: the ID box as
// the program draws it for ID (white, with the text), the white date box
// with its text, and the head figure's grey disc on its white square. The
// demo camera numbers its pictures, CAMERA_FPS (default 30) a second; they
// must run on with the file's frames, 30 a second, from the first to the
// last: a number may come twice or be skipped only as the recording's pacing
// does it, keeping each frame within kMaxPacingOffset of its camera
// picture's time, so a lost stretch or a frozen one fails. The repeats and
// skips are printed, for a test to compare with the recording's frame
// accounting. With MAX_RUNS (default 1) the numbers may start afresh up to
// MAX_RUNS - 1 times (a demo camera started again numbers from 0), each run
// on time; the runs are printed. Prints a summary; exits 0 when everything
// holds, 1 with the first fault otherwise.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <string>
#include <utility>
#include <vector>

#include "video/frame_code.h"
#include "video/frame_pacer.h"
#include "video/overlay.h"

namespace {

constexpr int kBoxHeight = 20;
// Frames a camera picture may be away from its place in the file, as the
// recording's pacing allows it: a camera that is late (a busy machine, the
// demo camera itself starved) is padded with repeats for up to the pacer's
// longest filled gap, so a picture that late is on time by the recording's
// own rule; then the pacer's own early and late allowances. A stretch lost
// or frozen for longer fails.
constexpr double kMaxPacingOffset =
    30.0 * double(tarvix::FramePacer::kMaxFilledGap.count()) / 1000 +
    tarvix::FramePacer::kLatePlaces + tarvix::FramePacer::kEarlyPlaces;
constexpr int kIdBoxWidth = 142;
constexpr int kDateBoxWidth = 255;

int fail(const char* what, int frame) {
    std::printf("FAIL frame %d: %s\n", frame, what);
    return 1;
}

// Shares of the region's pixels that are near white and that are dark.
struct Shades {
    double white = 0;
    double dark = 0;
};

Shades shadesOf(const cv::Mat& frame, const cv::Rect& region) {
    cv::Mat grey;
    cv::cvtColor(frame(region), grey, cv::COLOR_BGR2GRAY);
    const double n = double(grey.total());
    return {cv::countNonZero(grey > 200) / n, cv::countNonZero(grey < 100) / n};
}

// The largest mean grey-level difference between two boxes over any band of
// the width of a character, so that one wrong digit stands out of the
// compression noise spread over the whole box.
constexpr int kCharacterWidth = 10;
constexpr double kMaxIdDifference = 20;

double worstColumnDifference(const cv::Mat& actual, const cv::Mat& drawn) {
    cv::Mat a;
    cv::Mat d;
    cv::cvtColor(actual, a, cv::COLOR_BGR2GRAY);
    cv::cvtColor(drawn, d, cv::COLOR_BGR2GRAY);
    cv::Mat diff;
    cv::absdiff(a, d, diff);
    double worst = 0;
    for (int x = 0; x + kCharacterWidth <= diff.cols; x += 2) {
        worst = std::max(worst, cv::mean(diff(cv::Rect(x, 0, kCharacterWidth, diff.rows)))[0]);
    }
    return worst;
}

// A box of white with black text: mostly white, with some dark text in it.
bool isTextBox(const Shades& s) {
    return s.white > 0.6 && s.dark > 0.03;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6 || argc > 8) {
        std::fprintf(stderr,
                     "usage: check_recording FILE WIDTH HEIGHT ID MIN_FRAMES "
                     "[MAX_RUNS [CAMERA_FPS]]\n");
        return 2;
    }
    const std::size_t maxRuns = argc >= 7 ? std::size_t(std::atoi(argv[6])) : 1;
    const double cameraFps = argc == 8 ? std::atof(argv[7]) : 30;
    if (!(cameraFps > 0)) return 2;
    const std::string path = argv[1];
    const int W = std::atoi(argv[2]);
    const int H = std::atoi(argv[3]);
    const int id = std::atoi(argv[4]);
    const int minFrames = std::atoi(argv[5]);

    // The ID box as the program draws it, to compare the file's box with.
    cv::Mat expected(H, W, CV_8UC3, cv::Scalar(0, 0, 0));
    tarvix::drawIdBox(expected, tarvix::idBoxText(id), H);
    const cv::Rect idBox(0, H - kBoxHeight, kIdBoxWidth, kBoxHeight);
    const cv::Rect dateBox(W - kDateBoxWidth, H - kBoxHeight, kDateBoxWidth, kBoxHeight);
    // The disc's middle (the wireframe crosses it, so the median is taken)
    // and the bottom-left corner of the white square around it.
    const cv::Rect disc(22, 22, 41, 41);
    const cv::Rect squareCorner(1, 78, 6, 6);

    cv::VideoCapture file(path, cv::CAP_FFMPEG);
    if (!file.isOpened()) return fail("the file does not open", 0);
    cv::Mat frame;
    int frames = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;  // first and last number
    std::uint32_t previous = 0;
    int runStart = 0;  // the file's frame of the run's first picture
    long repeated = 0;
    long skipped = 0;
    double worstIdDiff = 0;
    while (file.read(frame)) {
        if (frame.cols != W || frame.rows != H) return fail("wrong frame size", frames);
        const auto number = tarvix::readFrameCode(frame);
        if (!number) return fail("no readable frame number", frames);
        // How far the picture is from its place, in frames.
        const double offset = runs.empty() ? 0
                                           : double(*number - runs.back().first) * 30 / cameraFps -
                                                 (frames - runStart);
        const bool onTime =
            !runs.empty() && *number >= previous && std::abs(offset) <= kMaxPacingOffset;
        if (!onTime) {
            if (runs.size() == maxRuns) {
                std::printf("FAIL frame %d: camera frame %u follows %u\n", frames, *number,
                            previous);
                return 1;
            }
            runs.emplace_back(*number, *number);
            runStart = frames;
        } else if (*number == previous) {
            ++repeated;
        } else {
            skipped += long(*number - previous) - 1;
        }
        runs.back().second = *number;
        previous = *number;

        if (!isTextBox(shadesOf(frame, idBox))) return fail("no white ID box", frames);
        if (!isTextBox(shadesOf(frame, dateBox))) return fail("no white date box", frames);
        const double diff = worstColumnDifference(frame(idBox), expected(idBox));
        worstIdDiff = std::max(worstIdDiff, diff);
        if (diff > kMaxIdDifference) {
            std::printf("FAIL frame %d: the ID box differs from the one drawn for ID %d by %.1f\n",
                        frames, id, diff);
            return 1;
        }

        cv::Mat discGrey;
        cv::cvtColor(frame(disc), discGrey, cv::COLOR_BGR2GRAY);
        std::vector<uchar> values(discGrey.begin<uchar>(), discGrey.end<uchar>());
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        const int median = values[values.size() / 2];
        if (median < 180 || median > 220) return fail("no grey disc of the head figure", frames);
        if (shadesOf(frame, squareCorner).white < 0.9) {
            return fail("no white square around the head figure", frames);
        }
        ++frames;
    }
    if (frames < minFrames) {
        std::printf("FAIL: %d frames, expected at least %d\n", frames, minFrames);
        return 1;
    }
    std::string runText;
    for (const auto& [first, last] : runs) {
        runText +=
            (runText.empty() ? "" : ", ") + std::to_string(first) + " to " + std::to_string(last);
    }
    std::printf(
        "OK %d frames of %dx%d, camera frames %s on time, %ld repeated and %ld skipped, "
        "ID box within %.1f grey levels of the drawn one in every character band\n",
        frames, W, H, runText.c_str(), repeated, skipped, worstIdDiff);
    return 0;
}
