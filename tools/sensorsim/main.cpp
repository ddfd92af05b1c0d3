// The sensor simulator: plays a head movement as the motion board would
// send it (packets into a pseudo-terminal it creates) or as the phone app
// would (OSC bundles over UDP), so the head figure can be watched moving
// without hardware.
//
//   sensorsim --board [--link PATH] [--direction N] [--seconds S]
//             [--garbage-on-signal]
//   sensorsim --phone [--host H] [--port P] [--direction N] [--seconds S]
//
// --board prints the terminal's path; --link also makes PATH name it, so
// that TARVIX_COM_DEVICE=DIR/com%d with PATH=DIR/com5 makes it COM5.
// --garbage-on-signal: each SIGUSR1 switches between the packets and random
// bytes at the line's full speed (115200 baud), as a board gone wrong or a
// noisy cable would send; it prints "sensorsim: garbage on" or "off".
#include <lo/lo.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "board_link.h"
#include "head_motion.h"

namespace {

using namespace tarvix;
using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t garbageSignals = 0;
constexpr auto kSampleInterval = std::chrono::milliseconds(20);  // 50 samples a second
// What 115200 baud (8N1: ten bits a byte) carries in one sample interval.
constexpr std::size_t kLineBytesPerSample = 115200 / 10 / 50;

struct Options {
    bool board = false;
    bool phone = false;
    std::string link;
    std::string host = "127.0.0.1";
    int port = 1108;
    int direction = 2;
    double seconds = 0;  // 0: until stopped
    bool garbageOnSignal = false;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--board") {
            o.board = true;
        } else if (a == "--phone") {
            o.phone = true;
        } else if (a == "--link" && hasValue) {
            o.link = argv[++i];
        } else if (a == "--host" && hasValue) {
            o.host = argv[++i];
        } else if (a == "--port" && hasValue) {
            o.port = std::atoi(argv[++i]);
        } else if (a == "--direction" && hasValue) {
            o.direction = std::atoi(argv[++i]);
        } else if (a == "--seconds" && hasValue) {
            o.seconds = std::atof(argv[++i]);
        } else if (a == "--garbage-on-signal") {
            o.garbageOnSignal = true;
        } else {
            return false;
        }
    }
    return o.board != o.phone && (o.board || !o.garbageOnSignal);
}

// Calls `send` with the sensor quaternion every 20 ms until stopped.
template <typename Send>
void play(const Options& o, Send send) {
    const auto start = Clock::now();
    auto next = start;
    while (!stopRequested) {
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        if (o.seconds > 0 && t >= o.seconds) break;
        send(sim::sensorFor(sim::figureAt(t), o.direction));
        next += kSampleInterval;
        std::this_thread::sleep_until(next);
    }
}

int runBoard(const Options& o) {
    sim::BoardLink board;
    if (!board.open(o.link)) {
        std::fprintf(stderr, "sensorsim: %s\n", board.error().c_str());
        return 1;
    }
    std::printf("sensorsim: board on %s%s%s\n", board.path().c_str(),
                o.link.empty() ? "" : " linked as ", o.link.c_str());
    std::fflush(stdout);
    if (o.garbageOnSignal) std::signal(SIGUSR1, [](int) { garbageSignals = garbageSignals + 1; });
    sim::NoiseBytes noise;
    int garbageSeen = 0;
    bool garbage = false;
    play(o, [&](const Quaternion& q) {
        if (board.pollStartByte()) std::fprintf(stderr, "sensorsim: start byte received\n");
        if (garbageSeen != garbageSignals) {
            garbageSeen = garbageSignals;
            garbage = !garbage;
            std::printf("sensorsim: garbage %s\n", garbage ? "on" : "off");
            std::fflush(stdout);
        }
        if (garbage) {
            board.sendBytes(noise.next(kLineBytesPerSample));
        } else {
            board.send(q);
        }
    });
    return 0;
}

int runPhone(const Options& o) {
    lo_address to = lo_address_new(o.host.c_str(), std::to_string(o.port).c_str());
    if (!to) {
        std::fprintf(stderr, "sensorsim: bad address %s:%d\n", o.host.c_str(), o.port);
        return 1;
    }
    std::printf("sensorsim: phone sending to %s:%d\n", o.host.c_str(), o.port);
    std::fflush(stdout);
    play(o, [to](const Quaternion& q) {
        lo_bundle bundle = lo_bundle_new(LO_TT_IMMEDIATE);
        lo_message m = lo_message_new();
        for (float v : {q.w, q.x, q.y, q.z}) lo_message_add_float(m, v);
        lo_bundle_add_message(bundle, "/gyrosc/quat", m);
        lo_send_bundle(to, bundle);  // nobody listening yet is no error here
        lo_bundle_free_recursive(bundle);
    });
    lo_address_free(to);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: sensorsim --board [--link PATH] [--direction N] [--seconds S] "
                     "[--garbage-on-signal]\n"
                     "       sensorsim --phone [--host H] [--port P] [--direction N] "
                     "[--seconds S]\n");
        return 2;
    }
    std::signal(SIGINT, [](int) { stopRequested = 1; });
    std::signal(SIGTERM, [](int) { stopRequested = 1; });
    return o.board ? runBoard(o) : runPhone(o);
}
