#pragma once
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "eye/pupil_tracker.h"

namespace tarvix {

// The pupil of every frame of one recording: sample i is frame i.
struct EyeTrace {
    double fps = 30;
    std::vector<PupilSample> samples;
};

// One quick phase ("beat") of a nystagmus: the frames it spans and the jump
// it makes, in picture pixels (x right, y down). A beat hidden in a blink is
// found from the jump across the lost frames.
struct QuickPhase {
    int firstFrame = 0;
    int lastFrame = 0;
    cv::Point2d jump;
    bool hiddenInLostFrames = false;
};

// One slow phase between two quick phases: its frames and its velocity, the
// least-squares slope of the pupil's position over them (pixels per second,
// x right, y down).
struct SlowPhase {
    int firstFrame = 0;
    int lastFrame = 0;
    cv::Point2d velocity;
};

struct NystagmusAnalysis {
    // Smoothed velocity per frame (pixels per second); NaN where a frame or
    // its neighbours are lost.
    std::vector<cv::Point2d> velocity;
    std::vector<QuickPhase> quickPhases;
    std::vector<SlowPhase> slowPhases;
};

// Finds quick and slow phases in a trace. A frame is part of a quick phase
// when its velocity differs from the slow drift around it (the median of
// the two seconds around it) by more than twice that drift and at least
// kMinQuickSpeed; neighbouring such frames form one quick phase, which must
// jump against the drift. The slow phases are the stretches between, less
// one frame at each end, measured when they hold at least four found frames.
NystagmusAnalysis analyseNystagmus(const EyeTrace& trace);

inline constexpr double kMinQuickSpeed = 20;  // pixels per second

enum class BeatDirection { None, Right, Left, Up, Down };
std::string beatDirectionName(BeatDirection d);

// The figures of a stretch of a recording [fromFrame, toFrame).
// Slow-phase velocities are the mean over the slow phases whose middle lies
// in the stretch, signed the way clinicians read them: horizontal positive to
// the right of the picture, vertical positive upwards. The beat direction is
// that of the quick phases' summed jump (None with fewer than two beats).
struct NystagmusSummary {
    int fromFrame = 0;
    int toFrame = 0;
    double seconds = 0;
    int beats = 0;
    double beatsPerSecond = 0;
    int slowPhasesMeasured = 0;
    double slowPhaseHorizontal = 0;  // pixels per second, + right
    double slowPhaseVertical = 0;    // pixels per second, + up
    BeatDirection direction = BeatDirection::None;
    double lostShare = 0;  // of the stretch's frames
};
NystagmusSummary summariseNystagmus(const EyeTrace& trace, const NystagmusAnalysis& analysis,
                                    int fromFrame, int toFrame);

}  // namespace tarvix
