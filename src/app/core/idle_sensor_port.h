#pragma once
#include "app/core/worker_ports.h"

namespace tarvix {

// The sensor port until the serial sensor worker exists: starting and
// stopping it does nothing, so the head position comes from the manual
// presets or the phone only.
class IdleSensorPort : public SensorPort {
public:
    void startSerial() override {}
    void stopSerial() override {}
};

}  // namespace tarvix
