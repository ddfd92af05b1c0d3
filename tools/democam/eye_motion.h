#pragma once
#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

namespace democam {

// Which way the quick phase of the synthetic nystagmus jumps, in the
// picture's own directions (right = growing x, up = shrinking y). The slow
// phase drifts the other way.
enum class BeatDirection { Right, Left, Up, Down };

// The shape of the eye's movement over time.
enum class Waveform {
    Jerk,            // constant slow-phase velocity, then a quick phase back
    JerkIncreasing,  // the slow phase speeds up exponentially (as with a cerebellar lesion)
    JerkDecreasing,  // the slow phase slows down exponentially (a leaky gaze holder)
    Pendular,        // a sinusoid along the beat's axis, no quick phases at all
    Torsional,       // the iris rolls about the line of sight in a jerk; the centre stays
    TorsionalJerk,   // a jerk along the beat's axis with a torsional jerk in step
    Fixation,        // steady gaze: a slow random drift and microsaccades
    Targets,         // looks at `targets` in turn, a saccade between two
    Recorded,        // follows `path`, a recorded movement, over and over
};

// How the synthetic eye moves. Velocities are in pixels per second of the
// picture as rendered; the quick phase takes `quickPhaseSeconds` (at most a
// quarter of the beat), so one beat sweeps slowPhaseVelocity * (1 / rate -
// quick phase) pixels. For the exponential slow phases `slowPhaseVelocity` is
// the mean over the slow phase (the same sweep as a linear one); the velocity
// changes by a factor e^exponentialRate from its start to its end. Blinks
// close the upper lid `blinkDepth` of the way (1: fully) for `blinkSeconds`,
// one every `blinkEverySeconds` (0: never), the first half an interval in.
struct EyeMotion {
    double slowPhaseVelocity = -1;  // below 0: 0.12 picture widths per slow phase
    cv::Point2d gaze;               // where the eye looks on average, from the middle
    double beatsPerSecond = 2;
    BeatDirection beat = BeatDirection::Right;
    double quickPhaseSeconds = 0.06;
    double blinkEverySeconds = 0;
    double blinkSeconds = 0.2;
    double blinkDepth = 1;
    bool verticalWander = true;  // a slow sine of 1 % of the height on top

    Waveform waveform = Waveform::Jerk;
    double exponentialRate = 1.5;
    // Pendular: peak offset from the primary position and frequency.
    double pendularAmplitude = 8;
    double pendularHz = 3;
    // Torsional slow phase, degrees per second (rolling counter-clockwise as
    // the camera sees it; the quick phase rolls back clockwise).
    double torsionVelocity = 20;
    // Fixation: microsaccades about every `microsaccadeEverySeconds` to a
    // point within `fixationRadius` of the primary position, each taking
    // `microsaccadeSeconds`; between them the eye drifts at `driftVelocity`
    // in a random direction. `seed` picks the random sequence.
    double microsaccadeEverySeconds = 0.7;
    double microsaccadeSeconds = 0.025;
    double fixationRadius = 1;
    double driftVelocity = 1;
    std::uint32_t seed = 1;
    // Targets: the offsets looked at in turn (pixels from the primary
    // position), each held `targetSeconds`, the saccade to the next taking
    // `quickPhaseSeconds`; after the last the first comes again.
    std::vector<cv::Point2d> targets;
    double targetSeconds = 1;
    // Recorded: offsets from the primary position (pixels) sampled
    // `pathRate` times a second, joined by straight lines; after the last
    // the first comes again. Its beats are not known (beats() is empty).
    std::vector<cv::Point2d> path;
    double pathRate = 0;
};

// A jerk-like motion of waveform `w` beating `beat` at `rate` beats per
// second with slow phases of `velocity`, without the vertical wander, so that
// its truth is the waveform's alone.
EyeMotion jerkMotion(Waveform w, BeatDirection beat, double velocity, double rate);

// Where the eye is at one moment, relative to the primary position (the
// middle of the picture), in picture pixels (x right, y down). Torsion is in
// degrees, clockwise as the camera sees it positive. `closure` is how far the
// upper lid has come down for a blink (0 open .. blinkDepth).
struct GazeState {
    cv::Point2d offset;
    double torsionDegrees = 0;
    bool quickPhase = false;
    bool microsaccade = false;
    double closure = 0;
};

// One beat of a jerk nystagmus: its slow phase and the quick phase after it
// (seconds from the start), the slow phase's mean velocity in the picture
// (pixels per second, x right, y down, the vertical wander included) and in
// torsion (degrees per second).
struct BeatTruth {
    double slowStart = 0;
    double slowEnd = 0;
    double quickEnd = 0;
    cv::Point2d slowPhaseVelocity;
    double slowPhaseTorsion = 0;
};

// Where the pupil is in one frame: its exact centre, its outline (an ellipse:
// full axes in pixels, the first axis at `angleDegrees` from the picture's x
// axis towards y), whether the lids leave the whole pupil visible (false
// while a lid covers any of it) and whether the upper lid is down past the
// pupil's centre (no tracker can see it). Also the iris's roll and whether
// the eye is in a quick phase.
struct PupilTruth {
    cv::Point2d centre;
    cv::Size2d axes;
    double angleDegrees = 0;
    bool visible = true;
    bool covered = false;
    double torsionDegrees = 0;
    // The eye's rotation from the primary position (Fick: horizontal about
    // a vertical axis first), + right and + up; the goggle eye's only.
    double horizontalDegrees = 0;
    double verticalDegrees = 0;
    bool quickPhase = false;
};

// The eye's movement over time, with its defaults resolved for a picture of
// `size`. Everything is a pure function of time, so any frame can be
// rendered or checked on its own.
class EyeMovement {
  public:
    EyeMovement(EyeMotion motion, cv::Size size);

    const EyeMotion& motion() const { return motion_; }
    GazeState at(double seconds) const;
    // The true velocity at `seconds` (pixels per second, x right, y down):
    // the slope of the offset, e.g. to check a measured exponential profile.
    cv::Point2d velocityAt(double seconds) const;

    // True when the offset in the picture beats (a jerk with quick phases).
    bool beatsInPicture() const;
    bool rollsInJerks() const;
    // Beats whose quick phase starts in [0, seconds): in the picture, or in
    // torsion alone for the torsional waveform.
    std::vector<BeatTruth> beats(double seconds) const;
    // The unit vector of the quick phase in the picture.
    cv::Point2d beatUnit() const;

  private:
    double jerkShare(double seconds, bool& quick) const;
    double slowSeconds() const;
    double slowShare(double u) const;  // 0..1 of the sweep done after share u of the slow phase
    cv::Point2d fixationOffset(double seconds, bool& saccade) const;
    cv::Point2d targetOffset(double seconds, bool& saccade) const;
    cv::Point2d recordedOffset(double seconds) const;
    double lidClosure(double seconds) const;
    double wander(double seconds) const;

    EyeMotion motion_;
    int height_ = 0;
};

}  // namespace democam
