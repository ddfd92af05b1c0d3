/*
 * Runs a reader thread that opens the configured port, sends the start byte and passes decoded
 * quaternions to the shared head. startSerial retires a run still active before it starts the
 * next; stopSerial raises the stop flag and wakes the wait. Before each round the loop in run
 * checks for a stop and for board mode, then waits for bytes, a wake-up or a timeout, or tries to
 * reopen a lost port. The decoder outlives the runs, so two runs must not overlap.
 */
#include "sensors/serial_sensor_worker.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "config/config_store.h"
#include "config/settings.h"

namespace tarvix {
namespace {

constexpr unsigned char kStartByte = 'r';

std::string portName(int port) {
    return "COM" + std::to_string(port);
}

}  // namespace

SerialSensorWorker::SerialSensorWorker(ConfigStore& settings, HeadOrientation& head,
                                       ComPortTable& ports, DiagnosticsLog& log)
    : settings_(settings), head_(head), ports_(ports), log_(log) {}

SerialSensorWorker::~SerialSensorWorker() {
    stopSerial();
}

void SerialSensorWorker::startSerial() {
    if (thread_.active()) {
        stopSerial();
        if (!thread_.waitFinished(kHandOverMs)) {
            log_.error("sensor", "board: the previous reader did not end; no new reader started");
            return;
        }
    }
    // The stop above leaves its signal set. It is cleared once the old run has ended and before
    // the new one starts, so that the new run's first wait is not cut short.
    wake_.clear();
    thread_.start([this] { run(); });
}

void SerialSensorWorker::stopSerial() {
    // The flag goes up before the signal. The other way round, the run could wake, see no stop,
    // clear the signal and then sit out a whole read timeout.
    thread_.requestStop();
    wake_.signal();
}

bool SerialSensorWorker::waitSerialFinished(int timeoutMs) {
    return thread_.waitFinished(timeoutMs);
}

std::optional<int> SerialSensorWorker::checkedPort(int configured) {
    return checkedComPort(ports_, configured);
}

std::optional<int> SerialSensorWorker::nextPortDown(int current) {
    return nextComPortDown(ports_, current);
}

// The mode is read afresh on each call, so leaving board mode ends a run without a stop, once the
// wait in progress is over.
bool SerialSensorWorker::keepReading() const {
    return !thread_.stopRequested() && sensorMode(settings_).mentions(SensorMode::Board);
}

void SerialSensorWorker::sendStartByte(int port) {
    // Not checked beyond this: a board that misses it simply sends nothing.
    // Drained here, so that closing the port at once (the wake-up at start)
    // neither drops it nor waits on it.
    const int fd = ports_.descriptor(port);
    if (::write(fd, &kStartByte, 1) == 1) tcdrain(fd);
}

bool SerialSensorWorker::readAvailable(int fd) {
    unsigned char bytes[256];
    const ssize_t n = ::read(fd, bytes, sizeof bytes);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    if (n <= 0) return false;  // a hang-up reads as 0 or EIO
    // One read may hold several packets or only part of one, so the bytes go in singly and each
    // completed quaternion is published at once.
    for (ssize_t i = 0; i < n; ++i) {
        if (const std::optional<Quaternion> q = decoder_.feed(bytes[i])) {
            head_.combineSample(q->w, q->x, q->y, q->z, HeadSource::Board);
        }
    }
    // Copied out because the decoder belongs to the reader thread. The count orders no other data,
    // so relaxed is enough.
    packetsRefused_.store(decoder_.packetsRefused(), std::memory_order_relaxed);
    return true;
}

void SerialSensorWorker::run() {
    const int port = comPort(settings_);
    ports_.open(port);  // a port held open already is used as it is
    bool open = ports_.isOpen(port);
    if (open) sendStartByte(port);
    // Without board mode the loop below is not entered: the run just opens the port, sends the
    // start byte and closes it.
    const bool boardMode = sensorMode(settings_).mentions(SensorMode::Board);
    if (boardMode) {
        log_.info("sensor", "board: " + portName(port) + " (" + ports_.devicePath(port) + ")" +
                                (open ? " opened" : " did not open; trying again every second"));
    }
    decoder_.beginRun();
    while (keepReading()) {
        if (!open) {
            if (!thread_.sleepFor(kReopenIntervalMs)) break;
            if (ports_.open(port) == ComPortTable::kOpened) {
                open = true;
                sendStartByte(port);
                log_.info("sensor", "board: " + portName(port) + " opened again");
            }
            continue;
        }
        // Fetched anew each round, since a reopened port may have a different descriptor.
        const int fd = ports_.descriptor(port);
        bool lost = false;
        switch (waitReadable(fd, wake_, kReadTimeoutMs)) {
            case WaitResult::Woken:
                if (!thread_.stopRequested()) wake_.clear();  // a stop meant for an older run
                break;
            case WaitResult::TimedOut:
                decoder_.feed(BoardStreamDecoder::kNoByte);
                break;
            case WaitResult::Readable:
                lost = !readAvailable(fd);
                break;
            case WaitResult::Failed:
                lost = true;
                break;
        }
        if (lost) {
            log_.warn("sensor", "board: " + portName(port) +
                                    " lost (hang-up or read error); trying again every second");
            ports_.close(port);
            open = false;
            // Bytes after a reconnect do not continue the packet that was cut off.
            decoder_.beginRun();
        }
    }
    if (ports_.isOpen(port)) ports_.close(port);
}

}  // namespace tarvix
