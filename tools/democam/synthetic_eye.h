#pragma once
#include <cstdint>
#include <opencv2/core.hpp>

namespace democam {

// Which way the quick phase of the synthetic nystagmus jumps, in the
// picture's own directions (right = growing x, up = shrinking y). The slow
// phase drifts the other way.
enum class BeatDirection { Right, Left, Up, Down };

// How the synthetic eye moves. Velocities are in pixels per second of the
// picture as rendered; the quick phase takes `quickPhaseSeconds` (at most a
// quarter of the beat), so one beat sweeps slowPhaseVelocity * (1 / rate -
// quick phase) pixels. Blinks close the lids for `blinkSeconds`, one every
// `blinkEverySeconds` (0: never), the first half an interval in.
struct EyeMotion {
    double slowPhaseVelocity = -1;  // below 0: 0.12 picture widths per slow phase
    double beatsPerSecond = 2;
    BeatDirection beat = BeatDirection::Right;
    double quickPhaseSeconds = 0.06;
    double blinkEverySeconds = 0;
    double blinkSeconds = 0.2;
    bool verticalWander = true;  // a slow sine of 1 % of the height on top
};

// Where the pupil is in one frame: its exact centre, whether the lids leave
// the whole pupil visible (false while a blink covers any of it) and whether
// the upper lid is down past the pupil's centre (no tracker can see it).
struct PupilTruth {
    cv::Point2d centre;
    bool visible = true;
    bool covered = false;
};

// An infrared picture of an eye, as an examination camera shows it: grey skin
// and eyelids, a light sclera, a dark iris and pupil and the bright corneal
// reflection of the camera's lamp. The eye beats like a nystagmus (see
// EyeMotion) and may blink. Every frame carries its number in the frame code
// of the top-right corner; `truth` says where its pupil really is.
class SyntheticEye {
  public:
    SyntheticEye(cv::Size size, double fps, EyeMotion motion = {});

    // The picture of frame `number` (8-bit BGR, `size` as given).
    cv::Mat render(std::uint64_t number) const;
    PupilTruth truth(std::uint64_t number) const;

    int pupilRadius() const;
    double slowPhaseVelocity() const { return motion_.slowPhaseVelocity; }

  private:
    // Offset of the gaze along the beat direction at `seconds`.
    double beatOffset(double seconds) const;
    // 0 with the eye open, 1 closed; the lids take 40 ms each way.
    double lidClosure(double seconds) const;
    double upperLidY(double closure) const;

    cv::Size size_;
    double fps_;
    EyeMotion motion_;
    cv::Size opening_;
    cv::Mat face_;         // skin, eyelids and sclera, drawn once
    cv::Mat closedFace_;   // the same with the lids shut
    cv::Mat outsideEye_;   // mask of what the eyelids cover
    cv::Mat sensorNoise_;  // fixed pattern noise, like a real sensor's
};

}  // namespace democam
