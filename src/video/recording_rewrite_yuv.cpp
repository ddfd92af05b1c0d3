// The ID rewrite in the stream's own pictures: decoded to YUV 4:2:0, the ID
// box drawn on the luma plane, encoded as it is. The BGR round trip and the
// writer's colour conversion cost a quarter of the rewrite's time before.
#include <filesystem>

#include "video/frame_encoder.h"
#include "video/overlay.h"
#include "video/recording_rewrite.h"
#include "video/video_packets.h"

namespace tarvix {

std::optional<RewriteEnd> RecordingRewriter::rewriteInYuv(const RewriteJob& job, long expected,
                                                          bool& created) {
    VideoPackets source;
    if (!source.open(job.source) || !source.yuv420()) return std::nullopt;
    std::error_code ec;
    // Decoding here, encoding on the encoder's own thread: the two overlap.
    FrameEncoder encoder(log_, [this] { return thread_.stopRequested(); });
    std::vector<cv::Mat> pictures;
    for (bool atEnd = false; framesDone_ < expected && !atEnd;) {
        if (thread_.stopRequested()) {
            encoder.close();
            return RewriteEnd::Cancelled;
        }
        const AVPacket* packet = source.next();
        atEnd = packet == nullptr;  // then the decoder gives what it still holds
        pictures.clear();
        if (!source.decode(packet, pictures)) {
            encoder.close();
            fail("the recording could not be decoded: " + job.source);
            return RewriteEnd::Failed;
        }
        for (cv::Mat& picture : pictures) {
            if (framesDone_ >= expected) break;
            if (!encoder.isOpen()) {
                created = encoder.open(job.destination, source.size());
                // A failed open may have left an empty file behind.
                created = created || std::filesystem::exists(job.destination, ec);
            }
            if (!encoder.isOpen()) {
                fail("the new file could not be made: " +
                     (encoder.failed() ? encoder.failure() : job.destination));
                return RewriteEnd::Failed;
            }
            drawIdBoxYuv(picture, *job.idText);
            if (!encoder.append(std::move(picture))) {
                encoder.close();
                if (thread_.stopRequested() && !encoder.failed()) return RewriteEnd::Cancelled;
                fail("the new file could not be written: " + encoder.failure());
                return RewriteEnd::Failed;
            }
            ++framesDone_;
        }
    }
    if (source.readFailed()) {
        encoder.close();
        fail("the recording could not be read to its end: " + job.source);
        return RewriteEnd::Failed;
    }
    if (!encoder.isOpen()) {
        fail("no frame could be read");
        return RewriteEnd::Failed;
    }
    if (!encoder.close()) {
        fail("the new file could not be completed: " + encoder.failure());
        return RewriteEnd::Failed;
    }
    if (framesDone_ < expected) {
        fail("only " + std::to_string(framesDone_) + " of " + std::to_string(expected) +
             " frames could be decoded");
        return RewriteEnd::Failed;
    }
    return RewriteEnd::Complete;
}

}  // namespace tarvix
