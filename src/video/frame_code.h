#pragma once
#include <cstdint>
#include <opencv2/core.hpp>
#include <optional>

namespace tarvix {

// A frame number written into the picture as big black and white squares in
// the top-right corner, so that a recording can be checked frame by frame
// after JPEG, scaling and WMV2 have been through it: tests prove with it that
// no frame was dropped or doubled on the way from the camera to the file.
//
// 24 cells in two rows of twelve: 20 bits of the number (lowest bit first)
// and 4 check bits, the XOR of the number's five nibbles, so that one wrong
// cell is always noticed. A cell is width / 40 pixels (at least 4), one cell
// in from the top and right edges; every position is a fraction of the width,
// so a picture doubled from 320 x 240 still reads as itself.
inline constexpr int kFrameCodeDataBits = 20;
inline constexpr std::uint32_t kFrameCodeModulo = 1u << kFrameCodeDataBits;

double frameCodeCellSize(int frameWidth);

// Draws `number` modulo 2^20 into an 8-bit BGR frame (nothing on a frame too
// small to hold the code).
void drawFrameCode(cv::Mat& frame, std::uint32_t number);

// The number, or nothing when the cells do not hold a valid code.
std::optional<std::uint32_t> readFrameCode(const cv::Mat& frame);

}  // namespace tarvix
