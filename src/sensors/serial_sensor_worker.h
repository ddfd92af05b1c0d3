#pragma once
#include <atomic>
#include <cstdint>

#include "sensors/board_stream.h"
#include "sensors/com_ports.h"
#include "sensors/head_orientation.h"
#include "sensors/sensor_port.h"
#include "util/diagnostics_log.h"
#include "util/wake_event.h"
#include "util/worker_thread.h"

namespace tarvix {

class ConfigStore;

// Reads the motion board on the port of key 4 and turns its packets into
// head samples. A run opens the port, sends the start byte 'r' and reads
// while key 5 holds "1" and no stop was asked for; it closes the port when
// it ends. A stop is heard at once, also in the middle of a read.
//
// The stream's synchronisation belongs to the program's run, not to one
// worker's: a board that was synchronised once is read from its next '$'
// by every later worker.
//
// A port that does not open, or vanishes (the USB cable pulled), is tried
// again every second until the run is stopped; the head keeps its last
// sample meanwhile.
class SerialSensorWorker final : public SerialSensorPort {
  public:
    static constexpr int kReadTimeoutMs = 1000;
    static constexpr int kReopenIntervalMs = 1000;
    // How long a new start waits for the old run to go. The old run hears
    // the stop at once, so this only bounds a device stuck in the kernel.
    static constexpr int kHandOverMs = 2000;

    SerialSensorWorker(ConfigStore& settings, HeadOrientation& head, ComPortTable& ports,
                       DiagnosticsLog& log = nullLog());
    ~SerialSensorWorker() override;

    void startSerial() override;
    void stopSerial() override;
    bool waitSerialFinished(int timeoutMs) override;
    std::optional<int> checkedPort(int configured) override;
    std::optional<int> nextPortDown(int current) override;

    std::uint64_t packetsRefused() const override {
        return packetsRefused_.load(std::memory_order_relaxed);
    }

    bool active() const { return thread_.active(); }

  private:
    void run();
    // Reads what the port has; false when the port is gone.
    bool readAvailable(int fd);
    void sendStartByte(int port);
    bool keepReading() const;

    ConfigStore& settings_;
    HeadOrientation& head_;
    ComPortTable& ports_;
    DiagnosticsLog& log_;
    BoardStreamDecoder decoder_;                    // used by one run at a time
    std::atomic<std::uint64_t> packetsRefused_{0};  // the decoder's count, for the UI thread
    WakeEvent wake_;
    WorkerThread thread_{"board reader", log_};  // last: joins before the members the run uses go
};

}  // namespace tarvix
