#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace democam {

// One encoded picture, shared by every client that sends it.
using Jpeg = std::shared_ptr<const std::vector<unsigned char>>;

// One connected viewer with a thread of its own, so that a slow or stalled
// viewer never holds up the others or the camera's clock. Pictures wait in a
// short queue; when the viewer falls further behind, its oldest pictures are
// dropped (for this viewer only).
class ClientStream {
  public:
    explicit ClientStream(int socketFd);
    ~ClientStream();  // ends the connection and joins the thread
    ClientStream(const ClientStream&) = delete;
    ClientStream& operator=(const ClientStream&) = delete;

    void offer(Jpeg picture);  // never blocks
    bool finished() const { return finished_; }

  private:
    void run();
    bool readRequest();
    bool sendAll(const void* data, std::size_t size);

    int fd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Jpeg> queue_;
    bool closing_ = false;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// An MJPEG-over-HTTP server on 127.0.0.1: every request, whatever its path,
// gets the same endless multipart stream of JPEG pictures.
class MjpegServer {
  public:
    ~MjpegServer();

    // Binds and listens; port 0 takes a free port. False when that fails.
    bool listen(int port);
    int port() const { return port_; }

    // Accepts viewers until `stop` is set, then closes every connection.
    void serve(const std::atomic<bool>& stop);

    // Hands a picture to every connected viewer (never blocks).
    void publish(const Jpeg& picture);

  private:
    void reapFinishedClients();

    int listenFd_ = -1;
    int port_ = 0;
    std::mutex clientsMutex_;
    std::vector<std::unique_ptr<ClientStream>> clients_;
};

}  // namespace democam
