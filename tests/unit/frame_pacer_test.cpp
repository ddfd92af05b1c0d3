#include "video/frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tarvix;
using namespace std::chrono_literals;

namespace {

using Clock = FramePacer::Clock;

// What a recording writes for pictures that came at these times (ms from
// the first) and a stop at `stopMs`: the numbers of the pictures in file
// order, a repeated picture as often as it is written. A negative time -T
// stands for a picture at T that cannot be recorded (the run breaks there).
struct Paced {
    std::vector<int> file;
    long repeated = 0;
    long dropped = 0;
    long gaps = 0;
    double gapMs = 0;
};

Clock::time_point at(double ms) {
    return Clock::time_point{} + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double, std::milli>(ms));
}

Paced pace(const std::vector<double>& ms, double stopMs) {
    FramePacer pacer(30);
    Paced out;
    int last = -1;
    const auto copies = [&](int n) {
        for (int i = 0; i < n; ++i) out.file.push_back(last);
    };
    for (int i = 0; i < int(ms.size()); ++i) {
        if (ms[i] < 0) {
            copies(pacer.interrupt(at(-ms[i])));
            continue;
        }
        const FramePacer::Step step = pacer.take(at(ms[i]));
        copies(step.repeatsOfLast);
        if (step.write) {
            out.file.push_back(i);
            last = i;
        }
    }
    copies(pacer.interrupt(at(stopMs)));
    out.repeated = pacer.repeated();
    out.dropped = pacer.dropped();
    out.gaps = pacer.gaps();
    out.gapMs = std::chrono::duration<double, std::milli>(pacer.gapTime()).count();
    return out;
}

std::string text(const std::vector<int>& file) {
    std::string s;
    for (int n : file) s += (s.empty() ? "" : " ") + std::to_string(n);
    return s;
}

// Regular pictures at `fps` for `seconds`, each late by `late(i)` ms.
std::vector<double> camera(double fps, double seconds, double (*late)(int) = nullptr) {
    std::vector<double> ms;
    for (int i = 0; i < int(std::lround(fps * seconds)); ++i) {
        ms.push_back(i * 1000.0 / fps + (late ? late(i) : 0.0));
    }
    return ms;
}

}  // namespace

TEST(FramePacer, WritesEachPictureAtItsPlaceInAThirtyPerSecondFile) {
    struct Case {
        const char* what;
        std::vector<double> ms;
        double stopMs;
        const char* file;
        long repeated;
        long dropped;
        long gaps;
    };
    const Case cases[] = {
        {"30 fps: each once", {0, 33.3, 66.7, 100, 133.3}, 140, "0 1 2 3 4", 0, 0, 0},
        // 60 fps: every other picture; the ones written are the nearer to
        // their places.
        {"60 fps", {0, 8.3, 25, 41.7, 58.3, 75, 91.7}, 100, "0 2 4 6", 0, 3, 0},
        // 25 fps: the lateness grows by a fifth of a place per picture; the
        // picture before is repeated once it would pass a place and a quarter.
        {"25 fps", {0, 40, 80, 120, 160, 200, 240, 280}, 300, "0 1 2 3 4 5 6 6 7", 1, 0, 0},
        {"25 fps, a late stop", {0, 40, 80, 120, 160, 200}, 230, "0 1 2 3 4 5 5", 1, 0, 0},
        // 5 fps: each picture stands for six places, the last up to the stop.
        {"5 fps", {0, 200, 400}, 590, "0 0 0 0 0 1 1 1 1 1 1 2 2 2 2 2 2 2", 15, 0, 0},
        // One picture read 30 ms late (the machine was busy), the next on
        // time: nothing repeated, nothing dropped.
        {"a late read", {0, 33.3, 96.7, 100, 133.3}, 140, "0 1 2 3 4", 0, 0, 0},
        // The reader held up 100 ms, then three pictures in a burst: one
        // repeat and one drop keep the file on time.
        {"a stall", {0, 33.3, 140, 140.3, 140.6, 166.7, 200}, 220, "0 1 1 2 3 5 6", 1, 1, 0},
        // A camera that stops for a second is not padded: the file goes on
        // with the next picture, and the time between is not in it.
        {"a second without pictures", {0, 33.3, 66.7, 1066.7, 1100}, 1120, "0 1 2 3 4", 0, 0, 1},
        {"a camera that stopped before the examiner did", {0, 33.3, 66.7}, 1000, "0 1 2", 0, 0, 1},
        // A gap the screen does not call one (under a quarter second) is
        // filled with the picture before it, and so is the time to a stop.
        {"a 200 ms hole", {0, 33.3, 233.3, 266.7}, 290, "0 1 1 1 1 1 2 3 3", 5, 0, 0},
        {"a stop 113 ms after the last picture", {0, 33.3, 66.7}, 180, "0 1 2 2 2", 2, 0, 0},
        // A picture that cannot be recorded breaks the run like a stop: the
        // next one starts the file's time afresh, nothing is filled between.
        {"an unrecordable picture", {0, 33.3, -66.7, 300, 333.3}, 345, "0 1 3 4", 0, 0, 0},
        {"a picture early for its place", {0, 10, 33.3}, 45, "0 2", 0, 1, 0},
    };
    for (const Case& c : cases) {
        const Paced p = pace(c.ms, c.stopMs);
        EXPECT_EQ(text(p.file), c.file) << c.what;
        EXPECT_EQ(p.repeated, c.repeated) << c.what;
        EXPECT_EQ(p.dropped, c.dropped) << c.what;
        EXPECT_EQ(p.gaps, c.gaps) << c.what;
    }
    // The time the file skips: from the end of the last picture's place
    // (100 ms) to the next picture, or to the stop.
    EXPECT_NEAR(pace({0, 33.3, 66.7, 1066.7, 1100}, 1120).gapMs, 966.7, 0.5);
    EXPECT_NEAR(pace({0, 33.3, 66.7}, 1000).gapMs, 900, 0.5);
    EXPECT_EQ(pace({0, 33.3, 233.3, 266.7}, 290).gapMs, 0);
}

// Ten seconds of cameras of many rates: the file holds the camera's time
// within one place, repeats and drops add up, and no written picture is
// more than its tolerance away from its place.
TEST(FramePacer, KeepsTheFileAsLongAsTheCameraRanAtAnyRate) {
    const double rates[] = {5, 12.5, 24, 25, 29.97, 30, 30.5, 50, 59.94, 60, 120};
    for (const double fps : rates) {
        const std::vector<double> ms = camera(fps, 10);
        // Stopped when the next picture would have come.
        const Paced p = pace(ms, ms.size() * 1000 / fps);
        const double cameraSeconds = ms.size() / fps;
        EXPECT_NEAR(p.file.size() / 30.0, cameraSeconds, 1 / 30.0) << fps << " fps";
        EXPECT_EQ(long(p.file.size()), long(ms.size()) + p.repeated - p.dropped) << fps;
        for (int place = 0; place < int(p.file.size()); ++place) {
            const double lateness = ms[p.file[place]] * 30 / 1000 - place;
            // A repeat shows an older picture: up to the camera's period more.
            EXPECT_GE(lateness, -FramePacer::kEarlyPlaces - 30 / fps - 1e-9) << fps << " " << place;
            EXPECT_LE(lateness, FramePacer::kLatePlaces + 1e-9) << fps << " " << place;
        }
    }
}

// A 30-fps camera read with the jitter of a busy machine (up to 20 ms late,
// never early) keeps every picture once.
TEST(FramePacer, ReadJitterAtTheFilesOwnRateNeitherRepeatsNorDrops) {
    const auto jitter = [](int i) { return double((i * 7919) % 21); };  // 0..20 ms, scattered
    const Paced p = pace(camera(30, 10, jitter), 10'000);
    EXPECT_EQ(p.repeated, 0);
    EXPECT_EQ(p.dropped, 0);
    EXPECT_EQ(p.file.size(), 300u);
}
