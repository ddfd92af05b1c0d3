#include "video/frame_pipeline.h"

#include <opencv2/imgproc.hpp>

#include "config/config_store.h"
#include "video/overlay.h"

namespace tarvix {

void scaleToCaptureSize(cv::Mat& frame, int W, int H) {
    if (frame.empty() || W <= 0 || H <= 0) return;
    if (frame.cols > W || frame.rows > H) {
        cv::resize(frame, frame, cv::Size(W, H), 0, 0, cv::INTER_LINEAR);
        return;
    }
    if (frame.rows == H) return;
    const int fx = W / frame.cols;
    const int fy = H / frame.rows;
    if (fx == 1 && fy == 1) return;
    cv::resize(frame, frame, cv::Size(), double(fx), double(fy), cv::INTER_LINEAR);
}

void filterInterlace(cv::Mat& frame) {
    if (frame.rows < 3 || frame.depth() != CV_8U) return;
    const int bytes = frame.cols * frame.channels();
    for (int r = 1; r + 1 < frame.rows; r += 2) {
        const uchar* above = frame.ptr<uchar>(r - 1);
        const uchar* below = frame.ptr<uchar>(r + 1);
        uchar* row = frame.ptr<uchar>(r);
        // (a + b) >> 1 without widening, so the compiler can use whole
        // vector registers of bytes.
        for (int i = 0; i < bytes; ++i) {
            row[i] = uchar((above[i] & below[i]) + ((above[i] ^ below[i]) >> 1));
        }
    }
}

RecordingFrameOptions readRecordingFrameOptions() {
    const ConfigStore& store = config();
    RecordingFrameOptions options;
    options.interlaceFilter = store.textContains(kKeyInterlace, "1");
    options.dateBox = store.textContains(kKeyWriteDate, "1");
    options.idBox = store.textContains(kKeyWriteId, "1");
    options.manualGrid = store.textContains(kKeySensorMode, "0");
    options.posture = currentPosture();
    return options;
}

void drawRecordingFrame(cv::Mat& frame, const RecordingFrameOptions& options, int W, int H,
                        const std::string& idText, const std::tm& localNow, const Quaternion& head,
                        const HeadModel& model) {
    if (frame.empty()) return;
    if (options.interlaceFilter) filterInterlace(frame);
    if (options.dateBox) drawDateBox(frame, W, H, localNow);
    if (options.idBox) drawIdBox(frame, idText, H);
    drawHeadFigure(frame, options.posture, head, model);
}

std::tm localTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace tarvix
