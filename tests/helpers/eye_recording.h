#pragma once
// Records the demo camera's synthetic eye the way the program records a
// camera: every frame gets the date box, the ID box and the head figure and
// goes through the recording's WMV2 encoder at 640 x 480. What each frame's
// pupil truly was comes back, for measuring the eye-movement analysis.
#include <string>
#include <vector>

#include "synthetic_eye.h"
#include "video/frame_encoder.h"
#include "video/frame_pipeline.h"
#include "video/overlay.h"

namespace tarvix::testing {

struct EyeRecording {
    bool written = false;
    std::vector<democam::PupilTruth> truth;  // index = frame number
};

inline EyeRecording recordSyntheticEye(const std::string& path, const democam::EyeMotion& motion,
                                       double seconds, cv::Size size = {640, 480}) {
    EyeRecording out;
    const democam::SyntheticEye eye(size, FrameEncoder::kFramesPerSecond, motion);
    FrameEncoder encoder;
    if (!encoder.open(path, size)) return out;
    const HeadModel model = buildHeadModel();
    const RecordingFrameOptions options;
    std::tm when{};
    when.tm_year = 126;
    when.tm_mday = 15;
    const int frames = int(seconds * FrameEncoder::kFramesPerSecond);
    for (int i = 0; i < frames; ++i) {
        cv::Mat frame = eye.render(std::uint64_t(i));
        drawRecordingFrame(frame, options, size.width, size.height, idBoxText(12345678), when,
                           Quaternion{1, 0, 0, 0}, model);
        if (!encoder.append(frame)) return out;
        out.truth.push_back(eye.truth(std::uint64_t(i)));
    }
    out.written = encoder.close() && encoder.framesStored() == frames;
    return out;
}

}  // namespace tarvix::testing
