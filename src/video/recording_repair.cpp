#include "video/recording_repair.h"

#include <sys/statvfs.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <opencv2/videoio.hpp>

#include "video/avio_file.h"
#include "video/video_file.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace tarvix {
namespace {

namespace fs = std::filesystem;

// Room left beside the copy: the folder holds other recordings, and a
// repair must never be what fills it.
constexpr std::uintmax_t kSpareBytes = 4 * 1024 * 1024;
constexpr double kRecordingFps = 30.0;

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

struct OutputFreer {
    void operator()(AVFormatContext* context) const { avformat_free_context(context); }
};
using Output = std::unique_ptr<AVFormatContext, OutputFreer>;

struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using Packet = std::unique_ptr<AVPacket, PacketFreer>;

// Opens `path` with FFmpeg's demuxer; null when it is no regular file or no
// container FFmpeg knows.
Input openInput(const std::string& path, int* videoStream) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return nullptr;
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return nullptr;
    Input input(raw);
    *videoStream = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (*videoStream < 0) return nullptr;
    return input;
}

// Copies the video packets of `source` into a new ASF file `copy`, synced.
// The reason of a failure goes to `why`.
bool copyPackets(const std::string& source, const std::string& copy, std::string* why) {
    int stream = -1;
    Input input = openInput(source, &stream);
    if (!input) {
        *why = "the recording does not open";
        return false;
    }
    AVStream* from = input->streams[stream];
    AVFormatContext* rawOutput = nullptr;
    if (avformat_alloc_output_context2(&rawOutput, nullptr, "asf", nullptr) < 0) {
        *why = "no ASF muxer";
        return false;
    }
    Output output(rawOutput);
    AvioFile file;
    if (!file.create(copy)) {
        *why = "the copy cannot be created: " + file.failure();
        return false;
    }
    output->pb = file.context();
    output->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVStream* to = avformat_new_stream(output.get(), nullptr);
    if (!to || avcodec_parameters_copy(to->codecpar, from->codecpar) < 0) {
        *why = "the stream cannot be copied";
        return false;
    }
    to->time_base = from->time_base;
    to->avg_frame_rate = from->avg_frame_rate;
    if (avformat_write_header(output.get(), nullptr) < 0) {
        *why = "the copy's header cannot be written: " + file.failure();
        return false;
    }
    Packet packet(av_packet_alloc());
    while (packet && av_read_frame(input.get(), packet.get()) >= 0) {
        // A packet the cut left damaged is not carried over: the copy holds
        // exactly the frames the check counts.
        if (packet->stream_index == stream && !(packet->flags & AV_PKT_FLAG_CORRUPT)) {
            packet->stream_index = 0;
            packet->pos = -1;
            // ASF gives packets no duration; without one the copy's length
            // would end at the last frame's start, one frame short.
            if (packet->duration <= 0)
                packet->duration =
                    av_rescale_q(1, AVRational{1, int(kRecordingFps)}, from->time_base);
            av_packet_rescale_ts(packet.get(), from->time_base, to->time_base);
            if (av_write_frame(output.get(), packet.get()) < 0 || file.failed()) break;
        }
        av_packet_unref(packet.get());
    }
    const bool trailer = !file.failed() && av_write_trailer(output.get()) >= 0;
    if (!trailer || !file.sync()) {
        *why = "the copy cannot be written: " + (file.failed() ? file.failure() : "muxer error");
        return false;
    }
    return true;
}

std::uintmax_t freeBytes(const fs::path& folder) {
    struct statvfs info {};
    if (::statvfs(folder.empty() ? "." : folder.c_str(), &info) != 0) return 0;
    return std::uintmax_t(info.f_bavail) * info.f_frsize;
}

// OpenCV's frame count, which is what review and the list use.
long framesOpenCvCounts(const std::string& path) {
    cv::VideoCapture capture;
    if (!openVideoFile(capture, path)) return 0;
    return frameCountOf(capture);
}

}  // namespace

RecordingCheck checkRecording(const std::string& path) {
    RecordingCheck check;
    int stream = -1;
    Input input = openInput(path, &stream);
    if (!input) return check;
    check.opens = true;
    Packet packet(av_packet_alloc());
    while (packet && av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream && !(packet->flags & AV_PKT_FLAG_CORRUPT))
            ++check.frames;
        av_packet_unref(packet.get());
    }
    // Complete: the header's duration, at the recording rate, accounts for
    // the frames (players take the length from there, not from the packets).
    const AVStream* video = input->streams[stream];
    if (video->duration != AV_NOPTS_VALUE && video->duration > 0) {
        const double byDuration =
            double(video->duration) * av_q2d(video->time_base) * kRecordingFps;
        check.complete = std::fabs(byDuration - double(check.frames)) <= 1.0;
    }
    return check;
}

std::string repairCopyPath(const std::string& path) {
    const fs::path p(path);
    return (p.parent_path() / ("." + p.filename().string() + ".repair")).string();
}

bool repairRecording(const std::string& path, DiagnosticsLog& log) {
    const RecordingCheck source = checkRecording(path);
    if (!source.opens || source.frames == 0) {
        log.warn("repair", "repair refused: " + path + ": not a readable recording");
        return false;
    }
    const fs::path folder = fs::path(path).parent_path();
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || freeBytes(folder) < size + kSpareBytes) {
        log.warn("repair", "repair refused: " + path + ": not enough free space for a copy of " +
                               std::to_string(size) + " bytes");
        return false;
    }

    const std::string copy = repairCopyPath(path);
    std::string why;
    bool ok = copyPackets(path, copy, &why);
    if (ok) {
        const RecordingCheck result = checkRecording(copy);
        const long openCvFrames = framesOpenCvCounts(copy);
        ok = result.complete && result.frames == source.frames &&
             std::labs(openCvFrames - source.frames) <= 1;
        if (!ok) {
            why = "the copy holds " + std::to_string(result.frames) + " frames (OpenCV counts " +
                  std::to_string(openCvFrames) + "), the recording " +
                  std::to_string(source.frames);
        }
    }
    if (ok && std::rename(copy.c_str(), path.c_str()) != 0) {
        ok = false;
        why = "the copy cannot replace the recording";
    }
    if (!ok) {
        fs::remove(copy, ec);
        log.error("repair", "repair failed: " + path + ": " + why + "; the recording is unchanged");
        return false;
    }
    syncFolder(folder.string());
    log.info("repair", "repaired: " + path + ": " + std::to_string(source.frames) + " frames");
    return true;
}

}  // namespace tarvix
