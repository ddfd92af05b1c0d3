/*
 * Measures a recording's torsion afresh against a chosen frame, in two passes over the video. The
 * first decodes up to that frame and sets it as the meter's reference; the second starts again at
 * frame 0 and matches each decoded frame. Pupils come from the given trace and are not tracked
 * again.
 */
#include "eye/torsion_reference.h"

#include "eye/torsion_meter.h"
#include "video/video_file.h"

namespace tarvix {

std::optional<EyeTrace> measureTorsionAgainst(
    const std::string& path, const EyeTrace& trace, int referenceFrame,
    const std::function<bool(int done, int total)>& goOn) {
    const int n = int(trace.samples.size());
    if (referenceFrame < 0 || referenceFrame >= n ||
        !trace.samples[std::size_t(referenceFrame)].found) {
        return std::nullopt;
    }
    TorsionMeter meter(trace.fps);
    cv::VideoCapture capture;
    cv::Mat frame;
    if (!openVideoFile(capture, path)) return std::nullopt;
    // The reference first: the frames before it are decoded and passed by.
    // Progress counts both passes.
    const int total = referenceFrame + 1 + n;
    // With reference 10 and 100 frames the total is 111: this pass reports 1 to 11, the next 12 to
    // 111.
    for (int i = 0; i <= referenceFrame; ++i) {
        if (!capture.read(frame)) return std::nullopt;
        if (goOn && !goOn(i + 1, total)) return std::nullopt;
    }
    if (!meter.setReference(referenceFrame, frame, trace.samples[std::size_t(referenceFrame)])) {
        return std::nullopt;
    }
    if (!openVideoFile(capture, path)) return std::nullopt;
    EyeTrace out = trace;
    out.torsionReference = referenceFrame;
    std::vector<PupilSample> samples;
    samples.reserve(out.samples.size());
    for (int i = 0; i < n; ++i) {
        PupilSample s = out.samples[std::size_t(i)];
        // Clears the angle against the former reference, which would otherwise survive wherever
        // the new match fails.
        s.torsion = {};
        // The meter measures samples.back(), so the list grows one frame at a time.
        samples.push_back(s);
        if (!capture.read(frame)) continue;  // past the decodable frames: no torsion
        meter.add(frame, samples);
        if (goOn && !goOn(referenceFrame + 2 + i, total)) return std::nullopt;
    }
    out.samples = std::move(samples);
    return out;
}

}  // namespace tarvix
