#pragma once
#include <optional>
#include <vector>

#include "eye/pupil_tracker.h"

namespace tarvix {

// The strongest sinusoidal movement of the pupil in a stretch of frames,
// after each axis's straight trend is taken off: its frequency, its
// amplitude (the peak offset from the middle) along the long axis of the
// (possibly elliptic) path, and the share of the movement at the
// sinusoid's pace and faster that it explains (1: a pure sinusoid; noise
// and a sawtooth's sharp turns lower it, a slow drift of the gaze does not).
struct Oscillation {
    double frequency = 0;  // per second
    double amplitude = 0;  // pixels
    double explained = 0;  // 0..1
};

// Frames [from, to) of `samples`; nothing with fewer than two seconds or two
// cycles of found frames. Frequencies between 1 per second and the lower of
// 12 per second and 45 % of the frame rate are searched.
std::optional<Oscillation> strongestOscillation(const std::vector<PupilSample>& samples, double fps,
                                                int from, int to);

// Whether a sinusoid reads as a pendular nystagmus: it explains most of the
// movement and swings clearly more than the tracker's noise (pixels).
bool looksPendular(const Oscillation& wave, double noise);

}  // namespace tarvix
