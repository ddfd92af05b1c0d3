#include "video/frame_code.h"

#include <cmath>
#include <opencv2/imgproc.hpp>

namespace tarvix {
namespace {

constexpr int kColumns = 12;
constexpr int kRows = 2;
constexpr int kCheckBits = 4;

std::uint32_t checkBits(std::uint32_t number) {
    std::uint32_t check = 0;
    for (int shift = 0; shift < kFrameCodeDataBits; shift += 4) check ^= (number >> shift) & 0xF;
    return check;
}

std::uint32_t codeWord(std::uint32_t number) {
    number %= kFrameCodeModulo;
    return number | (checkBits(number) << kFrameCodeDataBits);
}

// The square of cell `bit`, or an empty rectangle when the frame is too
// small. Positions are fractions of the width, rounded only at the end, so a
// scaled frame keeps its cells where the decoder looks for them.
cv::Rect cellRect(const cv::Mat& frame, int bit) {
    const double cell = frameCodeCellSize(frame.cols);
    const double left = frame.cols - cell * (kColumns + 1) + (bit % kColumns) * cell;
    const double top = cell + (bit / kColumns) * cell;
    if (frame.cols - cell * (kColumns + 1) < 0 || cell * (kRows + 2) > frame.rows) return {};
    const int x0 = int(std::lround(left));
    const int y0 = int(std::lround(top));
    return {x0, y0, int(std::lround(left + cell)) - x0, int(std::lround(top + cell)) - y0};
}

}  // namespace

double frameCodeCellSize(int frameWidth) {
    return std::max(4.0, frameWidth / 40.0);
}

void drawFrameCode(cv::Mat& frame, std::uint32_t number) {
    if (frame.empty() || frame.type() != CV_8UC3) return;
    const std::uint32_t word = codeWord(number);
    for (int bit = 0; bit < kFrameCodeDataBits + kCheckBits; ++bit) {
        const cv::Rect r = cellRect(frame, bit);
        if (r.empty()) return;
        const bool one = (word >> bit) & 1u;
        frame(r).setTo(one ? cv::Scalar(0, 0, 0) : cv::Scalar(255, 255, 255));
    }
}

std::optional<std::uint32_t> readFrameCode(const cv::Mat& frame) {
    if (frame.empty() || frame.type() != CV_8UC3) return std::nullopt;
    std::uint32_t word = 0;
    for (int bit = 0; bit < kFrameCodeDataBits + kCheckBits; ++bit) {
        const cv::Rect r = cellRect(frame, bit);
        if (r.empty()) return std::nullopt;
        // Only the middle half of a cell: its edges are blurred by the codecs
        // and by scaling.
        const cv::Rect middle(r.x + r.width / 4, r.y + r.height / 4, std::max(1, r.width / 2),
                              std::max(1, r.height / 2));
        const cv::Scalar mean = cv::mean(frame(middle));
        const double grey = (mean[0] + mean[1] + mean[2]) / 3;
        if (grey < 96) {
            word |= 1u << bit;
        } else if (grey < 160) {
            return std::nullopt;  // neither black nor white: not a code cell
        }
    }
    const std::uint32_t number = word & (kFrameCodeModulo - 1);
    if ((word >> kFrameCodeDataBits) != checkBits(number)) return std::nullopt;
    return number;
}

}  // namespace tarvix
