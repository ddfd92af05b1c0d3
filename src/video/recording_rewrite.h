#pragma once
#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "util/diagnostics_log.h"
#include "util/worker_thread.h"

namespace tarvix {

// The frames a trim copies: the bar range [rangeStart, rangeEnd) of a bar
// `barWidth` pixels wide over `frameCount` frames. 64-bit products, truncated
// like the integer divisions the examiners know from the old program; a bar
// of width 0 or less copies nothing.
int trimFrameTotal(int rangeStart, int rangeEnd, int frameCount, int barWidth);
// The frame a trim starts at.
int trimFirstFrame(int rangeStart, int frameCount, int barWidth);
// Seconds from the recording's start to the trim's first frame (the trimmed
// copy's name is moved on by them); 0 for a frame rate of 0 or less.
int trimOffsetSeconds(int rangeStart, int frameCount, int barWidth, int framesPerSecond);
// The progress line of the copy dialog: "frames : %04d/%04d".
std::string rewriteProgressText(int framesDone, int total);

// One copy of a recording into a new file: a trim (a range of frames,
// unchanged) or an ID rewrite (every frame, the ID box drawn again).
struct RewriteJob {
    std::string source;
    std::string destination;
    int firstFrame = 0;
    // Frames to copy; none: to the end of the source.
    std::optional<int> frameLimit;
    // Drawn as the ID box over every frame ("ID:%08d"), at the bottom of
    // the frame where the recorder drew it; none: frames unchanged.
    std::optional<std::string> idText;
};

// What a job is called in the log's action trail: "change ID" (an ID box
// drawn), "trim" (a part of the frames) or "copy".
std::string rewriteKind(const RewriteJob& job);

enum class RewriteEnd {
    Running,
    Complete,   // the new file is closed, synced and holds every frame it should
    Cancelled,  // stopped on request; the unfinished file has been removed
    Failed,     // see failure(); the unfinished file has been removed
};

// Copies a recording on a worker thread of its own (the project's one worker
// shape). The source is never touched. The new file counts as complete only
// when the writer closed it whole and two independent readers (the
// container's packets, and OpenCV decoding it) find the frames it should
// hold; otherwise it is removed before the worker ends, so a caller that has
// waited for the worker never sees a half-made file under the new name.
//
// Frames are written at their own size: a recording made before the capture
// size was changed is copied at its size, never dropped.
class RecordingRewriter {
  public:
    explicit RecordingRewriter(DiagnosticsLog& log = nullLog()) : log_(log) {}
    ~RecordingRewriter() { thread_.requestStop(); }

    // False (nothing started) while a copy is running.
    bool start(RewriteJob job);
    void requestStop() { thread_.requestStop(); }
    bool active() const { return thread_.active(); }
    bool waitFinished(int timeoutMs) { return thread_.waitFinished(timeoutMs); }

    int framesDone() const { return framesDone_; }
    // Of those, the frames a trim copied as they were (packet for packet),
    // not decoded and encoded again.
    int framesCopied() const { return framesCopied_; }
    // The source's frame count as its reader reports it (0 until opened).
    int sourceFrames() const { return sourceFrames_; }
    RewriteEnd end() const { return end_; }
    // Why a copy failed ("" otherwise).
    std::string failure() const;

  private:
    void run(const RewriteJob& job);
    RewriteEnd copy(const RewriteJob& job, long& expected, bool& created);
    // The copies that stay in the stream's own pictures. Each returns
    // nothing, having made no file, when the source is not one it can take.
    // A trim re-encodes the range's frames before its first key frame and
    // copies the rest packet for packet (recording_trim_copy.cpp).
    std::optional<RewriteEnd> trimByCopying(const RewriteJob& job, long& expected, bool& created);
    // Decodes to YUV, draws the ID box there and encodes it as it is
    // (recording_rewrite_yuv.cpp).
    std::optional<RewriteEnd> rewriteInYuv(const RewriteJob& job, long expected, bool& created);
    // Any file OpenCV reads: decoded to BGR, encoded again.
    RewriteEnd copyFrames(const RewriteJob& job, long expected, bool& created);
    void fail(const std::string& why);

    DiagnosticsLog& log_;
    std::atomic<int> framesDone_{0};
    std::atomic<int> framesCopied_{0};
    std::atomic<int> sourceFrames_{0};
    std::atomic<RewriteEnd> end_{RewriteEnd::Running};
    mutable std::mutex failureMutex_;
    std::string failure_;
    // Last: destroyed first, it joins the run before the members it uses go.
    WorkerThread thread_{"copy", log_};
};

}  // namespace tarvix
