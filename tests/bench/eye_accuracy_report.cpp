// The eye-movement analysis against the demo eye's truth, 30-second WMV2
// recordings with the overlay for each beat direction at three speeds, and
// one with blinks; prints one table row per recording. Run by hand:
//   build/tests/bench/eye_accuracy_report
// (about a minute and a half on one core). The unit tests check shorter
// recordings of the same kind on every run.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "../helpers/eye_recording.h"
#include "eye/recording_trace.h"

namespace {

using Beat = democam::BeatDirection;

const char* name(Beat b) {
    switch (b) {
        case Beat::Right:
            return "right";
        case Beat::Left:
            return "left";
        case Beat::Up:
            return "up";
        case Beat::Down:
            return "down";
    }
    return "?";
}

// Truth of the slow phase, horizontal + right, vertical + up.
cv::Point2d trueSlowPhase(Beat b, double v) {
    switch (b) {
        case Beat::Right:
            return {-v, 0};
        case Beat::Left:
            return {v, 0};
        case Beat::Up:
            return {0, -v};
        case Beat::Down:
            return {0, v};
    }
    return {};
}

bool reportOne(const std::string& path, const democam::EyeMotion& motion, double seconds) {
    const auto rec = tarvix::testing::recordSyntheticEye(path, motion, seconds);
    const auto trace = rec.written ? tarvix::traceRecording(path, {}) : std::nullopt;
    if (!trace || trace->samples.size() != rec.truth.size()) {
        std::printf("%-6s %6.0f  recording or analysis failed\n", name(motion.beat),
                    motion.slowPhaseVelocity);
        return false;
    }
    double sum = 0;
    int tracked = 0, visible = 0, coveredFound = 0, blinkFrames = 0;
    for (std::size_t i = 0; i < rec.truth.size(); ++i) {
        const auto& t = rec.truth[i];
        const auto& s = trace->samples[i];
        if (t.covered) {
            ++blinkFrames;
            coveredFound += s.found ? 1 : 0;
        }
        if (!t.visible) continue;
        ++visible;
        if (!s.found) continue;
        ++tracked;
        sum += std::pow(cv::norm(s.centre - t.centre), 2);
    }
    const auto analysis = tarvix::analyseNystagmus(*trace);
    const auto summary =
        tarvix::summariseNystagmus(*trace, analysis, 0, int(trace->samples.size()));
    const double period = 1 / motion.beatsPerSecond;
    const double last = (rec.truth.size() - 1) / tarvix::FrameEncoder::kFramesPerSecond;
    int trueBeats = 0;
    for (double start = period - motion.quickPhaseSeconds; start < last; start += period) {
        ++trueBeats;
    }
    const cv::Point2d truth = trueSlowPhase(motion.beat, motion.slowPhaseVelocity);
    const cv::Point2d measured(summary.slowPhaseHorizontal, summary.slowPhaseVertical);
    const double error = 100 * cv::norm(measured - truth) / motion.slowPhaseVelocity;
    const double rms = tracked ? std::sqrt(sum / tracked) : NAN;
    std::printf("%-6s %6.0f %5.1f %7.3f %5d/%-5d %8.2f %8.2f %7.2f %4d/%-4d %-6s %5d/%d\n",
                name(motion.beat), motion.slowPhaseVelocity, motion.beatsPerSecond, rms, tracked,
                visible, summary.slowPhaseHorizontal, summary.slowPhaseVertical, error,
                summary.beats, trueBeats, tarvix::beatDirectionName(summary.direction).c_str(),
                blinkFrames - coveredFound, blinkFrames);
    return rms <= 1 && error <= 5 && std::abs(summary.beats - trueBeats) <= 1 && coveredFound == 0;
}

}  // namespace

int main() {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("eye_accuracy_" + std::to_string(::getpid()) + ".wmv"))
                                 .string();
    std::printf(
        "beat   px/s   Hz   rms px  tracked      SPV h    SPV v   err %%  beats     dir    "
        "blink lost\n");
    bool allWithin = true;
    for (Beat beat : {Beat::Left, Beat::Right, Beat::Up}) {
        for (double speed : {15.0, 60.0, 150.0}) {
            democam::EyeMotion m;
            m.beat = beat;
            m.slowPhaseVelocity = speed;
            m.beatsPerSecond = 2.5;
            m.verticalWander = false;
            allWithin = reportOne(path, m, 30) && allWithin;
        }
    }
    democam::EyeMotion blinking;
    blinking.beat = Beat::Left;
    blinking.slowPhaseVelocity = 50;
    blinking.beatsPerSecond = 2;
    blinking.blinkEverySeconds = 1.7;
    blinking.blinkSeconds = 0.25;
    allWithin = reportOne(path, blinking, 30) && allWithin;
    std::filesystem::remove(path);
    std::printf("%s\n", allWithin ? "all within the limits (rms <= 1 px, SPV <= 5 %, beats +-1, "
                                    "blinks lost)"
                                  : "OUTSIDE THE LIMITS");
    return allWithin ? 0 : 1;
}
