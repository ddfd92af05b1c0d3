// The demo camera: serves a synthetic infrared eye as an MJPEG stream over
// HTTP on 127.0.0.1, so the program can be tried and tested without a camera.
//
//   democam [--port N] [--fps F] [--size WxH] [eye options]
//   democam --write-config FILE --url URL
//   democam --help | --version
//
// Eye options set the synthetic nystagmus (see synthetic_eye.h):
//   --slow-phase PX_PER_S  --beat-rate HZ  --beat right|left|up|down
//   --blink-every S  --blink-length S  --wander 0|1
//   --scene NAME   a goggle camera's view of a named scene (eye_scene --list),
//                  its motion and look; later eye options change its motion
//   --truth FILE   writes "frame,x,y,visible" for every picture rendered, the
//                  exact pupil centre, so a tracker can be measured against it
//
// On SIGUSR1 it prints "served N" on stdout: N is the number of the picture
// published at that moment or the next one (at most one picture period
// later), so that a test can tell which camera frame was current when it
// did something to the program, e.g. killed it mid-recording.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <thread>

#include "config/config_store.h"
#include "config/settings.h"
#include "eye_scenes.h"
#include "mjpeg_server.h"
#include "synthetic_eye.h"
#include "util/program_version.h"

namespace {

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

std::atomic<bool> servedNumberRequested{false};

void onStopSignal(int) {
    stopRequested = true;
}

void onServedNumberSignal(int) {
    servedNumberRequested = true;
}

struct Options {
    int port = 8080;
    double fps = 30;
    cv::Size size{640, 480};
    std::string configFile;
    std::string url;
    democam::EyeMotion motion;
    democam::EyeLook look;
    std::string truthFile;
};

bool parseBeat(const std::string& text, democam::BeatDirection& beat) {
    using democam::BeatDirection;
    if (text == "right")
        beat = BeatDirection::Right;
    else if (text == "left")
        beat = BeatDirection::Left;
    else if (text == "up")
        beat = BeatDirection::Up;
    else if (text == "down")
        beat = BeatDirection::Down;
    else
        return false;
    return true;
}

// A number in [low, high]; false for anything else, including trailing text.
bool parseNumber(const char* text, double low, double high, double& out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(v >= low && v <= high)) return false;
    out = v;
    return true;
}

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: democam [--port N] [--fps F] [--size WxH]\n"
                 "               [--slow-phase PX_PER_S] [--beat-rate HZ] "
                 "[--beat right|left|up|down]\n"
                 "               [--blink-every S] [--blink-length S] [--wander 0|1] "
                 "[--scene NAME] [--truth FILE]\n"
                 "       democam --write-config FILE --url URL\n"
                 "       democam --help | --version\n");
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        if (arg == "--port") {
            options.port = std::atoi(value);
            if (options.port < 0 || options.port > 65535) return false;
        } else if (arg == "--fps") {
            options.fps = std::atof(value);
            if (!(options.fps > 0 && options.fps <= 1000)) return false;
        } else if (arg == "--size") {
            int w = 0;
            int h = 0;
            if (std::sscanf(value, "%dx%d", &w, &h) != 2 || w < 16 || h < 16 || w > 7680 ||
                h > 4320) {
                return false;
            }
            options.size = {w, h};
        } else if (arg == "--slow-phase") {
            if (!parseNumber(value, 0, 100000, options.motion.slowPhaseVelocity)) return false;
        } else if (arg == "--beat-rate") {
            if (!parseNumber(value, 0.05, 10, options.motion.beatsPerSecond)) return false;
        } else if (arg == "--beat") {
            if (!parseBeat(value, options.motion.beat)) return false;
        } else if (arg == "--blink-every") {
            if (!parseNumber(value, 0, 3600, options.motion.blinkEverySeconds)) return false;
        } else if (arg == "--blink-length") {
            if (!parseNumber(value, 0, 10, options.motion.blinkSeconds)) return false;
        } else if (arg == "--wander") {
            const std::string v = value;
            if (v != "0" && v != "1") return false;
            options.motion.verticalWander = v == "1";
        } else if (arg == "--scene") {
            const democam::EyeScene* scene = democam::findEyeScene(value);
            if (!scene) return false;
            options.motion = scene->motion;
            options.look = scene->look;
        } else if (arg == "--truth") {
            options.truthFile = value;
        } else if (arg == "--write-config") {
            options.configFile = value;
        } else if (arg == "--url") {
            options.url = value;
        } else {
            return false;
        }
    }
    return options.configFile.empty() == options.url.empty();
}

// Points a settings file at the demo camera: camera number 9 selects the IP
// camera and key 17 is its address. Every other key keeps its value; a
// missing file is created with the defaults.
int writeConfig(const Options& options) {
    tarvix::ConfigStore store;
    if (store.load(options.configFile) == tarvix::ConfigLoadResult::Damaged) {
        std::fprintf(stderr, "democam: %s is damaged; not changed\n", options.configFile.c_str());
        return 2;
    }
    tarvix::setCameraChoice(store, 9);
    store.setText(tarvix::kKeyIpCamera, options.url);
    if (!store.save(options.configFile)) {
        std::fprintf(stderr, "democam: cannot write %s\n", options.configFile.c_str());
        return 1;
    }
    return 0;
}

// Renders and publishes the pictures at the chosen rate. Deadlines are
// absolute, so the rate holds on average; after a long stall (a suspended
// process) the clock starts afresh instead of bursting to catch up.
void produce(democam::MjpegServer& server, const Options& options, std::FILE* truth) {
    const democam::SyntheticEye eye(options.size, options.fps, options.motion, options.look);
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / options.fps));
    auto base = std::chrono::steady_clock::now();
    std::uint64_t sinceBase = 0;
    const std::vector<int> jpegParams{cv::IMWRITE_JPEG_QUALITY, 90};
    for (std::uint64_t number = 0; !stopRequested; ++number) {
        auto jpeg = std::make_shared<std::vector<unsigned char>>();
        cv::imencode(".jpg", eye.render(number), *jpeg, jpegParams);
        server.publish(jpeg);
        if (truth) {
            const democam::PupilTruth t = eye.truth(number);
            std::fprintf(truth, "%llu,%.4f,%.4f,%d\n", static_cast<unsigned long long>(number),
                         t.centre.x, t.centre.y, t.visible ? 1 : 0);
            std::fflush(truth);
        }
        if (servedNumberRequested.exchange(false)) {
            std::printf("served %llu\n", static_cast<unsigned long long>(number));
            std::fflush(stdout);
        }
        ++sinceBase;
        const auto deadline = base + period * static_cast<long>(sinceBase);
        const auto now = std::chrono::steady_clock::now();
        if (now > deadline + std::chrono::seconds(1)) {
            base = now;
            sinceBase = 0;
        } else {
            std::this_thread::sleep_until(deadline);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        usage(stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("tarvix2-democam %s\n", tarvix::programVersion());
        return 0;
    }
    Options options;
    if (!parseOptions(argc, argv, options)) {
        usage(stderr);
        return 2;
    }
    if (!options.configFile.empty()) return writeConfig(options);

    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    struct sigaction served {};
    served.sa_handler = onServedNumberSignal;
    sigemptyset(&served.sa_mask);
    sigaction(SIGUSR1, &served, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    democam::MjpegServer server;
    if (!server.listen(options.port)) {
        std::fprintf(stderr, "democam: cannot listen on 127.0.0.1:%d: %s\n", options.port,
                     std::strerror(errno));
        return 1;
    }
    // The first line tells scripts and tests the port (useful with --port 0).
    std::printf("democam listening on port %d\n", server.port());
    std::fflush(stdout);
    std::fprintf(stderr, "democam: http://127.0.0.1:%d/?action=stream, %dx%d at %g fps\n",
                 server.port(), options.size.width, options.size.height, options.fps);

    std::FILE* truth = nullptr;
    if (!options.truthFile.empty()) {
        truth = std::fopen(options.truthFile.c_str(), "w");
        if (!truth) {
            std::fprintf(stderr, "democam: cannot write %s\n", options.truthFile.c_str());
            return 1;
        }
        std::fprintf(truth, "frame,x,y,visible\n");
    }
    std::thread producer([&] { produce(server, options, truth); });
    server.serve(stopRequested);
    producer.join();
    if (truth) std::fclose(truth);
    return 0;
}
