#pragma once
#include <atomic>
#include <functional>
#include <string>

#include "sensors/gyrosc_datagram.h"
#include "sensors/head_orientation.h"
#include "sensors/sensor_port.h"
#include "util/diagnostics_log.h"
#include "util/wake_event.h"
#include "util/worker_thread.h"

namespace tarvix {

// Receives the phone app's datagrams on UDP port 1108 (any IPv4 address of
// the machine) and turns each valid one into a head sample. One receiver at
// a time; a stop is heard at once, with or without a datagram, and the port
// is free again when the receiver has ended.
//
// The port is bound without SO_REUSEADDR: on Linux that option would let a
// second socket bind the same UDP port and silently share its datagrams,
// where a second receiver must fail to bind instead.
class GyrOscReceiver final : public PhonePort {
  public:
    // The run's result, as the examiner's support would read it in the log.
    static constexpr int kStopped = 0;
    static constexpr int kNotBound = -3;
    static constexpr int kReceiveError = -4;
    static constexpr int kHandOverMs = 2000;
    static constexpr const char* kReceiveErrorText = "recvformエラー";
    // What the examiner is told when the port cannot be opened.
    static std::string portTakenText(int port);

    // `port` 0 binds a free port (tests); boundPort() tells which.
    explicit GyrOscReceiver(HeadOrientation& head, DiagnosticsLog& log = nullLog(),
                            int port = kGyrOscPort);
    ~GyrOscReceiver() override;

    void startReceiver() override;
    void stopReceiver() override;
    bool waitReceiverFinished(int timeoutMs) override;
    std::vector<std::string> localAddresses() override { return localIpv4Addresses(); }

    // Called on the receiver's thread with the message for the examiner
    // when the port cannot be opened or receiving fails; the wiring hands
    // it to the UI thread.
    void setErrorHandler(std::function<void(const std::string&)> handler);

    bool active() const { return thread_.active(); }
    // The port the running receiver listens on; 0 until it is bound and
    // after it has ended.
    int boundPort() const { return boundPort_; }
    // What the last run that ended gave.
    int lastResult() const { return lastResult_; }

  private:
    int run();
    void receiveLoop(int socket, int& result);

    HeadOrientation& head_;
    DiagnosticsLog& log_;
    const int port_;
    std::function<void(const std::string&)> errorHandler_;
    std::atomic<int> boundPort_{0};
    std::atomic<int> lastResult_{kStopped};
    WakeEvent wake_;
    WorkerThread thread_{"phone receiver", log_};  // last: joins before the members the run uses go
};

}  // namespace tarvix
