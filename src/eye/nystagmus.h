#pragma once
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "eye/eye_trace.h"

namespace tarvix {

// One quick phase ("beat") of a nystagmus: the frames it spans and the jump
// it makes beyond the slow drift, in picture pixels (x right, y down). A beat
// hidden in a blink is found from where the pupil comes back.
struct QuickPhase {
    int firstFrame = 0;
    int lastFrame = 0;
    cv::Point2d jump;
    bool hiddenInLostFrames = false;
};

// One slow phase between two quick phases: its frames, its mean velocity
// and the velocity at its start and end (pixels per second, x right, y
// down), from a path whose velocity grows or decays exponentially fitted
// to the pupil's positions over them (see slow_phase_fit.h): the mean is
// the path's advance over the slow phase per second, so a slow phase that
// speeds up or slows down is measured along its curve; a linear one keeps
// its speed.
struct SlowPhase {
    int firstFrame = 0;
    int lastFrame = 0;
    cv::Point2d velocity;
    cv::Point2d startVelocity;
    cv::Point2d endVelocity;
};

struct NystagmusAnalysis {
    // Smoothed velocity per frame (pixels per second); NaN where a frame or
    // its neighbours are lost.
    std::vector<cv::Point2d> velocity;
    std::vector<QuickPhase> quickPhases;
    std::vector<SlowPhase> slowPhases;
    // The tracker's noise per axis (pixels), as the fit leaves it.
    double noise = 0;
};

// Finds quick and slow phases in a trace. The pupil's path is cut into
// straight segments (see piecewise_lines.h); a cut is a quick phase when the
// two lines either side are apart where they meet by clearly more than the
// noise allows, and the jump runs against the slow phases either side, which
// run the same way, move clearly and sweep at least a third as far as the
// jump. Bends of a curved path (a pendular or exponential movement) keep the
// lines together, so they are no beats; nor are saccades of a steady gaze,
// with hardly any slow phase around them. A cut across lost frames (a blink)
// is judged the same way, so a beat inside a blink is kept. Cuts against a
// train of larger beats the other way are dropped (the fast end of a slow
// phase that speeds up, between still moments). The quick phases the lines
// miss in an irregular nystagmus are then found from the frame-to-frame
// velocity along the way of the beats near them (see velocity_beats.h).
// A beat jumps at least `minJump` (in the trace's units): below
// kMinBeatJump pixels the tracker's own wobble on a rolling iris or a lid
// edge is as large.
inline constexpr double kMinBeatJump = 0.5;
NystagmusAnalysis analyseNystagmus(const EyeTrace& trace, double minJump = kMinBeatJump);

enum class BeatDirection { None, Right, Left, Up, Down };
std::string beatDirectionName(BeatDirection d);

// What the movement in a stretch is: a jerk nystagmus (slow and quick
// phases), a pendular one (a sinusoid, no quick phases) or neither.
enum class NystagmusKind { None, Jerk, Pendular };
std::string nystagmusKindName(NystagmusKind k);

// How a jerk nystagmus's slow phases run: at a steady speed, or speeding
// up or slowing down towards the quick phase (by more than a quarter).
enum class SlowPhaseShape { Unknown, Linear, Increasing, Decreasing };
std::string slowPhaseShapeName(SlowPhaseShape s);

// The figures of a stretch of a recording [fromFrame, toFrame).
// Slow-phase velocities are the mean over the slow phases whose middle lies
// in the stretch, signed the way clinicians read them: horizontal positive to
// the right of the picture, vertical positive upwards. The beat direction is
// that of the quick phases' summed jump (None with fewer than two beats).
struct NystagmusSummary {
    int fromFrame = 0;
    int toFrame = 0;
    double seconds = 0;
    NystagmusKind kind = NystagmusKind::None;
    int beats = 0;
    double beatsPerSecond = 0;
    int slowPhasesMeasured = 0;
    double slowPhaseHorizontal = 0;  // pixels per second, + right
    double slowPhaseVertical = 0;    // pixels per second, + up
    BeatDirection direction = BeatDirection::None;
    // The slow phases' speed at their end over that at their start (the
    // median over the stretch, on a log scale), and the shape it names.
    double slowPhaseSpeedRatio = 1;
    SlowPhaseShape shape = SlowPhaseShape::Unknown;
    // The slow-phase speed's straight trend over the stretch: its value at
    // the first and at the last slow phase (pixels per second; equal with
    // fewer than three slow phases).
    double slowPhaseSpeedFirst = 0;
    double slowPhaseSpeedLast = 0;
    // A pendular nystagmus: its frequency and amplitude (the peak offset
    // from the middle) along the long axis of its path (0 unless `kind` is
    // Pendular).
    double pendularFrequency = 0;  // per second
    double pendularAmplitude = 0;  // pixels
    double lostShare = 0;          // of the stretch's frames
};
NystagmusSummary summariseNystagmus(const EyeTrace& trace, const NystagmusAnalysis& analysis,
                                    int fromFrame, int toFrame);

}  // namespace tarvix
