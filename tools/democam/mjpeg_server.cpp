/*
 * Streams JPEG pictures over HTTP to several viewers at once. The thread inside serve() accepts
 * connections and wraps each in a ClientStream, whose own thread reads the request and then sends
 * pictures from its queue. Another thread may call publish() meanwhile; it puts the shared picture
 * into every viewer's queue. clientsMutex_ guards the list of viewers, and each stream's mutex_
 * guards that stream's queue and closing flag. listen() has to succeed before serve() is called.
 */
#include "mjpeg_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace democam {
namespace {

constexpr const char* kBoundary = "democamframe";
constexpr std::size_t kQueuedPictures = 60;  // two seconds at 30 fps
constexpr std::size_t kMaxRequestBytes = 16 * 1024;
constexpr int kRequestTimeoutMs = 5000;
constexpr int kSendTimeoutSeconds = 5;  // a viewer that reads nothing this long is dropped
constexpr std::size_t kMaxClients = 32;

}  // namespace

ClientStream::ClientStream(int socketFd) : fd_(socketFd) {
    timeval timeout{kSendTimeoutSeconds, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    // Started last, when the socket and its time-out are set, because run() uses them at once.
    thread_ = std::thread([this] { run(); });
}

ClientStream::~ClientStream() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex: otherwise run() could test the flag, miss the notification and then
        // sleep for good.
        closing_ = true;
    }
    wake_.notify_all();
    ::shutdown(fd_, SHUT_RDWR);  // wakes a send or a read in progress
    // The descriptor is closed only after the join, so its number cannot be reused by another
    // connection while run() still sends on it.
    thread_.join();
    ::close(fd_);
}

void ClientStream::offer(Jpeg picture) {
    {
        std::lock_guard lock(mutex_);
        // With 60 pictures waiting, the oldest leaves before the new one enters, so the queue
        // never grows past 60. The picture being sent is already out of the queue and is not
        // affected.
        if (queue_.size() >= kQueuedPictures) queue_.pop_front();
        queue_.push_back(std::move(picture));
    }
    wake_.notify_one();
}

bool ClientStream::readRequest() {
    std::string request;
    char buffer[2048];
    // The whole text is searched after each read, so a blank line split between two reads is still
    // found. The request's content is otherwise ignored.
    while (request.find("\r\n\r\n") == std::string::npos &&
           request.find("\n\n") == std::string::npos) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, kRequestTimeoutMs) <= 0) return false;
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        request.append(buffer, static_cast<std::size_t>(n));
        if (request.size() > kMaxRequestBytes) return false;
    }
    return true;
}

bool ClientStream::sendAll(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error return instead of a SIGPIPE.
        const ssize_t n = ::send(fd_, bytes, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;  // closed, reset or stalled past the send time-out
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void ClientStream::run() {
    const std::string header = std::string(
                                   "HTTP/1.0 200 OK\r\n"
                                   "Server: democam\r\n"
                                   "Cache-Control: no-cache\r\n"
                                   "Pragma: no-cache\r\n"
                                   "Connection: close\r\n"
                                   "Content-Type: multipart/x-mixed-replace;boundary=") +
                               kBoundary + "\r\n\r\n";
    if (readRequest() && sendAll(header.data(), header.size())) {
        for (;;) {
            Jpeg picture;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return closing_ || !queue_.empty(); });
                // Closing wins over waiting pictures: whatever is still queued is discarded.
                if (closing_) break;
                // Taken out under the lock but sent without it, so a slow send never makes offer()
                // wait.
                picture = std::move(queue_.front());
                queue_.pop_front();
            }
            const std::string part = std::string("--") + kBoundary +
                                     "\r\nContent-Type: image/jpeg\r\nContent-Length: " +
                                     std::to_string(picture->size()) + "\r\n\r\n";
            // Content-Length counts the JPEG alone; the line break after it belongs to the next
            // boundary.
            if (!sendAll(part.data(), part.size()) || !sendAll(picture->data(), picture->size()) ||
                !sendAll("\r\n", 2)) {
                break;
            }
        }
    }
    // Reached on every way out, a failed request included. It is the thread's last act, so the
    // join when the stream is reaped returns almost at once.
    finished_ = true;
}

MjpegServer::~MjpegServer() {
    std::lock_guard lock(clientsMutex_);
    // Destroying the streams joins their threads under this lock. That cannot deadlock, because
    // those threads never take clientsMutex_.
    clients_.clear();
    if (listenFd_ >= 0) ::close(listenFd_);
}

bool MjpegServer::listen(int port) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return false;
    const int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 16) != 0) {
        return false;
    }
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    // Read back from the socket, since with port 0 the system has just chosen the number.
    port_ = ntohs(address.sin_port);
    return true;
}

void MjpegServer::serve(const std::atomic<bool>& stop) {
    while (!stop) {
        pollfd p{listenFd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);  // short, so a stop request is seen at once
        reapFinishedClients();
        if (ready <= 0) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(clientsMutex_);
        // Finished streams were removed just above, so they take up no places; a 33rd live viewer
        // is closed without an answer.
        if (clients_.size() >= kMaxClients) {
            ::close(fd);
            continue;
        }
        clients_.push_back(std::make_unique<ClientStream>(fd));
    }
    std::lock_guard lock(clientsMutex_);
    clients_.clear();
}

void MjpegServer::publish(const Jpeg& picture) {
    std::lock_guard lock(clientsMutex_);
    for (auto& client : clients_) client->offer(picture);
}

void MjpegServer::reapFinishedClients() {
    std::lock_guard lock(clientsMutex_);
    std::erase_if(clients_, [](const auto& client) { return client->finished(); });
}

}  // namespace democam
