#include "video/http_mjpeg_source.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "video/http_url.h"
#include "video/jpeg_decode.h"
#include "video/jpeg_header.h"

namespace tarvix {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReceiveBytes = 64 * 1024;

// Never negative, because poll takes a negative time-out as a wait without end.
int msLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// How often a wait looks whether its worker was asked to stop.
constexpr int kStopCheckMs = 50;

// Waits for `events` on `fd` until the deadline or a stop request; true when
// they came. A stalled camera then never holds a stopping worker for the
// whole time-out.
bool waitFor(int fd, short events, Clock::time_point deadline,
             const std::function<bool()>& stopRequested) {
    for (;;) {
        if (stopRequested && stopRequested()) return false;
        const int left = msLeft(deadline);
        pollfd p{fd, events, 0};
        // With a stop function the wait is cut into slices: 120 ms left becomes polls of 50, 50
        // and about 20 ms. At 0 ms poll still looks once, so bytes that have already arrived are
        // not missed.
        const int ready = ::poll(&p, 1, stopRequested ? std::min(left, kStopCheckMs) : left);
        // An error or hang-up also counts as ready; the caller learns of it from its next socket
        // call.
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
        if (ready == 0 && msLeft(deadline) == 0) return false;
    }
}

std::string sizeText(const JpegPictureSize& size) {
    return std::to_string(size.width) + " x " + std::to_string(size.height);
}

// recv into `buffer` with the kernel's receive time of the bytes, moved onto
// the steady clock; the time of the call when there is none, or when the
// wall clock was set in between (a time outside the last seconds).
ssize_t receiveStamped(int fd, std::vector<std::uint8_t>& buffer, Clock::time_point& at) {
    iovec io{buffer.data(), buffer.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(fd, &message, 0);
    const auto now = Clock::now();
    at = now;
    if (n <= 0) return n;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS) continue;
        timespec stamp{};
        std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
        const auto wall = std::chrono::system_clock::now();
        const auto received = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec)));
        const auto age = wall - received;
        if (age >= age.zero() && age < std::chrono::seconds(5))
            at = now - std::chrono::duration_cast<Clock::duration>(age);
    }
    return n;
}

}  // namespace

HttpMjpegSource::HttpMjpegSource(std::string url, int openTimeoutMs, int readTimeoutMs,
                                 std::function<bool()> stopRequested)
    : url_(std::move(url)),
      openTimeoutMs_(openTimeoutMs),
      readTimeoutMs_(readTimeoutMs),
      stopRequested_(std::move(stopRequested)) {}

// Brings the object back to its state before `open`, with a new parser so that no half-read part
// leaks into the next connection. It may be called repeatedly, and it leaves `problem_` alone so
// the reason can still be read.
void HttpMjpegSource::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    parser_ = MjpegStreamParser();
    buffer_.clear();
    buffer_.shrink_to_fit();
    begin_ = end_ = 0;
}

bool HttpMjpegSource::open() {
    close();
    const auto deadline = Clock::now() + std::chrono::milliseconds(openTimeoutMs_);
    if (!connectWithin(openTimeoutMs_) || !sendRequest(msLeft(deadline))) {
        close();
        return false;
    }
    buffer_.resize(kReceiveBytes);
    // The kernel stamps what it receives (see receiveStamped); without it
    // the time of the read stands in.
    const int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    while (!parser_.headComplete()) {
        if (!receive(msLeft(deadline))) {
            close();
            return false;
        }
        feedBuffered();
        if (parser_.failed()) {
            problem_ = parser_.failure();
            close();
            return false;
        }
    }
    return true;
}

bool HttpMjpegSource::connectWithin(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto url = parseHttpUrl(url_);
    if (!url) {
        problem_ = "not a usable http address";
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(url->host.c_str(), url->port.c_str(), &hints, &found) != 0) {
        problem_ = "host not found";
        return false;
    }
    problem_ = "no connection";
    // Tries the addresses in turn until one connects. They share the deadline, so a silent first
    // address leaves less time for the others.
    for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
        const int fd =
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int error = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0 ? 0 : errno;
        // A non-blocking connect normally reports EINPROGRESS, and the socket turns writable once
        // the attempt is over, whether it worked or not. SO_ERROR then tells which: 0 means
        // connected. If the wait fails, `error` stays EINPROGRESS and the socket is closed below.
        if (error == EINPROGRESS && waitFor(fd, POLLOUT, deadline, stopRequested_)) {
            socklen_t length = sizeof error;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        } else if (error == EINPROGRESS) {
            problem_ = "no connection within the open time-out";
        }
        if (error == 0) {
            fd_ = fd;
        } else {
            ::close(fd);
        }
    }
    ::freeaddrinfo(found);
    return fd_ >= 0;
}

bool HttpMjpegSource::sendRequest(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Used without a check, since `connectWithin` has already parsed the same address; this must
    // therefore run after it.
    const auto url = parseHttpUrl(url_);
    // A colon within the host marks an IPv6 address, which needs brackets in the Host header to
    // keep it apart from the port: ::1 with port 8080 becomes [::1]:8080.
    const bool ipv6 = url->host.find(':') != std::string::npos;
    const std::string host = ipv6 ? "[" + url->host + "]" : url->host;
    std::string request = "GET " + url->target + " HTTP/1.1\r\nHost: " + host +
                          (url->port == "80" ? "" : ":" + url->port) +
                          "\r\nUser-Agent: tarvix2\r\nAccept: */*\r\nConnection: close\r\n";
    if (!url->userInfo.empty()) request += "Authorization: Basic " + base64(url->userInfo) + "\r\n";
    request += "\r\n";
    std::size_t sent = 0;
    while (sent < request.size()) {
        if (!waitFor(fd_, POLLOUT, deadline, stopRequested_)) {
            problem_ = "request not sent within the open time-out";
            return false;
        }
        // send may take only part of the request, so `sent` marks where to go on. MSG_NOSIGNAL
        // turns a connection closed by the camera into an error result instead of a SIGPIPE, which
        // would end the program by default.
        const ssize_t n = ::send(fd_, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            problem_ = "connection closed while sending the request";
            return false;
        }
        sent += std::size_t(n);
    }
    return true;
}

bool HttpMjpegSource::receive(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (!waitFor(fd_, POLLIN, deadline, stopRequested_)) {
            problem_ = "nothing received within " + std::to_string(timeoutMs) + " ms";
            return false;
        }
        const ssize_t n = receiveStamped(fd_, buffer_, receivedAt_);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) {
            problem_ = n == 0 ? "the camera closed the connection" : "receive failed";
            return false;
        }
        begin_ = 0;
        end_ = std::size_t(n);
        return true;
    }
}

void HttpMjpegSource::feedBuffered() {
    // Stops at a complete part even when bytes are left, because they belong to what follows and
    // must wait until `decodePart` has released this one.
    while (begin_ < end_ && !parser_.hasPart() && !parser_.failed()) {
        begin_ += parser_.feed({buffer_.data() + begin_, end_ - begin_});
    }
}

// Takes the reason by value: it may come from the parser, which `close` replaces.
HttpMjpegSource::Read HttpMjpegSource::lose(std::string why) {
    problem_ = std::move(why);
    close();
    return Read::Lost;
}

HttpMjpegSource::Read HttpMjpegSource::read(cv::Mat& frame) {
    if (fd_ < 0) return Read::Lost;
    const auto deadline = Clock::now() + std::chrono::milliseconds(readTimeoutMs_);
    for (;;) {
        feedBuffered();
        if (parser_.failed()) return lose(parser_.failure());
        if (parser_.hasPart()) {
            arrivedAt_ = receivedAt_;
            return decodePart(frame);
        }
        if (!receive(msLeft(deadline))) {
            return lose(problem_.empty() ? "no picture within the read time-out" : problem_);
        }
    }
}

HttpMjpegSource::Read HttpMjpegSource::decodePart(cv::Mat& frame) {
    const auto part = parser_.part();
    Read result = Read::Refused;
    lastDamage_.clear();
    const auto size = jpegPictureSize(part);
    if (!size) {
        problem_ = "a part that is no JPEG picture";
    } else if (!isDecodablePictureSize(*size)) {
        problem_ = "a picture of " + sizeText(*size) + ", larger than allowed";
    } else {
        const JpegDecodeResult decoded = decodeJpeg(part, frame);
        if (decoded.outcome == JpegDecodeResult::Outcome::Failed) {
            problem_ = "a JPEG picture that does not decode";
        } else {
            result = Read::Frame;
            lastDamage_ = decoded.damage;
        }
    }
    parser_.nextPart();
    return result;
}

}  // namespace tarvix
