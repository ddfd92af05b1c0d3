// Records another video through the program's recording path, as if a camera
// had delivered its frames: each frame scaled to the capture size, the date
// box, the ID box and the head figure burnt in, then the recording's WMV2
// encoder. For measuring the eye analysis on real eye videos at the sizes a
// clinic captures (scripts/eye_real_table).
//
//   video_rerecord INPUT OUTPUT.wmv WIDTH HEIGHT
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <opencv2/imgproc.hpp>
#include <string>

#include "video/frame_encoder.h"
#include "video/frame_pipeline.h"
#include "video/overlay.h"
#include "video/video_file.h"

int main(int argc, char** argv) {
    using namespace tarvix;
    if (argc != 5) {
        std::fprintf(stderr, "usage: video_rerecord INPUT OUTPUT.wmv WIDTH HEIGHT\n");
        return 2;
    }
    const cv::Size size(std::atoi(argv[3]), std::atoi(argv[4]));
    if (size.width < 16 || size.height < 16 || size.width > 4096 || size.height > 4096) {
        std::fprintf(stderr, "video_rerecord: no such capture size\n");
        return 2;
    }
    cv::VideoCapture capture;
    if (!openVideoFile(capture, argv[1])) {
        std::fprintf(stderr, "video_rerecord: cannot read %s\n", argv[1]);
        return 1;
    }
    FrameEncoder encoder;
    if (!encoder.open(argv[2], size)) {
        std::fprintf(stderr, "video_rerecord: cannot write %s\n", argv[2]);
        return 1;
    }
    const HeadModel model = buildHeadModel();
    const RecordingFrameOptions options;
    std::tm when{};
    when.tm_year = 126;
    when.tm_mday = 15;
    cv::Mat frame, scaled;
    long frames = 0;
    while (capture.read(frame)) {
        // A camera's own scaler: smooth, no ringing at the pupil's rim.
        cv::resize(frame, scaled, size, 0, 0, cv::INTER_LINEAR);
        drawRecordingFrame(scaled, options, size.width, size.height, idBoxText(12345678), when,
                           Quaternion{1, 0, 0, 0}, model);
        if (!encoder.append(scaled.clone())) return 1;
        ++frames;
    }
    if (!encoder.close() || encoder.framesStored() != frames) {
        std::fprintf(stderr, "video_rerecord: %s is incomplete\n", argv[2]);
        return 1;
    }
    std::printf("%s %ld frames\n", argv[2], frames);
    return 0;
}
