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

// While paused the worker looks for a new seek target this often.
constexpr int kPausedPollMs = 50;
// A frame due further ahead than this is shown at once (the clock jumped or
// the pace is far behind); waiting that long would freeze the picture.
constexpr int kMaxPaceWaitMs = 299;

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
                               const PictureGeometry& geometry, std::function<int()> fpsKey)
    : control_(control), slot_(slot), geometry_(geometry), fpsKey_(std::move(fpsKey)) {}

PlaybackWorker::~PlaybackWorker() {
    requestStop();
    if (thread_.joinable()) thread_.join();
}

void PlaybackWorker::start(const std::string& path) {
    requestStop();
    if (thread_.joinable()) thread_.join();
    run_ = true;
    active_ = true;
    thread_ = std::thread([this, path] { run(path); });
}

void PlaybackWorker::requestStop() {
    {
        std::lock_guard lock(mutex_);
        run_ = false;
    }
    wake_.notify_all();
}

bool PlaybackWorker::waitFinished(int timeoutMs) {
    {
        std::unique_lock lock(mutex_);
        if (!wake_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [this] { return !active_.load(); })) {
            return false;
        }
    }
    if (thread_.joinable()) thread_.join();
    return true;
}

bool PlaybackWorker::sleepUnlessStopped(int ms) {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !run_.load(); });
    return run_.load();
}

void PlaybackWorker::show(cv::Mat frame, bool playMark) {
    slot_.put(framePicture(std::move(frame), playMark));
}

void PlaybackWorker::run(std::string path) {
    const int fps = playbackFps(fpsKey_ ? fpsKey_() : kDefaultPlaybackFps);
    cv::VideoCapture capture;
    openVideoFile(capture, path);  // a file that does not open reads as empty
    const int frameCount = frameCountOf(capture);
    control_.frameCount = frameCount;

    Clock::time_point t0 = Clock::now();
    int lastSeek = 0;
    int shownTarget = -1;  // the paused frame on screen, -1 when playing
    cv::Mat frame;
    while (run_) {
        if (control_.paused) {
            // Hold on seekTarget: read and show it once per new target.
            const int target = control_.seekTarget;
            if (target != shownTarget) {
                capture.set(cv::CAP_PROP_POS_FRAMES, target);
                const bool read = capture.read(frame);
                // Beyond the end, or no file: back to the first frame.
                shownTarget = read ? target : 0;
                lastSeek = shownTarget;
                control_.framePos = shownTarget;
                if (!read) control_.seekTarget = 0;
                control_.afterSeek = true;
                slot_.put(read ? framePicture(std::move(frame), true) : markOnlyPicture());
            }
            sleepUnlessStopped(kPausedPollMs);
            continue;
        }
        shownTarget = -1;
        if (!capture.read(frame)) {
            // End of the file: rewind to frame 0 and wait there.
            control_.framePos = 0;
            control_.seekTarget = 0;
            control_.paused = true;
            continue;
        }
        const int framePos = static_cast<int>(capture.get(cv::CAP_PROP_POS_FRAMES)) - 1;
        if (control_.afterSeek.exchange(false)) t0 = Clock::now();
        control_.framePos = framePos;

        const long long due = static_cast<long long>(framePos - lastSeek) * 1000 / fps;
        const long long wait = due - msSince(t0);
        if (wait >= 1 && wait <= kMaxPaceWaitMs) sleepUnlessStopped(static_cast<int>(wait));
        if (!run_) break;

        const int barWidth = geometry_.barWidth();
        if (framePos >= rangeEndFrame(control_.rangeEnd, frameCount, barWidth)) {
            // End of the range: rewind to its start and wait there.
            const int start = frameOfBar(control_.rangeStart, frameCount, barWidth);
            control_.framePos = start;
            control_.seekTarget = start;
            control_.paused = true;
            continue;
        }
        show(std::move(frame), control_.paused);
    }
    showStill(path);
    {
        std::lock_guard lock(mutex_);
        active_ = false;
    }
    wake_.notify_all();
}

void PlaybackWorker::showStill(const std::string& path) {
    showFirstFrame(path, control_, slot_);
}

void showFirstFrame(const std::string& path, PlaybackControl& control, FrameSlot& slot) {
    StillFrame still = readStillFrame(path);
    control.frameCount = still.frameCount;
    if (still.frame.empty()) {
        slot.put(markOnlyPicture());
    } else {
        slot.put(framePicture(std::move(still.frame), true));
    }
}

}  // namespace tarvix
