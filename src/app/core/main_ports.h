#pragma once

namespace tarvix {

// The head orientation as the main controller drives it: the direction at
// start, the heading reset armed when a video worker starts and applied on
// every tick, and the straight-ahead preset in the manual head mode.
class HeadPort {
  public:
    virtual ~HeadPort() = default;
    virtual void setDirection(int direction) = 0;
    virtual void armHeadingReset() = 0;
    virtual void applyHeadingReset() = 0;
    virtual void setStraightAhead() = 0;
    virtual void buildHeadModel() = 0;
};

// The camera steps of the start-up.
class CameraPort {
  public:
    virtual ~CameraPort() = default;
    // Sets and applies the start-up camera offset.
    virtual void applyStartupOffset() = 0;
    // Counts the cameras that open (0 to 10).
    virtual int probeCameras() = 0;
};

}  // namespace tarvix
