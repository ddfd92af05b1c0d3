#pragma once
// Scripted HTTP stream servers for camera tests: each connection gets what
// the test's script sends, which may be a hostile stream (a part announcing
// gigabytes, pictures announcing a huge size). One connection at a time; a
// client that reconnects is served again.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "stream_servers.h"

namespace tarvix::testing {

class ScriptedStreamServer {
  public:
    class Connection {
      public:
        Connection(int fd, const std::atomic<bool>& stop) : fd_(fd), stop_(stop) {}
        // False once the client is gone or the server is stopping.
        bool send(std::string_view bytes) {
            while (!bytes.empty()) {
                if (stop_) return false;
                pollfd p{fd_, POLLOUT, 0};
                if (::poll(&p, 1, 100) <= 0) continue;
                const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                if (n <= 0) return false;
                bytes.remove_prefix(std::size_t(n));
            }
            return true;
        }
        bool stopping() const { return stop_; }

      private:
        int fd_;
        const std::atomic<bool>& stop_;
    };
    using Script = std::function<void(Connection&)>;

    explicit ScriptedStreamServer(Script script) : script_(std::move(script)) {
        fd_ = listenOnLoopback(port_);
        thread_ = std::thread([this] { serve(); });
    }
    ~ScriptedStreamServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    ScriptedStreamServer(const ScriptedStreamServer&) = delete;
    ScriptedStreamServer& operator=(const ScriptedStreamServer&) = delete;

    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/?action=stream";
    }
    int connections() const { return connections_; }

  private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client < 0) continue;
            ++connections_;
            if (readRequest(client)) {
                Connection connection(client, stop_);
                script_(connection);
            }
            ::close(client);
        }
    }
    static bool readRequest(int fd) {
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return false;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            request.append(buffer, std::size_t(n));
        }
        return true;
    }

    Script script_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

inline constexpr std::string_view kMultipartHead =
    "HTTP/1.0 200 OK\r\n"
    "Content-Type: multipart/x-mixed-replace;boundary=hostile\r\n\r\n";

inline std::string partWithLength(std::string_view jpeg) {
    return "--hostile\r\nContent-Type: image/jpeg\r\nContent-Length: " +
           std::to_string(jpeg.size()) + "\r\n\r\n" + std::string(jpeg) + "\r\n";
}

// A small real JPEG (a flat grey picture) whose frame header is rewritten to
// announce `width` x `height`: a few hundred bytes that make a decoder
// allocate the announced size.
inline std::string jpegAnnouncing(int width, int height) {
    std::vector<unsigned char> bytes;
    cv::imencode(".jpg", cv::Mat(16, 16, CV_8UC3, cv::Scalar(128, 128, 128)), bytes);
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {  // baseline SOF
            bytes[i + 5] = static_cast<unsigned char>(height >> 8);
            bytes[i + 6] = static_cast<unsigned char>(height & 0xFF);
            bytes[i + 7] = static_cast<unsigned char>(width >> 8);
            bytes[i + 8] = static_cast<unsigned char>(width & 0xFF);
            break;
        }
    }
    return std::string(bytes.begin(), bytes.end());
}

// A real JPEG of a picture with detail (so its body is long), `width` x
// `height`.
inline std::string detailedJpeg(int width, int height) {
    cv::Mat picture(height, width, CV_8UC3);
    cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(255));
    std::vector<unsigned char> bytes;
    cv::imencode(".jpg", picture, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// The same JPEG with its body (the coded data after the scan header, up to
// the end marker) replaced by random bytes: its headers are sound, so it is
// decoded, and the decoder must pass over the damage. No 0xFF among them,
// which would make markers of the noise.
inline std::string withGarbledBody(std::string jpeg, unsigned seed) {
    const std::size_t scan = jpeg.find("\xFF\xDA");
    if (scan == std::string::npos) return jpeg;
    const std::size_t headerLength =
        (std::size_t(static_cast<unsigned char>(jpeg[scan + 2])) << 8) |
        static_cast<unsigned char>(jpeg[scan + 3]);
    for (std::size_t i = scan + 2 + headerLength; i + 2 < jpeg.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        jpeg[i] = static_cast<char>((seed >> 16) % 255);
    }
    return jpeg;
}

// The stream of the first hostile camera: one part announcing 2 GiB, then
// bytes for as long as the client reads.
inline void sendHugePart(ScriptedStreamServer::Connection& c) {
    if (!c.send(kMultipartHead)) return;
    if (!c.send("--hostile\r\nContent-Type: image/jpeg\r\nContent-Length: 2147483648\r\n\r\n")) {
        return;
    }
    const std::string filler(64 * 1024, '\xAB');
    while (c.send(filler)) {
    }
}

// The second: 16000 x 16000 pictures at 30 per second.
inline void sendGiantPictures(ScriptedStreamServer::Connection& c) {
    const std::string part = partWithLength(jpegAnnouncing(16000, 16000));
    if (!c.send(kMultipartHead)) return;
    while (c.send(part)) std::this_thread::sleep_for(std::chrono::milliseconds(33));
}

}  // namespace tarvix::testing
