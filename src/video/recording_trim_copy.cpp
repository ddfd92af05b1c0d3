// A trim that copies: the recorder puts a key frame every 12 frames, so only
// the range's frames before its first key frame are decoded (from the key
// frame before them) and encoded again; from that key frame on, the packets
// are copied as they are, with new times, and the muxer builds the index.
// The head is encoded with the recorder's own settings, so the new file is
// one WMV2 stream whose codec header (extradata) is the source's: a file
// whose header differs, or whose key frames are too far apart to find, is
// left to the decoding copy.
#include <cmath>
#include <cstring>
#include <filesystem>

#include "video/recording_rewrite.h"
#include "video/video_packets.h"
#include "video/wmv_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace tarvix {
namespace {

// The frames a trim will decode without a key frame to copy from: two
// seconds, far more than the recorder's groups of 12.
constexpr std::size_t kMostFramesWithoutKey = 60;

struct Packets {
    std::vector<AVPacket*> list;
    ~Packets() { clear(); }
    void clear() {
        for (AVPacket*& p : list) av_packet_free(&p);
        list.clear();
    }
    bool add(const AVPacket* packet) {
        AVPacket* copy = av_packet_clone(packet);
        if (copy) list.push_back(copy);
        return copy != nullptr;
    }
};

bool sameStream(const AVCodecParameters* a, const AVCodecParameters* b) {
    return a && b && a->codec_id == b->codec_id && a->width == b->width && a->height == b->height &&
           a->extradata_size == b->extradata_size &&
           (a->extradata_size == 0 ||
            std::memcmp(a->extradata, b->extradata, a->extradata_size) == 0);
}

}  // namespace

std::optional<RewriteEnd> RecordingRewriter::trimByCopying(const RewriteJob& job, long& expected,
                                                           bool& created) {
    VideoPackets source;
    if (!source.open(job.source) || !source.yuv420() ||
        source.parameters()->codec_id != AV_CODEC_ID_WMV2)
        return std::nullopt;
    sourceFrames_ = source.frameCount();
    const long first = std::max(0, job.firstFrame);
    const long limit = job.frameLimit ? std::max(0, *job.frameLimit) : -1;
    if (limit == 0) {
        fail("no frame to copy");
        return RewriteEnd::Failed;
    }

    // Up to the first key frame inside the range: `lead` from the key frame
    // before the range to its start (decoded, not kept), `head` the range's
    // frames before its first key frame (encoded again).
    Packets lead, head;
    AVPacket* packet = nullptr;
    long index = 0;
    for (; (packet = source.next()) != nullptr; ++index) {
        if (thread_.stopRequested()) return RewriteEnd::Cancelled;
        const bool key = packet->flags & AV_PKT_FLAG_KEY;
        if (index < first) {
            if (key) lead.clear();
            if (!lead.add(packet)) return std::nullopt;
        } else {
            if (key || index - first == limit) break;
            if (!head.add(packet)) return std::nullopt;
        }
        if (lead.list.size() + head.list.size() > kMostFramesWithoutKey) return std::nullopt;
    }
    if (source.readFailed()) return std::nullopt;  // the decoding copy says what it finds
    if (packet == nullptr && index <= first) {
        fail("no frame to copy");
        return RewriteEnd::Failed;
    }
    // Decoding starts at the first packet kept: it must be a key frame.
    const Packets& start = lead.list.empty() ? head : lead;
    if (!start.list.empty() && !(start.list.front()->flags & AV_PKT_FLAG_KEY)) return std::nullopt;

    WmvWriter writer(log_);
    // The copy counts only once complete and checked: it is synced at the end.
    writer.setSyncInterval(0);
    std::error_code ec;
    if (!writer.open(job.destination, source.size())) {
        created = std::filesystem::exists(job.destination, ec);
        fail("the new file could not be made: " +
             (writer.failed() ? writer.failure() : job.destination));
        return RewriteEnd::Failed;
    }
    created = true;
    if (!sameStream(writer.parameters(), source.parameters())) {
        // Copied packets would not decode with this file's codec header.
        writer.close();
        std::filesystem::remove(job.destination, ec);
        created = false;
        return std::nullopt;
    }

    std::vector<cv::Mat> pictures;
    bool decoded = true;
    for (const Packets* part : {&lead, &head})
        for (const AVPacket* p : part->list) decoded = decoded && source.decode(p, pictures);
    if (!head.list.empty() && packet == nullptr)
        decoded = decoded && source.decode(nullptr, pictures);
    if (!decoded || pictures.size() < lead.list.size() + head.list.size()) {
        fail("the recording could not be decoded: " + job.source);
        return RewriteEnd::Failed;
    }
    for (std::size_t i = lead.list.size(); i < lead.list.size() + head.list.size(); ++i) {
        if (thread_.stopRequested()) return RewriteEnd::Cancelled;
        if (!writer.write(pictures[i])) {
            fail("the new file could not be written: " + writer.failure());
            return RewriteEnd::Failed;
        }
        ++framesDone_;
    }
    lead.clear();
    head.clear();

    // From the first key frame of the range: the packets as they are.
    for (AVPacket* copy = packet; copy && framesDone_ != limit; copy = source.next()) {
        if (thread_.stopRequested()) return RewriteEnd::Cancelled;
        if (!writer.copyPacket(copy)) {
            fail("the new file could not be written: " + writer.failure());
            return RewriteEnd::Failed;
        }
        ++framesDone_;
        ++framesCopied_;
    }
    if (source.readFailed()) {
        fail("the recording could not be read to its end: " + job.source);
        return RewriteEnd::Failed;
    }
    expected = framesDone_;
    if (writer.close() != WmvEnding::Complete) {
        fail("the new file could not be completed: " + writer.failure());
        return RewriteEnd::Failed;
    }
    return RewriteEnd::Complete;
}

}  // namespace tarvix
