#include "video/playback_worker.h"

#include <chrono>

#include "video/playback_math.h"
#include "video/video_file.h"

namespace tarvix {
namespace {

using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
}

// While paused the worker looks for a new command this often.
constexpr int kPausedPollMs = 50;
// A frame due further ahead than this is shown at once (the clock jumped or
// the pace is far behind); waiting that long would freeze the picture.
constexpr int kMaxPaceWaitMs = 299;
// How long a new start waits for the previous worker (reading a local file,
// it ends within a frame).
constexpr int kPreviousWorkerWaitMs = 2000;

// A white picture with the play mark: what a file without frames shows.
PictureContent markOnlyPicture() {
    PictureContent content;
    content.kind = PictureContent::Kind::Fill;
    content.fillRgb = 0xFFFFFF;
    content.playMark = true;
    return content;
}

PictureContent framePicture(cv::Mat frame, bool playMark) {
    PictureContent content;
    content.kind = PictureContent::Kind::Frame;
    content.frame = std::move(frame);
    content.smoothScaling = true;
    content.playMark = playMark;
    return content;
}

}  // namespace

PlaybackWorker::PlaybackWorker(PlaybackControl& control, FrameSlot& slot,
                               const PictureGeometry& geometry, std::function<int()> fpsKey,
                               DiagnosticsLog& log)
    : control_(control), slot_(slot), geometry_(geometry), fpsKey_(std::move(fpsKey)), log_(log) {}

bool PlaybackWorker::start(const std::string& path) {
    thread_.requestStop();
    if (!thread_.waitFinished(kPreviousWorkerWaitMs)) return false;
    return thread_.start([this, path] { run(path); });
}

void PlaybackWorker::showFirstFrame(const std::string& path) {
    tarvix::showFirstFrame(path, control_, slot_);
}

bool PlaybackWorker::rewind(int frame, std::uint64_t seenNumber) {
    if (beforeRewind_) beforeRewind_();
    if (!control_.rewind(frame, seenNumber)) return false;
    control_.publishPosition(frame);
    return true;
}

void PlaybackWorker::run(const std::string& path) {
    const int fps = playbackFps(fpsKey_ ? fpsKey_() : kDefaultPlaybackFps);
    cv::VideoCapture capture;
    openVideoFile(capture, path);  // a file that does not open reads as empty
    const int frameCount = frameCountOf(capture);
    control_.publishFrameCount(frameCount);

    Clock::time_point t0 = Clock::now();
    bool afterSeek = false;  // the pace restarts from the frame after a hold
    int lastSeek = 0;
    int shownTarget = 0;  // the held frame on screen, while holding
    bool holding = false;
    cv::Mat frame;
    while (!thread_.stopRequested()) {
        const PlaybackControl::Seen seen = control_.look();
        const PlaybackCommand& command = seen.command;
        if (command.paused) {
            // Hold on the seek target: read and show it once per new target.
            if (!holding || command.seekTarget != shownTarget) {
                capture.set(cv::CAP_PROP_POS_FRAMES, command.seekTarget);
                const bool read = capture.read(frame);
                // Beyond the end, or no file: back to the first frame.
                const int shown = read ? command.seekTarget : 0;
                if (!read && command.seekTarget != 0 && rewind(0, seen.number)) continue;
                holding = true;
                shownTarget = command.seekTarget;
                lastSeek = shown;
                afterSeek = true;
                control_.publishPosition(shown);
                slot_.put(read ? framePicture(std::move(frame), true) : markOnlyPicture());
            }
            thread_.sleepFor(kPausedPollMs);
            continue;
        }
        holding = false;
        if (!capture.read(frame)) {
            // End of the file: rewind to frame 0 and wait there.
            rewind(0, seen.number);
            continue;
        }
        const int framePos = static_cast<int>(capture.get(cv::CAP_PROP_POS_FRAMES)) - 1;
        if (afterSeek) t0 = Clock::now();
        afterSeek = false;
        control_.publishPosition(framePos);

        const long long due = static_cast<long long>(framePos - lastSeek) * 1000 / fps;
        const long long wait = due - msSince(t0);
        if (wait >= 1 && wait <= kMaxPaceWaitMs && !thread_.sleepFor(static_cast<int>(wait))) break;

        const int barWidth = geometry_.barWidth();
        if (framePos >= rangeEndFrame(command.rangeEnd, frameCount, barWidth)) {
            // End of the range: rewind to its start and wait there.
            rewind(frameOfBar(command.rangeStart, frameCount, barWidth), seen.number);
            continue;
        }
        slot_.put(framePicture(std::move(frame), false));
    }
    showFirstFrame(path);
}

void showFirstFrame(const std::string& path, PlaybackControl& control, FrameSlot& slot) {
    StillFrame still = readStillFrame(path);
    control.publishFrameCount(still.frameCount);
    if (still.frame.empty()) {
        slot.put(markOnlyPicture());
    } else {
        slot.put(framePicture(std::move(still.frame), true));
    }
}

}  // namespace tarvix
