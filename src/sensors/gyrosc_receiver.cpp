#include "sensors/gyrosc_receiver.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tarvix {
namespace {

// Only to look at the stop now and then should the wake-up ever be lost.
constexpr int kWaitSliceMs = 1000;

}  // namespace

GyrOscReceiver::GyrOscReceiver(HeadOrientation& head, DiagnosticsLog& log, int port)
    : head_(head), log_(log), port_(port) {}

GyrOscReceiver::~GyrOscReceiver() {
    // Asked for before the members are destroyed, so that the join in thread_ need not sit out a
    // wait slice.
    stopReceiver();
}

std::string GyrOscReceiver::portTakenText(int port) {
    return "UDP port " + std::to_string(port) +
           " cannot be opened: another program may be using it.\nThe head figure cannot "
           "follow the phone until that program ends and the phone is chosen again.";
}

void GyrOscReceiver::setErrorHandler(std::function<void(const std::string&)> handler) {
    // Stored without a lock, while the receiver's thread reads it: set it before startReceiver().
    errorHandler_ = std::move(handler);
}

void GyrOscReceiver::startReceiver() {
    if (thread_.active()) {
        if (!thread_.stopRequested()) return;  // one receiver is enough
        if (!thread_.waitFinished(kHandOverMs)) {
            log_.error("sensor",
                       "phone: the previous receiver did not end; no new receiver started");
            return;
        }
    }
    // The stop that ended the last run may have left the event signalled. It is cleared once that
    // run is over and before the new one can wait on it.
    wake_.clear();
    thread_.start([this] { lastResult_ = run(); });
}

void GyrOscReceiver::stopReceiver() {
    thread_.requestStop();
    wake_.signal();
}

bool GyrOscReceiver::waitReceiverFinished(int timeoutMs) {
    return thread_.waitFinished(timeoutMs);
}

int GyrOscReceiver::run() {
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    if (s < 0 || ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        log_.warn("sensor", "phone: UDP port " + std::to_string(port_) +
                                " could not be bound: " + std::strerror(errno));
        if (s >= 0) ::close(s);
        // Otherwise the set-up box is all the examiner sees, and then a
        // head figure that never moves.
        if (errorHandler_) errorHandler_(portTakenText(port_));
        return kNotBound;
    }
    // Read back from the socket because port 0 leaves the choice to the system.
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    boundPort_ = ntohs(address.sin_port);
    log_.info("sensor", "phone: listening on UDP port " + std::to_string(boundPort_.load()));
    int result = kStopped;
    receiveLoop(s, result);
    // The port is free before the run counts as ended, so a receiver
    // started after waitReceiverFinished binds it.
    ::close(s);
    boundPort_ = 0;
    return result;
}

void GyrOscReceiver::receiveLoop(int s, int& result) {
    std::uint8_t datagram[kGyrOscMaxDatagram];
    while (!thread_.stopRequested()) {
        const WaitResult waited = waitReadable(s, wake_, kWaitSliceMs);
        if (waited == WaitResult::Woken) {
            if (!thread_.stopRequested()) wake_.clear();  // a stop meant for an older run
            continue;
        }
        if (waited == WaitResult::TimedOut) continue;
        const ssize_t n =
            waited == WaitResult::Failed ? -1 : ::recv(s, datagram, sizeof datagram, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n < 0) {
            log_.warn("sensor", std::string("phone: receiving failed: ") + std::strerror(errno));
            result = kReceiveError;
            if (errorHandler_) errorHandler_(kReceiveErrorText);
            return;
        }
        const auto q = decodeGyrOscDatagram({datagram, static_cast<std::size_t>(n)});
        if (q) head_.combineSample(q->w, q->x, q->y, q->z, HeadSource::Phone);
    }
}

}  // namespace tarvix
