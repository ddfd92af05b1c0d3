#include "video/preview_worker.h"

#include <chrono>
#include <opencv2/videoio.hpp>
#include <thread>

#include "config/config_store.h"
#include "video/camera_source.h"
#include "video/frame_pipeline.h"
#include "video/overlay.h"

namespace tarvix {
namespace {

// Without a camera every read is empty; the pause keeps the loop off the CPU.
constexpr auto kEmptyReadPause = std::chrono::milliseconds(10);
// The controller sets its start countdown right after asking the preview to
// stop; this grace period lets the worker see it.
constexpr auto kEndGrace = std::chrono::milliseconds(10);

}  // namespace

PreviewWorker::PreviewWorker(FrameSlot& slot, SensorPort* sensor,
                             std::function<bool()> recordingFollows)
    : slot_(slot), sensor_(sensor), recordingFollows_(std::move(recordingFollows)) {}

void PreviewWorker::start() {
    if (thread_.active()) return;  // one preview at a time
    thread_.start([this] { run(); });
}

void PreviewWorker::run() {
    cv::VideoCapture capture;
    openCameraSource(capture);
    const bool cameraOpen = capture.isOpened();
    const int W = config().captureWidth();
    const int H = config().captureHeight();
    FrameBuffers buffers;
    cv::Size cameraSize;
    while (!thread_.stopRequested()) {
        // A buffer nobody holds: the last frames may still be on screen or
        // waiting for the writer.
        cv::Mat frame = cameraSize.empty() ? cv::Mat() : buffers.take(cameraSize, CV_8UC3);
        if (!cameraOpen || !capture.read(frame) || frame.empty()) {
            std::this_thread::sleep_for(kEmptyReadPause);
            continue;
        }
        cameraSize = frame.size();
        scaleToCaptureSize(frame, W, H, &buffers);
        drawHeadFigure(frame, 0, headOrientation().readHead(), headModel());
        PictureContent picture;
        picture.kind = PictureContent::Kind::Frame;
        picture.frame = std::move(frame);
        picture.smoothScaling = true;
        slot_.put(std::move(picture));
    }
    if (sensor_) sensor_->stopSerial();
    std::this_thread::sleep_for(kEndGrace);
    if (!recordingFollows_ || !recordingFollows_()) {
        PictureContent fill;
        fill.fillRgb = kPreviewEndFillRgb;
        fill.clearLeftStrip = true;
        slot_.put(fill);
    }
    capture.release();
}

}  // namespace tarvix
