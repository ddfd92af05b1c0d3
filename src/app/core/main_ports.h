#pragma once
#include <cstdint>

#include "video/recording_adoption.h"

namespace tarvix {

// The head orientation as the main controller drives it: the direction at
// start, the heading reset armed when a video worker starts and applied on
// every tick, and the manual presets in the manual head mode.
class HeadPort {
  public:
    virtual ~HeadPort() = default;
    virtual void setDirection(int direction) = 0;
    virtual void armHeadingReset() = 0;
    virtual void applyHeadingReset() = 0;
    virtual void setStraightAhead() = 0;
    virtual void buildHeadModel() = 0;
    // Manual head position n (1..9, laid out like a number pad).
    virtual void setHeadPreset(int n) = 0;
    // Takes the current sample as straight ahead at once.
    virtual void resetHeadingNow() = 0;
    // Samples the board or the phone has delivered so far in this run.
    virtual std::uint64_t samplesReceived() const = 0;
};

// The camera steps of the start-up.
class CameraPort {
  public:
    virtual ~CameraPort() = default;
    // Sets and applies the start-up camera offset.
    virtual void applyStartupOffset() = 0;
    // Counts the cameras that open (0 to 10).
    virtual int probeCameras() = 0;
    // Moves the picture offset by `delta`, kept within 1..115, and applies
    // it; gives the new offset.
    virtual int stepOffset(int delta) = 0;
};

// The recordings on disk beyond the catalogue's rows: the room left for a new
// one, and the files a crash or a failed list write left without a row.
class RecordingStorage {
  public:
    virtual ~RecordingStorage() = default;
    enum class Room { Enough, TooLittle, NoFolder };
    // Whether the saving folder can take a few minutes of video at the
    // capture size.
    virtual Room roomForRecording() = 0;
    // The recordings in the recording folder and below that have no row:
    // made whole where a crash cut them, then listed.
    virtual AdoptionReport adoptRecordingsWithoutRow() = 0;
    // The hidden working files a crash left in the recording folder and
    // below (a memo write's, a copy's) removed and logged.
    virtual void removeLeftoverWorkingFiles() = 0;
};

}  // namespace tarvix
