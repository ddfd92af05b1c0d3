// A recording in a process of its own, for the tests of what a crash or a
// full disk leaves behind: writes numbered 640 x 480 frames through the
// recording's encoder and reports each step on stdout, one line each:
//   appended N stored S      after every frame
//   failed N <reason>        when a write failed (N frames appended)
//   closed <complete 0|1> stored S
//
// record_frames PATH FRAMES [--realtime] [--file-limit BYTES] [--no-close]
//               [--size WxH] [--noise]
//   --realtime     paces frames at 30 per second, like a camera
//   --size         the frame size (640x480 otherwise)
//   --noise        frames of noise, which the encoder cannot shrink: a
//                  large recording made in seconds
//   --file-limit   caps the file size (RLIMIT_FSIZE), so writes fail with
//                  EFBIG as they would on a full disk
//   --no-close     waits to be killed after the last frame
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "../unit/numbered_video.h"
#include "video/frame_encoder.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string path = argv[1];
    const int frames = std::atoi(argv[2]);
    bool realtime = false;
    bool close = true;
    bool noise = false;
    cv::Size size(640, 480);
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--realtime") realtime = true;
        if (arg == "--no-close") close = false;
        if (arg == "--noise") noise = true;
        if (arg == "--size" && i + 1 < argc &&
            std::sscanf(argv[++i], "%dx%d", &size.width, &size.height) != 2) {
            return 2;
        }
        if (arg == "--file-limit" && i + 1 < argc) {
            const rlim_t limit = rlim_t(std::atoll(argv[++i]));
            const rlimit cap{limit, limit};
            ::signal(SIGXFSZ, SIG_IGN);
            if (::setrlimit(RLIMIT_FSIZE, &cap) != 0) return 2;
        }
    }
    tarvix::FrameEncoder encoder;
    if (!encoder.open(path, size)) return 3;
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        cv::Mat frame = noise ? cv::Mat(size, CV_8UC3) : numbered_video::frame(i, size);
        if (noise) cv::randu(frame, 0, 256);
        if (!encoder.append(frame)) break;
        std::printf("appended %ld stored %ld\n", encoder.framesAppended(), encoder.framesStored());
        std::fflush(stdout);
        if (encoder.failed()) break;
        if (realtime) std::this_thread::sleep_until(next += std::chrono::microseconds(33333));
    }
    if (encoder.failed()) {
        std::printf("failed %ld %s\n", encoder.framesAppended(), encoder.failure().c_str());
        std::fflush(stdout);
    }
    if (!close) {
        for (;;) ::pause();
    }
    const bool complete = encoder.close();
    std::printf("closed %d stored %ld\n", complete ? 1 : 0, encoder.framesStored());
    return 0;
}
