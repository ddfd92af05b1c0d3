#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "video/mjpeg_stream_parser.h"

namespace tarvix {

// An IP camera's MJPEG stream over plain HTTP, read by the program itself
// rather than by OpenCV's FFmpeg back end: FFmpeg keeps whatever a part
// announces and decodes whatever size a JPEG announces, so one hostile or
// broken stream could take gigabytes. Here the memory is bounded (see
// MjpegStreamParser and jpeg_header.h) and a picture's size is checked
// before it is decoded. Waits are bounded like OpenCV's: the open time-out
// for connecting and the response head, the read time-out for one picture.
class HttpMjpegSource {
  public:
    enum class Read {
        Frame,    // a picture, into the frame
        Refused,  // a part that is no decodable picture of a sane size; the stream goes on
        Lost,     // the stream failed, ended or stalled; it is closed
    };

    // `stopRequested`, when given, is asked while waiting for the camera: a
    // stop ends the wait at once (the open or read then fails).
    HttpMjpegSource(std::string url, int openTimeoutMs, int readTimeoutMs,
                    std::function<bool()> stopRequested = {});
    ~HttpMjpegSource() { close(); }
    HttpMjpegSource(const HttpMjpegSource&) = delete;
    HttpMjpegSource& operator=(const HttpMjpegSource&) = delete;

    // Connects and reads the response head; false (and closed) when that
    // fails or takes longer than the open time-out.
    bool open();
    bool isOpen() const { return fd_ >= 0; }
    // The next part of the stream, decoded into `frame` (whose buffer is
    // used when it has the right size).
    Read read(cv::Mat& frame);
    void close();

    // Why the last open, read or refusal failed, for the diagnostics log.
    const std::string& problem() const { return problem_; }
    // After a Frame: empty for a whole picture, else what was damaged in it
    // (a garbled or cut body the decoder passed over).
    const std::string& lastDamage() const { return lastDamage_; }
    // After a Frame: when the system received the bytes that completed it.
    // A picture may wait in the socket while the program is busy; the head
    // figure drawn into it belongs to this moment, not to the read.
    std::chrono::steady_clock::time_point arrivedAt() const { return arrivedAt_; }

  private:
    bool connectWithin(int timeoutMs);
    bool sendRequest(int timeoutMs);
    // Receives more bytes into the buffer; false on time-out, end or error.
    bool receive(int timeoutMs);
    void feedBuffered();
    Read decodePart(cv::Mat& frame);
    Read lose(std::string why);

    std::string url_;
    int openTimeoutMs_;
    int readTimeoutMs_;
    std::function<bool()> stopRequested_;
    int fd_ = -1;
    MjpegStreamParser parser_;
    std::vector<std::uint8_t> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::string problem_;
    std::string lastDamage_;
    std::chrono::steady_clock::time_point receivedAt_{};  // of the bytes in buffer_
    std::chrono::steady_clock::time_point arrivedAt_{};
};

}  // namespace tarvix
