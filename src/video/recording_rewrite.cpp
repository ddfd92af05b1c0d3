/*
 * Copies a recording into a new file on a worker thread and lets the result stand only after
 * checking it. The run starts with the route that fits the job: a packet-copying trim, or a
 * rewrite in YUV when an ID text is given. Either may decline, and the frames are then decoded and
 * encoded again through OpenCV. Whichever route ran, its frame count is compared with the finished
 * file, which is removed if they disagree. Progress and outcome are atomics and the failure text
 * has a mutex, so other threads can poll them during the run.
 */
#include "video/recording_rewrite.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <opencv2/videoio.hpp>

#include "catalogue/head_track.h"
#include "video/frame_encoder.h"
#include "video/overlay.h"
#include "video/recording_repair.h"
#include "video/video_file.h"

namespace tarvix {

// Bar pixels 100 to 300 of a 640 pixel bar over 900 frames give 200 * 900 / 640 = 281 frames. An
// empty or reversed range gives 0.
int trimFrameTotal(int rangeStart, int rangeEnd, int frameCount, int barWidth) {
    if (barWidth <= 0 || rangeEnd <= rangeStart || frameCount <= 0) return 0;
    return int((long long)(rangeEnd - rangeStart) * frameCount / barWidth);
}

// Rounded down on its own, apart from the total: pixel 100 of 640 over 900 frames is frame 140.
int trimFirstFrame(int rangeStart, int frameCount, int barWidth) {
    if (barWidth <= 0 || rangeStart <= 0 || frameCount <= 0) return 0;
    return int((long long)frameCount * rangeStart / barWidth);
}

// Whole seconds, rounded down a second time: frame 140 at 30 frames a second gives 4.
int trimOffsetSeconds(int rangeStart, int frameCount, int barWidth, int framesPerSecond) {
    if (framesPerSecond <= 0) return 0;
    return trimFirstFrame(rangeStart, frameCount, barWidth) / framesPerSecond;
}

std::string rewriteProgressText(int framesDone, int total) {
    char text[48];
    std::snprintf(text, sizeof text, "frames : %04d/%04d", framesDone, total);
    return text;
}

// The ID text is tested first, so a job that has both an ID and a range is logged as a change of
// ID.
std::string rewriteKind(const RewriteJob& job) {
    if (job.idText) return "change ID";
    return job.firstFrame > 0 || job.frameLimit ? "trim" : "copy";
}

bool RecordingRewriter::start(RewriteJob job) {
    if (thread_.active()) return false;
    // Joins the previous run's thread before its results are reset.
    thread_.waitFinished(0);
    // Reset before the thread starts, so that a caller polling after start() never reads the
    // previous run's results.
    framesDone_ = 0;
    framesCopied_ = 0;
    sourceFrames_ = 0;
    end_ = RewriteEnd::Running;
    {
        std::lock_guard lock(failureMutex_);
        failure_.clear();
    }
    // The job is moved into the closure, which keeps it alive for the whole run.
    return thread_.start([this, job = std::move(job)] { run(job); });
}

std::string RecordingRewriter::failure() const {
    std::lock_guard lock(failureMutex_);
    return failure_;
}

void RecordingRewriter::fail(const std::string& why) {
    std::lock_guard lock(failureMutex_);
    // The first reason stays: it is nearest the cause, and later ones may only follow from it.
    if (failure_.empty()) failure_ = why;
}

void RecordingRewriter::run(const RewriteJob& job) {
    long expected = 0;
    bool created = false;
    RewriteEnd end = copy(job, expected, created);
    if (end == RewriteEnd::Complete) {
        // Two readers that share nothing with the writer: the container's
        // packets, and OpenCV's decoder, which review and the list use.
        const RecordingCheck check = checkRecording(job.destination);
        cv::VideoCapture reader;
        const long openCvFrames = openVideoFile(reader, job.destination) ? frameCountOf(reader) : 0;
        reader.release();
        if (!check.complete || check.frames != expected || std::labs(openCvFrames - expected) > 1) {
            fail("the new file holds " + std::to_string(check.frames) + " frames (OpenCV counts " +
                 std::to_string(openCvFrames) + "), " + std::to_string(expected) + " expected");
            end = RewriteEnd::Failed;
        }
    }
    if (end != RewriteEnd::Complete) {
        // Only a file this copy made: a name already taken is someone else's.
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing on the worker thread.
        if (created) std::filesystem::remove(job.destination, ignored);
        const std::string how =
            end == RewriteEnd::Cancelled ? "cancelled, nothing changed" : "failed: " + failure();
        log_.write(end == RewriteEnd::Cancelled ? LogLevel::Info : LogLevel::Warn, "rewrite",
                   rewriteKind(job) + ": " + job.source + " -> " + job.destination + ": " + how);
    } else {
        log_.info("rewrite", rewriteKind(job) + ": " + job.source + " -> " + job.destination +
                                 ": complete, " + std::to_string(expected) + " frames");
        // The head track follows, cut to the same frames. The new recording
        // stands without it: it is complete and checked.
        if (!copyHeadTrackCut(job.source, job.destination, std::max(0, job.firstFrame), expected,
                              WmvWriter::kFramesPerSecond))
            log_.warn("rewrite", "head track not copied: " + headTrackPath(job.destination));
    }
    // Published last, after any removal and the head track, so whoever sees a value other than
    // Running finds the files in their final state.
    end_ = end;
}

RewriteEnd RecordingRewriter::copy(const RewriteJob& job, long& expected, bool& created) {
    std::error_code ec;
    // A name that cannot be checked counts as taken. `created` is still false here, so run()
    // leaves that file alone.
    if (std::filesystem::exists(job.destination, ec) || ec) {
        // Never written over: it may be another recording.
        fail("the new file's name is taken: " + job.destination);
        return RewriteEnd::Failed;
    }
    if (!job.idText) {
        // On this route the trim sets `expected` itself, from the frames it wrote.
        if (const std::optional<RewriteEnd> end = trimByCopying(job, expected, created))
            return *end;
    }
    const RecordingCheck source = checkRecording(job.source);
    if (!source.opens) {
        fail("the recording could not be read: " + job.source);
        return RewriteEnd::Failed;
    }
    // The frames the new file must hold, from the packets actually there.
    const long available = std::max(0L, source.frames - job.firstFrame);
    // With 900 packets, a first frame of 850 and a limit of 100, only 50 are available and 50 are
    // expected.
    expected = job.frameLimit ? std::min<long>(*job.frameLimit, available) : available;
    if (expected <= 0) {
        fail("no frame to copy");
        return RewriteEnd::Failed;
    }
    if (job.idText) {
        sourceFrames_ = int(source.frames);
        if (const std::optional<RewriteEnd> end = rewriteInYuv(job, expected, created)) return *end;
    }
    return copyFrames(job, expected, created);
}

RewriteEnd RecordingRewriter::copyFrames(const RewriteJob& job, long expected, bool& created) {
    std::error_code ec;
    cv::VideoCapture capture;
    if (!openVideoFile(capture, job.source)) {
        fail("the recording could not be read: " + job.source);
        return RewriteEnd::Failed;
    }
    sourceFrames_ = frameCountOf(capture);
    if (job.firstFrame > 0) capture.set(cv::CAP_PROP_POS_FRAMES, job.firstFrame);

    // Decoding here, encoding on the encoder's own thread: the two overlap.
    FrameEncoder encoder(log_, [this] { return thread_.stopRequested(); });
    while (framesDone_ < expected) {
        if (thread_.stopRequested()) {
            encoder.close();
            return RewriteEnd::Cancelled;
        }
        cv::Mat frame;  // a new picture each time: the encoder keeps the queued ones
        if (!capture.read(frame) || frame.empty()) break;
        if (!encoder.isOpen()) {
            // Opened at the first decoded frame, because the new file takes its size from that
            // picture.
            created = encoder.open(job.destination, frame.size());
            // A failed open may have left an empty file behind.
            created = created || std::filesystem::exists(job.destination, ec);
        }
        if (!encoder.isOpen()) {
            fail("the new file could not be made: " +
                 (encoder.failed() ? encoder.failure() : job.destination));
            return RewriteEnd::Failed;
        }
        if (job.idText) drawIdBox(frame, *job.idText, frame.rows);
        if (!encoder.append(std::move(frame))) {
            encoder.close();
            // append() also refuses a frame when a stop ends its wait; only an encoder that has
            // not failed makes that a cancellation.
            if (thread_.stopRequested() && !encoder.failed()) return RewriteEnd::Cancelled;
            fail("the new file could not be written: " + encoder.failure());
            return RewriteEnd::Failed;
        }
        ++framesDone_;
    }
    if (!encoder.isOpen()) {
        fail("no frame could be read");
        return RewriteEnd::Failed;
    }
    // Closed before the count is compared, so an encoder failure that shows up here is reported
    // rather than a shortfall.
    if (!encoder.close()) {
        fail("the new file could not be completed: " + encoder.failure());
        return RewriteEnd::Failed;
    }
    // The loop also ends when a read fails, so a source that stops decoding early is caught here.
    if (framesDone_ < expected) {
        fail("only " + std::to_string(framesDone_) + " of " + std::to_string(expected) +
             " frames could be read");
        return RewriteEnd::Failed;
    }
    return RewriteEnd::Complete;
}

}  // namespace tarvix
