#include "video/overlay.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <opencv2/imgproc.hpp>

namespace tarvix {
namespace {

// Text and box style shared by the date box and the ID box.
const cv::Scalar kBlack(0, 0, 0, 0);
const cv::Scalar kWhite(255, 255, 255, 0);
const cv::Scalar kDiscGrey(kHeadFigureDiscGrey, kHeadFigureDiscGrey, kHeadFigureDiscGrey, 0);
const cv::Scalar kMarkLight(250, 250, 250, 0);
constexpr int kFont = cv::FONT_HERSHEY_SIMPLEX;
constexpr double kFontScale = 0.7;
constexpr int kBoxHeight = 20;
constexpr int kTextDrop = 3;  // baseline above the frame's bottom edge

// A head figure's segment is drawn when one of its ends is at most this far behind the
// sphere's centre plane, so the back of the head stays hidden.
constexpr float kFacingDepth = -1.0f;

void putBoxText(cv::Mat& frame, const std::string& text, cv::Point origin) {
    cv::putText(frame, text, origin, kFont, kFontScale, kBlack, 1, cv::LINE_AA, false);
}

// The quaternion scaled to unit length. One too short to scale is used as
// it is (the zero quaternion collapses the figure to its centre); one that
// is not finite is drawn like the zero quaternion rather than turned into
// pixel coordinates that no integer can hold.
Quaternion normalised(const Quaternion& q) {
    const float n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    if (!std::isfinite(n)) return {0, 0, 0, 0};
    if (n > FLT_EPSILON) return {q.w / n, q.x / n, q.y / n, q.z / n};
    return q;
}

struct Rotated {
    float x, y, z;
};

std::array<Rotated, kHeadModelPoints> rotate(const Quaternion& q, const HeadModel& model) {
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    const float xx = w * w + x * x - y * y - z * z, xy = 2 * (x * y - w * z),
                xz = 2 * (x * z + w * y);
    const float yx = 2 * (x * y + w * z), yy = w * w - x * x + y * y - z * z,
                yz = 2 * (y * z - w * x);
    const float zx = 2 * (x * z - w * y), zy = 2 * (y * z + w * x),
                zz = w * w - x * x - y * y + z * z;
    std::array<Rotated, kHeadModelPoints> out;
    for (std::size_t i = 0; i < model.size(); ++i) {
        const HeadModelPoint& p = model[i];
        out[i] = {xx * p.x + xy * p.y + xz * p.z, yx * p.x + yy * p.y + yz * p.z,
                  zx * p.x + zy * p.y + zz * p.z};
    }
    return out;
}

// Screen x mirrors the figure's x; screen y follows its z (towards the chin).
cv::Point2f screenPoint(const Rotated& r) {
    return {kHeadFigureCentre - r.x, kHeadFigureCentre + r.z};
}

cv::Point wholePixels(const cv::Point2f& p) {
    return {static_cast<int>(p.x), static_cast<int>(p.y)};
}

void drawPostureMark(cv::Mat& frame, int posture) {
    struct Mark {
        cv::Point bodyEnd, markFrom, markTo, headFrom, headTo;
    };
    static const Mark kSupine{{13, 9}, {11, 0}, {11, 1}, {2, 1}, {4, 3}};
    static const Mark kSeated{{7, 13}, {6, 11}, {7, 11}, {4, 2}, {6, 4}};
    if (posture != 1 && posture != 2) return;
    const Mark& m = posture == 1 ? kSupine : kSeated;
    cv::rectangle(frame, {0, 0}, m.bodyEnd, kBlack, -1, cv::LINE_8, 0);
    cv::rectangle(frame, m.markFrom, m.markTo, kMarkLight, 1, cv::LINE_4, 0);
    cv::rectangle(frame, m.headFrom, m.headTo, kMarkLight, 1, cv::LINE_4, 0);
}

}  // namespace

void drawDateBox(cv::Mat& frame, int W, int H, const std::tm& t) {
    if (frame.empty()) return;
    char text[80];
    std::snprintf(text, sizeof text, "%i/%02i/%02i %02i:%02i:%02i", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    cv::rectangle(frame, {W - 255, H - kBoxHeight}, {W, H}, kWhite, -1, cv::LINE_AA, 0);
    putBoxText(frame, text, {W - 253, H - kTextDrop});
}

void drawIdBox(cv::Mat& frame, const std::string& idText, int H) {
    if (frame.empty()) return;
    cv::rectangle(frame, {142, H - kBoxHeight}, {0, H}, kWhite, -1, cv::LINE_AA, 0);
    putBoxText(frame, idText, {2, H - kTextDrop});
}

void drawIdBoxYuv(cv::Mat& yuv, const std::string& idText) {
    if (yuv.empty() || yuv.type() != CV_8UC1 || yuv.rows % 3 || yuv.cols % 2) return;
    const int W = yuv.cols;
    const int H = yuv.rows * 2 / 3;
    if (H % 2) return;
    // Video levels of BT.601, which the encoder's BGR conversion gives grey.
    const cv::Scalar lumaWhite(235), lumaBlack(16);
    constexpr std::uint8_t kNeutralChroma = 128;
    cv::Mat luma = yuv.rowRange(0, H);
    cv::rectangle(luma, {142, H - kBoxHeight}, {0, H}, lumaWhite, -1, cv::LINE_AA, 0);
    cv::putText(luma, idText, {2, H - kTextDrop}, kFont, kFontScale, lumaBlack, 1, cv::LINE_AA,
                false);
    const int top = std::max(0, H - kBoxHeight) / 2;
    const int right = std::min(W / 2, 72);  // the chroma columns of luma 0 to 143
    for (int plane = 0; plane < 2; ++plane) {
        cv::Mat chroma(H / 2, W / 2, CV_8UC1, yuv.data + W * H + plane * (W / 2) * (H / 2));
        chroma(cv::Range(top, H / 2), cv::Range(0, right)).setTo(kNeutralChroma);
    }
}

void drawHeadFigure(cv::Mat& frame, int posture, const Quaternion& head, const HeadModel& model) {
    if (frame.empty()) return;
    cv::rectangle(frame, {kHeadFigureSquare, kHeadFigureSquare}, {0, 0}, kWhite, -1, cv::LINE_AA,
                  0);
    cv::circle(frame, {kHeadFigureCentre, kHeadFigureCentre}, kHeadFigureDiscRadius, kDiscGrey, -1,
               cv::LINE_8, 0);
    drawPostureMark(frame, posture);

    for (const HeadFigureLine& line : headFigureLines(head, model))
        cv::line(frame, wholePixels(line.from), wholePixels(line.to), kBlack, 1, cv::LINE_AA, 0);
}

std::vector<HeadFigureLine> headFigureLines(const Quaternion& head, const HeadModel& model) {
    const auto points = rotate(normalised(head), model);
    std::vector<HeadFigureLine> lines;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        if (model[i].strokeEnd) continue;
        if (points[i].y < kFacingDepth && points[i + 1].y < kFacingDepth) continue;
        lines.push_back({screenPoint(points[i]), screenPoint(points[i + 1])});
    }
    return lines;
}

std::string idBoxText(int id) {
    char text[24];
    std::snprintf(text, sizeof text, "ID:%08d", id);
    return text;
}

}  // namespace tarvix
