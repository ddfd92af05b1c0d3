#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvix {

// The serial sensor worker as the video workers see it: started briefly on
// many occasions, stopped when a video worker ends.
class SensorPort {
  public:
    virtual ~SensorPort() = default;
    // Starts a worker on the configured port; a worker still running is
    // stopped and waited for first, so only one ever reads the port.
    virtual void startSerial() = 0;
    // Asks the running worker to stop and returns at once; any thread.
    virtual void stopSerial() = 0;
};

// The serial sensor as the controller drives it: the worker, and the port
// searches it makes while no worker holds a port.
class SerialSensorPort : public SensorPort {
  public:
    // Waits up to `timeoutMs` for the worker to end; true when none runs.
    virtual bool waitSerialFinished(int timeoutMs) = 0;
    // `configured` when it opens, else the highest port that does; none
    // when no port opens.
    virtual std::optional<int> checkedPort(int configured) = 0;
    // The next lower port that opens, wrapping round from the top; none
    // when no port opens.
    virtual std::optional<int> nextPortDown(int current) = 0;
    // The board's packets refused for a broken frame so far in this run of
    // the program; any thread.
    virtual std::uint64_t packetsRefused() const = 0;
};

// The phone's receiver as the controller drives it.
class PhonePort {
  public:
    virtual ~PhonePort() = default;
    // Starts a receiver unless one runs already.
    virtual void startReceiver() = 0;
    // Asks the receiver to stop and returns at once.
    virtual void stopReceiver() = 0;
    // Waits up to `timeoutMs` for the receiver to end and free its port.
    virtual bool waitReceiverFinished(int timeoutMs) = 0;
    // The machine's IPv4 addresses as dotted text, loopback left out: what
    // the examiner types into the phone.
    virtual std::vector<std::string> localAddresses() = 0;
};

}  // namespace tarvix
