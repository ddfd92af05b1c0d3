#pragma once
#include <deque>
#include <memory>
#include <opencv2/core.hpp>
#include <string>

#include "util/diagnostics_log.h"
#include "video/avio_file.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVCodecParameters;
struct SwsContext;

namespace tarvix {

// How a recording file was left by `WmvWriter::close`.
enum class WmvEnding {
    Complete,       // trailer written: index, header with the length
    LengthPatched,  // the disk failed; the header was given the true length in place
    NeedsRepair,    // the disk failed and the length could not be set: repairRecording
};

// Writes a recording: WMV2 video in an ASF file at 30 fps, encoded exactly
// as OpenCV's FFmpeg writer does (so files look as they always have), but
// through FFmpeg's libraries directly so that the file is synced as it grows
// and no write error goes unseen. One thread at a time; `FrameEncoder` runs
// it on its own thread.
class WmvWriter {
  public:
    static constexpr int kFramesPerSecond = 30;

    explicit WmvWriter(DiagnosticsLog& log = nullLog());
    ~WmvWriter();  // closes
    WmvWriter(const WmvWriter&) = delete;
    WmvWriter& operator=(const WmvWriter&) = delete;

    // Creates `path` and writes the header. False (failure() says why) when
    // the file cannot be made.
    bool open(const std::string& path, cv::Size size);
    bool isOpen() const { return format_ != nullptr; }

    // Encodes one frame of exactly the size given to `open`: BGR, or the
    // encoder's own YUV 4:2:0 as one plane after the other (isYuvFrame), which
    // is taken as it is. Every 30th frame the file is synced, so a crash loses
    // at most about a second. False once writing has failed (nothing more is
    // accepted).
    bool write(const cv::Mat& frame);
    // Whether `frame` is a YUV 4:2:0 picture of `size` (I420: the luma rows,
    // then the two chroma planes, in one continuous single-channel matrix of
    // `size.height * 3 / 2` rows).
    static bool isYuvFrame(const cv::Mat& frame, cv::Size size);

    // Stores an encoded frame as the next one, as it is: a packet of a WMV2
    // stream whose codec parameters are `parameters()` (a copy of a part of a
    // recording this writer's settings made). Its time is this file's next
    // frame time; its key flag marks it for the index. Frames written after a copied
    // one must be copied too (the encoder has been drained).
    // The packet's times and stream are set here; its data is not taken.
    bool copyPacket(AVPacket* packet);
    // The stream's codec parameters (those of an open writer).
    const AVCodecParameters* parameters() const;

    // How often the file is synced while it grows (frames; 0: only at
    // `close`). A recording keeps the default, so that a crash loses little;
    // a copy that counts only once it is complete need not wait for the disk
    // as it goes. Takes effect at the next `open`.
    void setSyncInterval(int frames) { syncInterval_ = frames; }

    // Writes the rest and the trailer, or after a failure gives the header
    // the length of the frames the file holds. The file is closed after.
    WmvEnding close();
    // What the last `close` left (NeedsRepair before any).
    WmvEnding ending() const { return ending_; }

    bool failed() const { return file_.failed(); }
    std::string failure() const { return file_.failure(); }
    // Frames handed to `write` with success.
    long framesWritten() const { return written_; }
    // Frames known to be on the disk (synced); final after `close`.
    long framesStored() const { return stored_; }

  private:
    bool writeYuv(const cv::Mat& yuv);
    bool encode(AVFrame* frame);
    int mux(AVPacket* packet);  // one frame's
    bool frameDone();
    bool sync();
    WmvEnding finishAfterFailure();
    void noteFailure();  // logs the first failure once
    void release();

    DiagnosticsLog& log_;
    std::string path_;
    AvioFile file_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* picture_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    long written_ = 0;
    long stored_ = 0;
    int syncInterval_ = kFramesPerSecond;
    int openSyncInterval_ = kFramesPerSecond;
    bool drained_ = false;
    // Encoded bytes handed to the muxer so far, and where each frame not yet
    // counted as stored ended in that stream (see `sync`).
    std::int64_t bytesMuxed_ = 0;
    std::deque<std::int64_t> frameEnds_;
    bool failureLogged_ = false;
    WmvEnding ending_ = WmvEnding::NeedsRepair;
};

}  // namespace tarvix
