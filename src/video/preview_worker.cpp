#include "video/preview_worker.h"

#include <chrono>
#include <thread>

#include "config/config_store.h"
#include "video/camera_reader.h"
#include "video/frame_pipeline.h"
#include "video/overlay.h"
#include "video/show_frame.h"
#include "video/waiting_picture.h"

namespace tarvix {
namespace {

// The controller sets its start countdown right after asking the preview to
// stop; this grace period lets the worker see it.
constexpr auto kEndGrace = std::chrono::milliseconds(10);

}  // namespace

PreviewWorker::PreviewWorker(FrameSlot& slot, SensorPort* sensor,
                             std::function<bool()> recordingFollows, DiagnosticsLog& log)
    : slot_(slot), sensor_(sensor), recordingFollows_(std::move(recordingFollows)), log_(log) {}

void PreviewWorker::start() {
    if (thread_.active()) return;  // one preview at a time
    thread_.start([this] { run(); });
}

void PreviewWorker::run() {
    CameraReader camera(log_, pauseUnlessStopped([this] { return thread_.stopRequested(); }));
    camera.open();  // not examined: without a camera the reads are empty
    const int W = config().captureWidth();
    const int H = config().captureHeight();
    FrameBuffers buffers;
    cv::Size cameraSize;
    const cv::Mat waiting = waitingPicture(cv::Size(W, H));
    WaitingPictureSchedule waitingSchedule;
    while (!thread_.stopRequested()) {
        // A buffer nobody holds: the last frame may still be on screen.
        cv::Mat frame = cameraSize.empty() ? cv::Mat() : buffers.take(cameraSize, CV_8UC3);
        const bool gotFrame = camera.read(frame);
        if (waitingSchedule.due(gotFrame)) showFrame(slot_, waiting, true);
        if (!gotFrame) continue;
        cameraSize = frame.size();
        scaleToCaptureSize(frame, W, H, &buffers);
        drawHeadFigure(frame, 0, headOrientation().readHead(), headModel());
        showFrame(slot_, frame, true);  // always smooth (HALFTONE), whatever key 14 says
    }
    if (sensor_) sensor_->stopSerial();
    std::this_thread::sleep_for(kEndGrace);
    if (!recordingFollows_ || !recordingFollows_()) {
        PictureContent fill;
        fill.fillRgb = kPreviewEndFillRgb;
        fill.clearLeftStrip = true;
        slot_.put(fill);
    }
    camera.release();
}

}  // namespace tarvix
