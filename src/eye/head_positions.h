#pragma once
#include <optional>
#include <string>
#include <vector>

#include "catalogue/head_track.h"

namespace tarvix {

// The head positions of the positional tests for benign paroxysmal
// positional vertigo, told from a recording's head track.
enum class HeadPosition {
    Unknown,  // between positions, half sitting, face down
    Sitting,
    Supine,
    HeadHanging,       // supine, the head back below the horizontal, not turned
    RightSide,         // lying on the right side (reached from sitting)
    LeftSide,          // lying on the left side
    DixHallpikeRight,  // lying, the head turned about 45 degrees to the right
    DixHallpikeLeft,
    SupineRollRight,  // supine, the head turned about 90 degrees to the right
    SupineRollLeft,
};

// "sitting", "supine", "head hanging", "lying on the right side", "right
// Dix-Hallpike", "supine roll right", ... ("between positions" for Unknown).
const char* headPositionName(HeadPosition position);

// Where the head points against gravity, in degrees: the crown above the
// horizontal (90 sitting upright, 0 lying, below 0 hanging back), the right
// ear below it (90 with the right ear down) and the face above it (90 face
// up).
struct HeadPose {
    double crownUp = 0;
    double rightEarDown = 0;
    double faceUp = 0;
};

// The pose of one track row. The figure's axes: x across the face towards
// the patient's right ear (drawn on the picture's left: the figure faces
// the examiner), y out of the face, z to the chin; the unturned figure
// stands for the row's posture: sitting upright facing forward ("seated")
// or lying face up ("supine"). The sensor direction is in the row already:
// the track holds the head after the program's axis mapping.
HeadPose headPoseOf(const HeadTrackRow& row);

// One stretch of frames in one position: [firstFrame, endFrame). It starts
// at the moment of change: the first frame of the position's steady hold.
struct PositionStretch {
    HeadPosition position = HeadPosition::Unknown;
    long firstFrame = 0;
    long endFrame = 0;
};

// The stretches of a track, in order, covering it from its first row. A
// position counts once it is held `holdSeconds`; a shorter passage (the
// movement between two positions) belongs to the stretch before. The ear
// down is named by what came before: from sitting it is lying on that side
// (the side-lying test), from lying it is the supine roll.
std::vector<PositionStretch> headPositionStretches(const std::vector<HeadTrackRow>& rows,
                                                   double framesPerSecond,
                                                   double holdSeconds = 0.5);

// The stretches of the recording at `recordingPath`, from the head track
// beside it; nothing when it has none. The one way the eye window's worker
// and tarvix2-eye come to a recording's positions (a file read: not for the
// window's thread).
std::optional<std::vector<PositionStretch>> recordingPositionStretches(
    const std::string& recordingPath, double framesPerSecond);

}  // namespace tarvix
