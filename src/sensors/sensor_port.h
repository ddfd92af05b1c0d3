#pragma once

namespace tarvix {

// The serial sensor worker as the controller and the video workers see it:
// started briefly on many occasions, stopped when the video workers end.
class SensorPort {
  public:
    virtual ~SensorPort() = default;
    virtual void startSerial() = 0;
    virtual void stopSerial() = 0;
};

// The sensor port while no serial sensor worker exists: starting and
// stopping it does nothing, so the head position comes from the manual
// presets or the phone only.
class IdleSensorPort final : public SensorPort {
  public:
    void startSerial() override {}
    void stopSerial() override {}
};

}  // namespace tarvix
