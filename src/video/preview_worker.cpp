#include "video/preview_worker.h"

#include "config/config_store.h"
#include "video/camera_reader.h"
#include "video/frame_pipeline.h"
#include "video/overlay.h"
#include "video/show_frame.h"
#include "video/waiting_picture.h"

namespace tarvix {

PreviewWorker::PreviewWorker(const VideoInputs& inputs, FrameSlot& slot, SensorPort& sensor)
    : inputs_(inputs), slot_(slot), sensor_(sensor) {}

bool PreviewWorker::start() {
    if (thread_.active()) return false;  // one preview at a time
    recordingFollows_ = false;
    return thread_.start([this] { run(); });
}

void PreviewWorker::stop(bool recordingFollows) {
    // Before the request, so the ending run sees it.
    recordingFollows_ = recordingFollows;
    thread_.requestStop();
}

void PreviewWorker::run() {
    // Its pauses between attempts, and its waits on a stalled http camera,
    // end at once when the preview is stopped.
    CameraReader camera(
        inputs_.log, [this](int ms) { return thread_.sleepFor(ms); },
        [this] { return thread_.stopRequested(); });
    camera.open(inputs_.settings);  // not examined: without a camera the reads are empty
    const int W = inputs_.settings.captureWidth();
    const int H = inputs_.settings.captureHeight();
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
        drawHeadFigure(frame, 0, inputs_.head.headAt(camera.capturedAt()).head, inputs_.headModel);
        showFrame(slot_, frame, true);  // always smooth (HALFTONE), whatever key 14 says
    }
    sensor_.stopSerial();
    if (!recordingFollows_) {
        PictureContent fill;
        fill.fillRgb = kPreviewEndFillRgb;
        fill.clearLeftStrip = true;
        slot_.put(fill);
    }
    camera.release();
}

}  // namespace tarvix
