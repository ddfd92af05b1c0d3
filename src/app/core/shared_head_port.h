#pragma once
#include "app/core/main_ports.h"
#include "sensors/head_orientation.h"
#include "sensors/manual_head.h"

namespace tarvix {

// The controller's head port over the process-wide head orientation that the
// sensor workers write and the video workers read.
class SharedHeadPort : public HeadPort {
  public:
    void setDirection(int direction) override { headOrientation().setDirection(direction); }
    void armHeadingReset() override { headOrientation().armHeadingReset(); }
    void applyHeadingReset() override { headOrientation().applyHeadingReset(); }
    void setStraightAhead() override { tarvix::setHeadPreset(headOrientation(), 5); }
    // The model is built once for the process on first use.
    void buildHeadModel() override { headModel(); }
    void setHeadPreset(int n) override { tarvix::setHeadPreset(headOrientation(), n); }
    void resetHeadingNow() override { headOrientation().resetHeadingNow(); }
};

}  // namespace tarvix
