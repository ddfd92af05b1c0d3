/*
 * Reads one media file through FFmpeg: `open` picks the video stream, `next` hands out that
 * stream's packets in file order, and `decode` turns packets into pictures. The queries and
 * `decode` depend on the stream index that `open` stores, and give empty, zero or false results
 * while it is negative. Decoding has its own state, set up by the first `decode` call, so a caller
 * that only copies packets never opens a decoder.
 */
#include "video/video_packets.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

namespace tarvix {

VideoPackets::~VideoPackets() {
    av_frame_free(&picture_);
    av_packet_free(&packet_);
    avcodec_free_context(&decoder_);
    avformat_close_input(&format_);
}

bool VideoPackets::open(const std::string& path) {
    // One object serves one file: once the input has been opened, a further call is refused, even
    // if a later step here failed.
    if (format_) return false;
    if (avformat_open_input(&format_, path.c_str(), nullptr, nullptr) < 0) return false;
    if (avformat_find_stream_info(format_, nullptr) < 0) return false;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    packet_ = av_packet_alloc();
    return stream_ >= 0 && packet_;
}

const AVCodecParameters* VideoPackets::parameters() const {
    return stream_ >= 0 ? format_->streams[stream_]->codecpar : nullptr;
}

cv::Size VideoPackets::size() const {
    const AVCodecParameters* p = parameters();
    return p ? cv::Size(p->width, p->height) : cv::Size();
}

bool VideoPackets::yuv420() const {
    const AVCodecParameters* p = parameters();
    return p && p->format == AV_PIX_FMT_YUV420P && p->width > 0 && p->height > 0 &&
           p->width % 2 == 0 && p->height % 2 == 0;
}

int VideoPackets::frameCount() const {
    if (stream_ < 0) return 0;
    const AVStream* stream = format_->streams[stream_];
    double seconds = format_->duration > 0 ? double(format_->duration) / AV_TIME_BASE : 0;
    if (seconds <= 0 && stream->duration > 0)
        seconds = double(stream->duration) * av_q2d(stream->time_base);
    double rate = av_q2d(stream->r_frame_rate);
    if (rate <= 0) rate = av_q2d(stream->avg_frame_rate);
    // Adding 0.5 rounds to the nearest frame: 10.02 s at 30 fps gives 300.6, hence 301.
    const double frames = std::floor(seconds * rate + 0.5);
    // NaN fails both comparisons and becomes 0; the upper bound keeps the conversion within int.
    return frames > 0 && frames < 1e9 ? int(frames) : 0;
}

AVPacket* VideoPackets::next() {
    if (!packet_ || readFailed_) return nullptr;
    for (;;) {
        // Drops the data of the packet returned last time, so a caller that keeps it needs its own
        // reference.
        av_packet_unref(packet_);
        const int result = av_read_frame(format_, packet_);
        if (result == AVERROR_EOF) return nullptr;
        if (result < 0) {
            readFailed_ = true;
            return nullptr;
        }
        // What the demuxer could not put together is not a frame (as the
        // recording check counts them).
        if (packet_->stream_index == stream_ && !(packet_->flags & AV_PKT_FLAG_CORRUPT))
            return packet_;
    }
}

bool VideoPackets::decode(const AVPacket* packet, std::vector<cv::Mat>& pictures) {
    if (!decoder_) {
        const AVCodecParameters* p = parameters();
        const AVCodec* codec = p ? avcodec_find_decoder(p->codec_id) : nullptr;
        decoder_ = codec ? avcodec_alloc_context3(codec) : nullptr;
        picture_ = av_frame_alloc();
        if (!decoder_ || !picture_ || avcodec_parameters_to_context(decoder_, p) < 0) return false;
        decoder_->thread_count = 1;
        if (avcodec_open2(decoder_, codec, nullptr) < 0) {
            avcodec_free_context(&decoder_);
            return false;
        }
    }
    // A null packet starts draining; after that the decoder takes no more packets and this returns
    // false.
    int result = avcodec_send_packet(decoder_, packet);
    while (result >= 0) {
        result = avcodec_receive_frame(decoder_, picture_);
        // EAGAIN asks for the next packet and EOF ends a drain, so both are success, even with no
        // picture added.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
        if (result < 0) break;
        const int w = picture_->width, h = picture_->height;
        if (picture_->format != AV_PIX_FMT_YUV420P || w % 2 || h % 2) return false;
        // The three planes lie in one matrix without gaps: 640 x 480 gives 720 rows of 640 bytes,
        // with blue at offset 307200 and red at 384000.
        cv::Mat yuv(h * 3 / 2, w, CV_8UC1);
        std::uint8_t* luma = yuv.data;
        std::uint8_t* blue = luma + w * h;
        std::uint8_t* red = blue + w * h / 4;
        // The decoder's rows may be padded beyond the width, so each plane is copied by its line
        // size.
        av_image_copy_plane(luma, w, picture_->data[0], picture_->linesize[0], w, h);
        av_image_copy_plane(blue, w / 2, picture_->data[1], picture_->linesize[1], w / 2, h / 2);
        av_image_copy_plane(red, w / 2, picture_->data[2], picture_->linesize[2], w / 2, h / 2);
        av_frame_unref(picture_);
        pictures.push_back(std::move(yuv));
    }
    return false;
}

}  // namespace tarvix
