#pragma once
// Records the demo camera's synthetic eye the way the program records a
// camera (see democam::recordEye), at the encoder's 30 frames per second.
#include <string>

#include "eye_recorder.h"
#include "video/frame_encoder.h"

namespace tarvix::testing {

using EyeRecording = democam::EyeRecording;

inline EyeRecording recordSyntheticEye(const std::string& path, const democam::EyeMotion& motion,
                                       double seconds, cv::Size size = {640, 480},
                                       const democam::EyeLook& look = {}) {
    const democam::SyntheticEye eye(size, FrameEncoder::kFramesPerSecond, motion, look);
    return democam::recordEye(path, eye, int(seconds * FrameEncoder::kFramesPerSecond));
}

}  // namespace tarvix::testing
