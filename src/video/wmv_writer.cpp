#include "video/wmv_writer.h"

#include <cerrno>
#include <climits>
#include <filesystem>

#include "video/asf_length.h"
#include "video/recording_repair.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace tarvix {
namespace {

// OpenCV's FFmpeg writer asks for fps * W * H bits per second and then adds
// half of that twice, so a WMV2 file at 640 x 480 says 18,432,000 b/s.
std::int64_t openCvBitRate(int width, int height) {
    const double base =
        std::min(double(WmvWriter::kFramesPerSecond) * width * height, double(INT_MAX) / 2);
    const std::int64_t rounded = std::int64_t(base + 0.5);
    return std::min<std::int64_t>(rounded + rounded / 2 + std::int64_t(base / 2), INT_MAX);
}

}  // namespace

WmvWriter::WmvWriter(DiagnosticsLog& log) : log_(log) {}

WmvWriter::~WmvWriter() {
    close();
}

bool WmvWriter::open(const std::string& path, cv::Size size) {
    close();
    path_ = path;
    width_ = size.width;
    height_ = size.height;
    written_ = 0;
    stored_ = 0;
    bytesMuxed_ = 0;
    frameEnds_.clear();
    failureLogged_ = false;
    drained_ = false;
    openSyncInterval_ = syncInterval_;
    if (path.empty() || width_ <= 0 || height_ <= 0 || width_ % 2 || height_ % 2) return false;

    const AVOutputFormat* asf = av_guess_format("asf", nullptr, nullptr);
    const AVCodec* wmv2 = avcodec_find_encoder(AV_CODEC_ID_WMV2);
    if (!asf || !wmv2 || !file_.create(path)) {
        log_.error("writer", "recording not opened: " + path + ": " +
                                 (file_.failed() ? file_.failure() : "no WMV2 encoder"));
        return false;
    }
    bool ready = avformat_alloc_output_context2(&format_, asf, nullptr, nullptr) >= 0;
    AVStream* stream = ready ? avformat_new_stream(format_, nullptr) : nullptr;
    codec_ = stream ? avcodec_alloc_context3(wmv2) : nullptr;
    if (codec_) {
        format_->pb = file_.context();
        format_->flags |= AVFMT_FLAG_CUSTOM_IO;
        format_->max_delay = int(0.7 * AV_TIME_BASE);
        // The settings of OpenCV's writer, so that files stay what they were.
        codec_->codec_tag = MKTAG('W', 'M', 'V', '2');
        codec_->bit_rate = openCvBitRate(width_, height_);
        codec_->bit_rate_tolerance = int(codec_->bit_rate);
        codec_->qmin = 3;
        codec_->width = width_;
        codec_->height = height_;
        codec_->time_base = AVRational{1, kFramesPerSecond};
        codec_->gop_size = 12;
        codec_->pix_fmt = AV_PIX_FMT_YUV420P;
        if (asf->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        stream->avg_frame_rate = AVRational{kFramesPerSecond, 1};
        stream->time_base = codec_->time_base;
    }
    ready = codec_ && avcodec_open2(codec_, wmv2, nullptr) >= 0 &&
            avcodec_parameters_from_context(stream->codecpar, codec_) >= 0;
    if (ready) {
        picture_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        scaler_ = sws_getContext(width_, height_, AV_PIX_FMT_BGR24, width_, height_,
                                 AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    }
    if (picture_) {
        picture_->format = AV_PIX_FMT_YUV420P;
        picture_->width = width_;
        picture_->height = height_;
    }
    ready = ready && picture_ && packet_ && scaler_ && av_frame_get_buffer(picture_, 0) >= 0 &&
            avformat_write_header(format_, nullptr) >= 0 && file_.sync();
    if (!ready) {
        log_.error("writer",
                   "recording not opened: " + path + ": " +
                       (file_.failed() ? file_.failure() : "encoder refused the settings"));
        release();
        std::error_code ec;
        std::filesystem::remove(path, ec);  // our own empty file, nothing recorded in it
        return false;
    }
    // The new name itself must survive a power cut.
    syncFolder(std::filesystem::path(path).parent_path().string());
    return true;
}

bool WmvWriter::isYuvFrame(const cv::Mat& frame, cv::Size size) {
    return frame.type() == CV_8UC1 && frame.isContinuous() && size.width % 2 == 0 &&
           size.height % 2 == 0 && frame.cols == size.width && frame.rows == size.height * 3 / 2;
}

bool WmvWriter::write(const cv::Mat& frame) {
    if (!isOpen() || failed() || drained_) return false;
    if (isYuvFrame(frame, {width_, height_})) return writeYuv(frame);
    if (frame.cols != width_ || frame.rows != height_ || frame.type() != CV_8UC3) return false;
    if (av_frame_make_writable(picture_) < 0) return false;
    const std::uint8_t* planes[1] = {frame.data};
    const int strides[1] = {int(frame.step)};
    sws_scale(scaler_, planes, strides, 0, height_, picture_->data, picture_->linesize);
    picture_->pts = written_;
    return encode(picture_) && frameDone();
}

bool WmvWriter::writeYuv(const cv::Mat& yuv) {
    // The encoder gets the picture itself, not a copy: it holds a reference
    // to the matrix (released when the encoder lets the frame go) and only
    // reads it.
    AVFrame* frame = av_frame_alloc();
    auto* held = new cv::Mat(yuv);
    const auto release = [](void* opaque, std::uint8_t*) { delete static_cast<cv::Mat*>(opaque); };
    AVBufferRef* buffer =
        frame ? av_buffer_create(yuv.data, yuv.total(), release, held, AV_BUFFER_FLAG_READONLY)
              : nullptr;
    if (!buffer) {
        delete held;
        av_frame_free(&frame);
        return false;
    }
    frame->buf[0] = buffer;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width_;
    frame->height = height_;
    frame->data[0] = yuv.data;
    frame->data[1] = yuv.data + width_ * height_;
    frame->data[2] = frame->data[1] + width_ * height_ / 4;
    frame->linesize[0] = width_;
    frame->linesize[1] = frame->linesize[2] = width_ / 2;
    frame->pts = written_;
    const bool encoded = encode(frame);
    av_frame_free(&frame);
    return encoded && frameDone();
}

bool WmvWriter::copyPacket(AVPacket* packet) {
    if (!isOpen() || failed() || !packet || packet->size <= 0) return false;
    if (!drained_) {
        drained_ = true;  // the frames encoded so far come out before the copies
        if (!encode(nullptr)) return false;
    }
    packet->pts = packet->dts = written_;
    packet->duration = 1;
    packet->pos = -1;
    packet->flags &= AV_PKT_FLAG_KEY;
    av_packet_rescale_ts(packet, codec_->time_base, format_->streams[0]->time_base);
    if (mux(packet) < 0 || failed()) {
        if (!failed()) file_.fail(EIO);  // a muxer error: no disk reason to give
        noteFailure();
        return false;
    }
    return frameDone();
}

const AVCodecParameters* WmvWriter::parameters() const {
    return format_ ? format_->streams[0]->codecpar : nullptr;
}

bool WmvWriter::frameDone() {
    ++written_;
    return openSyncInterval_ <= 0 || written_ % openSyncInterval_ != 0 || sync();
}

bool WmvWriter::encode(AVFrame* frame) {
    int result = avcodec_send_frame(codec_, frame);
    while (result >= 0) {
        result = avcodec_receive_packet(codec_, packet_);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
        if (result < 0) break;
        av_packet_rescale_ts(packet_, codec_->time_base, format_->streams[0]->time_base);
        result = mux(packet_);
        av_packet_unref(packet_);
    }
    if (!failed()) file_.fail(EIO);  // an encoder or muxer error: no disk reason to give
    noteFailure();
    return false;
}

int WmvWriter::mux(AVPacket* packet) {
    packet->stream_index = 0;
    bytesMuxed_ += packet->size;
    const int result = av_write_frame(format_, packet);
    if (result >= 0 && !failed()) frameEnds_.push_back(bytesMuxed_);
    return result;
}

bool WmvWriter::sync() {
    if (!file_.sync()) {
        noteFailure();
        return false;
    }
    // The muxer holds back less than one packet of the latest bytes; a frame
    // that ended before that has gone to the file, which is now synced.
    const std::int64_t flushed = bytesMuxed_ - format_->packet_size;
    while (!frameEnds_.empty() && frameEnds_.front() <= flushed) {
        frameEnds_.pop_front();
        ++stored_;
    }
    return true;
}

void WmvWriter::noteFailure() {
    if (failureLogged_) return;
    failureLogged_ = true;
    log_.error("writer", "recording write failed: " + path_ + ": " + failure() + "; " +
                             std::to_string(written_) + " frames encoded, " +
                             std::to_string(stored_) + " stored");
}

WmvEnding WmvWriter::close() {
    if (!isOpen()) return ending_;
    if (!failed() && !drained_) encode(nullptr);  // the encoder's last packets
    const bool trailer = !failed() && av_write_trailer(format_) >= 0 && file_.sync();
    if (trailer) {
        stored_ = written_;
        frameEnds_.clear();
        ending_ = WmvEnding::Complete;
    } else {
        noteFailure();
        ending_ = finishAfterFailure();
    }
    static constexpr const char* kEndings[] = {"trailer written",
                                               "trailer not written, length set in the header",
                                               "trailer not written, file needs repair"};
    log_.info("writer", "recording closed: " + path_ + ": " + std::to_string(stored_) +
                            " frames stored, " + kEndings[int(ending_)]);
    release();
    return ending_;
}

WmvEnding WmvWriter::finishAfterFailure() {
    // FFmpeg writes nothing more once a write failed, so the header still
    // says "empty". It is given the length of the whole frames on the disk,
    // in place: the bytes are there already, so this needs no free space.
    const int fd = file_.fd();
    const std::optional<AsfLayout> layout = readAsfLayout(fd);
    if (!layout) return WmvEnding::NeedsRepair;
    const std::uint64_t packets = wholeAsfPackets(fd, *layout, file_.writtenEnd());
    // First the packets, so that the demuxer reads them all; then the length
    // of the frames it found complete in them.
    if (!patchAsfLength(fd, *layout, packets, 0, kFramesPerSecond)) return WmvEnding::NeedsRepair;
    RecordingCheck check = checkRecording(path_);
    if (!patchAsfLength(fd, *layout, packets, check.frames, kFramesPerSecond))
        return WmvEnding::NeedsRepair;
    check = checkRecording(path_);
    stored_ = check.frames;
    return check.complete ? WmvEnding::LengthPatched : WmvEnding::NeedsRepair;
}

void WmvWriter::release() {
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    av_packet_free(&packet_);
    av_frame_free(&picture_);
    avcodec_free_context(&codec_);
    avformat_free_context(format_);
    format_ = nullptr;
    file_.close();
}

}  // namespace tarvix
