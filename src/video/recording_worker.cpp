#include "video/recording_worker.h"

#include <chrono>

#include "catalogue/recording_names.h"
#include "config/config_store.h"
#include "video/camera_reader.h"
#include "video/frame_encoder.h"
#include "video/frame_pipeline.h"
#include "video/overlay.h"
#include "video/show_frame.h"
#include "video/waiting_picture.h"

namespace tarvix {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

RecordingWorker::RecordingWorker(FrameSlot& slot, SensorPort* sensor, long frameLimit,
                                 DiagnosticsLog& log)
    : slot_(slot), sensor_(sensor), frameLimit_(frameLimit), log_(log) {}

void RecordingWorker::setFrameLimitHandler(std::function<void()> handler) {
    onFrameLimit_ = std::move(handler);
}

void RecordingWorker::start(int id) {
    // A recording still running is not replaced: the controller waits for it.
    if (thread_.active()) return;
    elapsedMs_ = 0;
    framesWritten_ = 0;
    problem_ = RecordingProblem::None;
    setPath({});
    thread_.start([this, id] { run(id); });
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
    const int W = config().captureWidth();
    const int H = config().captureHeight();
    const std::string path = makeRecordingPath(id, localTimeNow());
    setPath(path);

    CameraReader camera(log_, pauseUnlessStopped([this] { return thread_.stopRequested(); }));
    camera.open();

    PictureContent white;
    white.fillRgb = 0xFFFFFF;
    slot_.put(white);

    const auto t0 = Clock::now();
    FrameEncoder encoder;
    const bool writerOpen = encoder.open(path, cv::Size(W, H));

    FrameBuffers buffers;
    cv::Size cameraSize;
    const cv::Mat waiting = waitingPicture(cv::Size(W, H));
    WaitingPictureSchedule waitingSchedule;
    bool framesCame = false;
    bool limitReached = false;
    while (!thread_.stopRequested()) {
        elapsedMs_ =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count());
        // A buffer nobody holds: the last frames may still be on screen or
        // waiting for the writer.
        cv::Mat frame = cameraSize.empty() ? cv::Mat() : buffers.take(cameraSize, CV_8UC3);
        const bool gotFrame = camera.read(frame);
        if (waitingSchedule.due(gotFrame)) showFrame(slot_, waiting, true);
        if (!gotFrame) continue;
        cameraSize = frame.size();
        framesCame = true;
        scaleToCaptureSize(frame, W, H, &buffers);
        const RecordingFrameOptions options = readRecordingFrameOptions();
        drawRecordingFrame(frame, options, W, H, idText, localTimeNow(),
                           headOrientation().readHead(), headModel());

        // Both settings of key 14 give unsmoothed scaling on screen: "on" is
        // the fast mode, "off" the platform's default, which is the same here.
        showFrame(slot_, frame, false, options.manualGrid);

        if (thread_.stopRequested()) break;  // the frame in hand is shown, not written
        if (encoder.append(frame)) framesWritten_ = encoder.framesAppended();
        if (framesWritten_ > frameLimit_) {
            limitReached = true;
            break;
        }
    }

    if (sensor_) sensor_->stopSerial();
    encoder.close();  // the file is complete from here on
    camera.release();

    if (framesWritten_ == 0) {
        problem_ = path.empty()       ? RecordingProblem::NoPath
                   : !camera.opened() ? RecordingProblem::CameraNotOpen
                   : !writerOpen      ? RecordingProblem::WriterNotOpen
                   : framesCame       ? RecordingProblem::NoFrameOfCaptureSize
                                      : RecordingProblem::NoFrameDelivered;
    }
    if (limitReached && onFrameLimit_) onFrameLimit_();
}

}  // namespace tarvix
