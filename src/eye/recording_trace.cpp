#include "eye/recording_trace.h"

#include <algorithm>

#include "eye/eye_model.h"
#include "eye/limbus.h"
#include "eye/repeated_pictures.h"
#include "eye/torsion_meter.h"
#include "video/video_file.h"

namespace tarvix {
namespace {

// Room set aside up front for at most two hours of frames: the count comes
// from the file's header, which a damaged file may get absurdly wrong.
constexpr int kMaxFramesReserved = 2 * 3600 * 30;
// The iris is measured on every few frames: its size does not change, and a
// few hundred widths give a steady median.
constexpr int kIrisEveryFrames = 3;

}  // namespace

std::optional<EyeTrace> traceRecording(const std::string& path,
                                       const std::function<bool(int done, int total)>& goOn) {
    cv::VideoCapture capture;
    if (!openVideoFile(capture, path)) return std::nullopt;
    EyeTrace trace;
    const double fps = capture.get(cv::CAP_PROP_FPS);
    // A file without a usable rate is measured as recorded: 30 frames a second.
    trace.fps = fps > 0 && fps < 1000 ? fps : 30;
    const int total = frameCountOf(capture);
    trace.samples.reserve(std::size_t(std::min(total, kMaxFramesReserved)));
    PupilTracker tracker;
    TorsionMeter torsion(trace.fps);
    std::vector<IrisWidth> irisWidths;
    cv::Mat frame;
    cv::Mat previous;
    std::vector<bool> repeated;
    while (capture.read(frame)) {
        repeated.push_back(repeatsPicture(frame, previous));
        trace.samples.push_back(tracker.track(frame));
        torsion.add(frame, trace.samples);
        const PupilSample& pupil = trace.samples.back();
        if (pupil.found && trace.samples.size() % kIrisEveryFrames == 0) {
            if (const auto width = measureIrisWidth(frame, pupil)) {
                irisWidths.push_back({pupil.centre, *width});
            }
        }
        if (goOn && !goOn(int(trace.samples.size()), total)) return std::nullopt;
        std::swap(frame, previous);  // the next read fills the older buffer
    }
    torsion.finish(trace.samples);
    // The frames' own times, where the file holds a picture twice.
    retimeRepeatedPictures(trace.samples, repeated);
    trace.torsionReference = torsion.referenceFrame();
    if (const auto primary = medianPupilCentre(trace)) {
        trace.irisDiameterPx = irisDiameterFromWidths(irisWidths, *primary);
    }
    return trace;
}

}  // namespace tarvix
