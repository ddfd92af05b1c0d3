/*
 * Renders the synthetic eye frame by frame, burns the overlay in and appends each picture to the
 * encoder, collecting that frame's truth in step. A refused frame ends the run with `written`
 * still false.
 */
#include "eye_recorder.h"

#include <ctime>

#include "video/frame_encoder.h"
#include "video/frame_pipeline.h"
#include "video/overlay.h"

namespace democam {

EyeRecording recordEye(const std::string& path, const SyntheticEye& eye, int frames) {
    using namespace tarvix;
    EyeRecording out;
    const cv::Size size = eye.size();
    FrameEncoder encoder;
    if (!encoder.open(path, size)) return out;
    const HeadModel model = buildHeadModel();
    const RecordingFrameOptions options;
    std::tm when{};
    when.tm_year = 126;
    when.tm_mday = 15;
    for (int i = 0; i < frames; ++i) {
        cv::Mat frame = eye.render(std::uint64_t(i));
        drawRecordingFrame(frame, options, size.width, size.height, idBoxText(12345678), when,
                           Quaternion{1, 0, 0, 0}, model);
        if (!encoder.append(frame)) return out;
        out.truth.push_back(eye.truth(std::uint64_t(i)));
    }
    // The encoder must be closed before its count is read; && keeps that order.
    out.written = encoder.close() && encoder.framesStored() == frames;
    return out;
}

}  // namespace democam
