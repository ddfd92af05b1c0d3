/*
 * Prepares camera frames for recording: a frame is brought to capture size, then filtered and
 * drawn on with the switches read from the settings. Nothing is kept between calls. Scaling points
 * the caller's cv::Mat at other pixels, while filtering writes into the pixels it already has, so
 * any Mat sharing those sees the change.
 */
#include "video/frame_pipeline.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>

#include "config/config_store.h"
#include "config/settings.h"
#include "video/overlay.h"

namespace tarvix {

namespace {

void resizeInto(cv::Mat& frame, cv::Size target, FrameBuffers* buffers) {
    cv::Mat out = buffers ? buffers->take(target, frame.type()) : cv::Mat();
    cv::resize(frame, out, target, 0, 0, cv::INTER_LINEAR);
    frame = out;
}

}  // namespace

// For 1920 x 1080 into 640 x 480 the scale is min(0.333, 0.444), giving 640 x 360 at (0, 60). 1364
// x 1024 gives 639 x 480, one pixel short, so the whole frame is returned.
cv::Rect pictureArea(cv::Size picture, int W, int H) {
    const cv::Rect whole(0, 0, W, H);
    if (picture.width <= W && picture.height <= H) return whole;
    const double scale = std::min(double(W) / picture.width, double(H) / picture.height);
    const int width = std::min(W, int(std::lround(picture.width * scale)));
    const int height = std::min(H, int(std::lround(picture.height * scale)));
    // A pixel short is rounding, not another shape: no bar one pixel wide.
    if (width >= W - 1 && height >= H - 1) return whole;
    return {(W - width) / 2, (H - height) / 2, width, height};
}

void scaleToCaptureSize(cv::Mat& frame, int W, int H, FrameBuffers* buffers) {
    if (frame.empty() || W <= 0 || H <= 0) return;
    if (frame.cols > W || frame.rows > H) {
        const cv::Rect area = pictureArea(frame.size(), W, H);
        if (area.size() == cv::Size(W, H)) {
            resizeInto(frame, cv::Size(W, H), buffers);
            return;
        }
        cv::Mat out = buffers ? buffers->take(cv::Size(W, H), frame.type()) : cv::Mat();
        out.create(H, W, frame.type());
        // Grey goes in before the picture, because the resize below overwrites just `area` and the
        // bars would otherwise show whatever the buffer held.
        out.setTo(kLetterboxGrey);
        // A view into `out`: its size and type already match, so cv::resize writes through it
        // instead of allocating.
        cv::Mat inside = out(area);
        cv::resize(frame, inside, area.size(), 0, 0, cv::INTER_LINEAR);
        frame = out;
        return;
    }
    if (frame.rows == H) return;
    // The frame fits within W x H here, so both factors are at least 1. They round down: 200 x 240
    // into 640 x 480 gives 3 and 2, hence 600 x 480.
    const int fx = W / frame.cols;
    const int fy = H / frame.rows;
    if (fx == 1 && fy == 1) return;
    // The whole factors, as cv::resize would compute them from fx and fy.
    resizeInto(frame, cv::Size(frame.cols * fx, frame.rows * fy), buffers);
}

// Reads even rows and writes odd ones, so working in place never averages an already filtered row.
void filterInterlace(cv::Mat& frame) {
    if (frame.rows < 3 || frame.depth() != CV_8U) return;
    const int bytes = frame.cols * frame.channels();
    for (int r = 1; r + 1 < frame.rows; r += 2) {
        const uchar* above = frame.ptr<uchar>(r - 1);
        const uchar* below = frame.ptr<uchar>(r + 1);
        uchar* row = frame.ptr<uchar>(r);
        int i = 0;
#if CV_SIMD
        // Whole vector registers at a time: widened to 16 bits, added,
        // halved and narrowed again. At 1920 x 1080 this is several times
        // faster than the byte loop, which the compiler does not vectorise.
        for (; i + cv::v_uint8::nlanes <= bytes; i += cv::v_uint8::nlanes) {
            // Two bytes can sum to 510, which needs 16 bits; the halved sum is at most 255 and
            // packs back unchanged.
            cv::v_uint16 aboveLow, aboveHigh, belowLow, belowHigh;
            cv::v_expand(cv::vx_load(above + i), aboveLow, aboveHigh);
            cv::v_expand(cv::vx_load(below + i), belowLow, belowHigh);
            cv::v_store(row + i,
                        cv::v_pack((aboveLow + belowLow) >> 1, (aboveHigh + belowHigh) >> 1));
        }
#endif
        // Finishes the bytes short of a full register, or the whole row without SIMD.
        for (; i < bytes; ++i) row[i] = uchar((above[i] + below[i]) >> 1);
    }
}

RecordingFrameOptions readRecordingFrameOptions(const ConfigStore& store) {
    RecordingFrameOptions options;
    options.interlaceFilter = isOn(store, Switch::InterlaceFilter);
    options.dateBox = isOn(store, Switch::WriteDate);
    options.idBox = isOn(store, Switch::WriteId);
    options.manualGrid = sensorMode(store).mentions(SensorMode::Manual);
    options.posture = currentPosture(store);
    return options;
}

void drawRecordingFrame(cv::Mat& frame, const RecordingFrameOptions& options, int W, int H,
                        const std::string& idText, const std::tm& localNow, const Quaternion& head,
                        const HeadModel& model) {
    if (frame.empty()) return;
    // Filtering comes before drawing, or it would blur the boxes and figure too.
    if (options.interlaceFilter) filterInterlace(frame);
    if (options.dateBox) drawDateBox(frame, W, H, localNow);
    if (options.idBox) drawIdBox(frame, idText, H);
    drawHeadFigure(frame, options.posture, head, model);
}

std::tm localTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the caller's own struct, unlike std::localtime with its shared one, so threads don't
    // overwrite each other's result.
    localtime_r(&now, &local);
    return local;
}

}  // namespace tarvix
