#pragma once
#include <opencv2/core.hpp>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVCodecParameters;
struct AVFrame;
struct AVPacket;

namespace tarvix {

// A recording's video stream read with FFmpeg's libraries: its packets as
// the file holds them (to be copied), and its pictures decoded in the
// stream's own YUV 4:2:0 (to be drawn on and encoded again with no colour
// conversion and no scaling on the way). One thread at a time.
class VideoPackets {
  public:
    VideoPackets() = default;
    ~VideoPackets();
    VideoPackets(const VideoPackets&) = delete;
    VideoPackets& operator=(const VideoPackets&) = delete;

    // False when the file cannot be read or holds no video stream.
    bool open(const std::string& path);
    const AVCodecParameters* parameters() const;
    cv::Size size() const;
    // Whether the pictures are YUV 4:2:0 of an even size, as the recorder's
    // writer takes them.
    bool yuv420() const;
    // The frame count as OpenCV reports it: the header's duration times the
    // frame rate (0 when the header gives neither).
    int frameCount() const;

    // The next packet of the video stream (the reader's own, valid until the
    // next call); null at the end of the file, or after a read error
    // (readFailed).
    AVPacket* next();
    bool readFailed() const { return readFailed_; }

    // Decodes `packet` (null: the decoder's last pictures) and appends what
    // comes out, as I420 pictures (`WmvWriter::isYuvFrame`), to `pictures`.
    // False when the decoder cannot be opened or refuses the data.
    bool decode(const AVPacket* packet, std::vector<cv::Mat>& pictures);

  private:
    AVFormatContext* format_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* picture_ = nullptr;
    int stream_ = -1;
    bool readFailed_ = false;
};

}  // namespace tarvix
