#include "video/recording_worker.h"

#include <chrono>
#include <cmath>

#include "catalogue/recording_names.h"
#include "config/config_store.h"
#include "video/camera_reader.h"
#include "video/frame_encoder.h"
#include "video/frame_pacer.h"
#include "video/frame_pipeline.h"
#include "video/head_track_writer.h"
#include "video/overlay.h"
#include "video/show_frame.h"
#include "video/waiting_picture.h"

namespace tarvix {
namespace {

using Clock = std::chrono::steady_clock;

// Logs the runs of camera pictures that do not fit the capture size: when
// one begins (with the sizes) and when it ends (how many pictures and how
// long were not recorded).
class UnfittingPictures {
  public:
    UnfittingPictures(DiagnosticsLog& log, cv::Size captureSize)
        : log_(log), captureSize_(captureSize) {}
    ~UnfittingPictures() { endRun("the recording ended"); }

    void see(bool fits, cv::Size pictureSize) {
        if (fits) {
            endRun("camera pictures fit the capture size again");
            return;
        }
        if (count_++ > 0) return;
        since_ = Clock::now();
        log_.warn("record", "camera pictures of " + sizeText(pictureSize) +
                                " do not fit the capture size " + sizeText(captureSize_) +
                                ": not recorded (the picture says so)");
    }

  private:
    void endRun(const std::string& how) {
        if (count_ == 0) return;
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since_).count();
        log_.warn("record", how + ": " + std::to_string(count_) + " camera pictures in " +
                                std::to_string(ms) + " ms were not recorded");
        count_ = 0;
    }
    static std::string sizeText(cv::Size size) {
        return std::to_string(size.width) + "x" + std::to_string(size.height);
    }

    DiagnosticsLog& log_;
    const cv::Size captureSize_;
    long count_ = 0;
    Clock::time_point since_;
};

// Once per recording: pictures of another shape than the capture size are
// recorded at one scale between grey bars, and support should know why.
void noteLetterbox(DiagnosticsLog& log, cv::Size picture, int W, int H, bool& noted) {
    const cv::Rect area = pictureArea(picture, W, H);
    if (noted || area.size() == cv::Size(W, H)) return;
    noted = true;
    const auto text = [](cv::Size s) {
        return std::to_string(s.width) + "x" + std::to_string(s.height);
    };
    log.info("record", "camera pictures of " + text(picture) + " recorded at one scale as " +
                           text(area.size()) + " within " + text({W, H}) +
                           ", grey bars beside (the eye keeps its shape)");
}

// The frames the camera delivered during a recording and their rate, from
// the first frame to the last (a camera that came late is not slow).
class CameraRate {
  public:
    void count(Clock::time_point at) {
        if (frames_++ == 0) first_ = at;
        last_ = at;
    }
    long frames() const { return frames_; }
    // Frames per second; 0 with fewer than two frames.
    double perSecond() const {
        const double seconds = std::chrono::duration<double>(last_ - first_).count();
        return frames_ > 1 && seconds > 0 ? double(frames_ - 1) / seconds : 0.0;
    }

  private:
    long frames_ = 0;
    Clock::time_point first_;
    Clock::time_point last_;
};

// A number with two decimals and a point, written by hand: the window's
// locale may write a decimal comma.
std::string hundredthsText(double value) {
    const long hundredths = std::lround(value * 100);
    const std::string tail = std::to_string(hundredths % 100);
    return std::to_string(hundredths / 100) + "." + (tail.size() < 2 ? "0" : "") + tail;
}

// One line per recording that tells support where frames went: those the
// camera delivered (with the damaged pictures among them, recorded as they
// decoded) against those stored (the difference: the pacing to the
// file's rate, pictures that did not fit, the frame in hand at the stop,
// frames lost to a write failure), how long the disk held the recording up
// at worst, and the rate the camera really gave.
void logFrameAccounting(DiagnosticsLog& log, const std::string& path, const CameraRate& camera,
                        long damaged, const FramePacer& pacer, long stored, long longestWaitMs,
                        bool limitReached) {
    const double gapSeconds = std::chrono::duration<double>(pacer.gapTime()).count();
    log.info("record", "stopped: " + (path.empty() ? std::string("(no file name)") : path) + ": " +
                           std::to_string(camera.frames()) + " frames from camera (" +
                           std::to_string(damaged) + " damaged), " + std::to_string(stored) +
                           " stored, paced to " + std::to_string(WmvWriter::kFramesPerSecond) +
                           " fps: " + std::to_string(pacer.repeated()) + " repeated, " +
                           std::to_string(pacer.dropped()) + " dropped, " +
                           std::to_string(pacer.gaps()) + " gaps left open (" +
                           hundredthsText(gapSeconds) + " s), longest encoder wait " +
                           std::to_string(longestWaitMs) + " ms, camera " +
                           hundredthsText(camera.perSecond()) + " fps" +
                           (limitReached ? " (frame limit)" : ""));
}

}  // namespace

RecordingWorker::RecordingWorker(const VideoInputs& inputs, FrameSlot& slot, SensorPort& sensor,
                                 long frameLimit)
    : inputs_(inputs), slot_(slot), sensor_(sensor), frameLimit_(frameLimit) {}

void RecordingWorker::setFrameLimitHandler(std::function<void()> handler) {
    onFrameLimit_ = std::move(handler);
}

std::string RecordingWorker::writeFailure() const {
    std::lock_guard lock(pathMutex_);
    return writeFailure_;
}

bool RecordingWorker::start(int id) {
    // A recording still running is not replaced: the controller waits for it.
    if (thread_.active()) return false;
    elapsedMs_ = 0;
    framesWritten_ = 0;
    writeFailed_ = false;
    problem_ = RecordingProblem::None;
    setPath({});
    {
        std::lock_guard lock(pathMutex_);
        writeFailure_.clear();
    }
    return thread_.start([this, id] { run(id); });
}

void RecordingWorker::noteWriteFailure(const std::string& reason) {
    {
        std::lock_guard lock(pathMutex_);
        if (writeFailed_) return;
        writeFailure_ = reason;
    }
    writeFailed_ = true;
}

std::string RecordingWorker::recordingPath() const {
    std::lock_guard lock(pathMutex_);
    return path_;
}

void RecordingWorker::setPath(const std::string& path) {
    std::lock_guard lock(pathMutex_);
    path_ = path;
}

void RecordingWorker::run(int id) {
    const std::string idText = idBoxText(id);
    const ConfigStore& settings = inputs_.settings;
    const int W = settings.captureWidth();
    const int H = settings.captureHeight();
    const std::string folder = recordingFolder(settings, inputs_.programFolder);
    const std::string path = makeRecordingPath(folder, id, localTimeNow());
    setPath(path);
    inputs_.log.info("record", "recording started: " + (path.empty() ? "(no file name)" : path));

    // Its pauses between attempts, and its waits on a stalled http camera,
    // end at once when the recording is stopped.
    CameraReader camera(
        inputs_.log, [this](int ms) { return thread_.sleepFor(ms); },
        [this] { return thread_.stopRequested(); });
    camera.open(settings);  // a camera not there yet is tried again while recording

    PictureContent white;
    white.fillRgb = 0xFFFFFF;
    slot_.put(white);

    const auto t0 = Clock::now();
    // A stop ends a wait for the disk: the frame in hand is then not written.
    FrameEncoder encoder(inputs_.log, [this] { return thread_.stopRequested(); });
    const bool writerOpen = encoder.open(path, cv::Size(W, H));
    // Beside the file, one row per stored frame: the head its figure shows.
    HeadTrackWriter track(inputs_.log);
    if (writerOpen) track.open(path, WmvWriter::kFramesPerSecond);

    FrameBuffers buffers;
    cv::Size cameraSize;
    const cv::Mat waiting = waitingPicture(cv::Size(W, H));
    WaitingPictureSchedule waitingSchedule;
    bool framesCame = false;
    bool limitReached = false;
    UnfittingPictures unfitting(inputs_.log, cv::Size(W, H));
    CameraRate cameraRate;
    // The file is written at a fixed 30 frames a second; the pacer keeps it
    // on the camera's time (see frame_pacer.h).
    FramePacer pacer(WmvWriter::kFramesPerSecond);
    cv::Mat lastWritten;
    HeadSample lastWrittenHead;
    int lastWrittenPosture = 1;
    // Appends `picture` (whose figure shows `head`) `copies` times; false once the recording must
    // end (a failed write, the frame limit). A writer that never opened takes nothing, and the
    // pictures are still shown.
    const auto writeCopies = [&](const cv::Mat& picture, const HeadSample& head, int posture,
                                 int copies) {
        for (int i = 0; i < copies; ++i) {
            const bool taken = encoder.append(picture);
            if (taken) track.append(head, posture);
            framesWritten_ = encoder.framesStored();
            if (encoder.failed()) {
                // Published at once, not after the close: the examiner is
                // warned while what was written is still being completed.
                noteWriteFailure(encoder.failure());
                return false;
            }
            if (encoder.framesAppended() > frameLimit_) {
                limitReached = true;
                return false;
            }
            if (!taken) break;  // not open, or a stop ended a wait for the disk
        }
        return true;
    };
    // What was stored goes on to the live eye trace, which may drop it.
    const auto write = [&](const cv::Mat& picture, const HeadSample& head, int posture,
                           int copies) {
        const long first = encoder.framesAppended();
        const bool goOn = writeCopies(picture, head, posture, copies);
        if (liveFrames_) liveFrames_->offer(picture, first, int(encoder.framesAppended() - first));
        return goOn;
    };
    bool goOn = true;
    bool letterboxNoted = false;
    while (goOn && !thread_.stopRequested()) {
        elapsedMs_ =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
        // A buffer nobody holds: the last frames may still be on screen or
        // waiting for the writer.
        cv::Mat frame = cameraSize.empty() ? cv::Mat() : buffers.take(cameraSize, CV_8UC3);
        const bool gotFrame = camera.read(frame);
        const auto cameAt = Clock::now();
        // The head of the moment the picture was taken, for its figure and
        // its track row alike: under load the picture is read late.
        const HeadSample head = inputs_.head.headAt(camera.capturedAt());
        if (waitingSchedule.due(gotFrame)) showFrame(slot_, waiting, true);
        if (!gotFrame) continue;
        cameraRate.count(cameAt);
        cameraSize = frame.size();
        framesCame = true;
        noteLetterbox(inputs_.log, cameraSize, W, H, letterboxNoted);
        scaleToCaptureSize(frame, W, H, &buffers);
        const bool fits = frame.cols == W && frame.rows == H;
        unfitting.see(fits, frame.size());
        const RecordingFrameOptions options = readRecordingFrameOptions(settings);
        drawRecordingFrame(frame, options, W, H, idText, localTimeNow(), head.head,
                           inputs_.headModel);
        // A picture the whole-factor rule leaves at another size cannot go
        // into the file. Rather than stretch it out of its proportions into
        // the capture size (the eye's movements would be measured in other
        // units from then on), it is shown with the banner of a missing
        // camera, saying why, so that the examiner knows at once that this
        // time is not being recorded; the log says when it began and ended.
        if (!fits) drawNotRecordedBanner(frame, cv::Size(W, H));

        // Both settings of key 14 give unsmoothed scaling on screen: "on" is
        // the fast mode, "off" the platform's default, which is the same here.
        showFrame(slot_, frame, false, options.manualGrid);
        if (!fits) {
            // Its time is not in the file: nothing is repeated over it.
            goOn = write(lastWritten, lastWrittenHead, lastWrittenPosture, pacer.interrupt(cameAt));
            continue;
        }

        if (thread_.stopRequested()) break;  // the frame in hand is shown, not written
        const FramePacer::Step step = pacer.take(cameAt);
        goOn = write(lastWritten, lastWrittenHead, lastWrittenPosture, step.repeatsOfLast);
        if (goOn && step.write) {
            goOn = write(frame, head, options.posture, 1);
            lastWritten = frame;
            lastWrittenHead = head;
            lastWrittenPosture = options.posture;
        }
    }
    // The last picture up to the stop (not when the camera had stopped).
    if (goOn)
        write(lastWritten, lastWrittenHead, lastWrittenPosture, pacer.interrupt(Clock::now()));

    sensor_.stopSerial();
    encoder.close();  // the file is complete (or set to its true length) from here on
    track.close();
    camera.release();
    framesWritten_ = encoder.framesStored();
    if (encoder.failed()) noteWriteFailure(encoder.failure());
    logFrameAccounting(inputs_.log, path, cameraRate, camera.damagedPictures(), pacer,
                       framesWritten_, encoder.longestWaitMs(), limitReached);

    if (framesWritten_ == 0) {
        // A disk that failed before the first frame was stored is a file
        // that could not be written, like one that could not be created.
        problem_ = path.empty()                  ? RecordingProblem::NoPath
                   : !camera.opened()            ? RecordingProblem::CameraNotOpen
                   : !writerOpen || writeFailed_ ? RecordingProblem::WriterNotOpen
                   : framesCame                  ? RecordingProblem::NoFrameOfCaptureSize
                                                 : RecordingProblem::NoFrameDelivered;
    }
    if (limitReached && onFrameLimit_) onFrameLimit_();
}

}  // namespace tarvix
