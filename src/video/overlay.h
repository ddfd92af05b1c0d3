#pragma once
#include <ctime>
#include <opencv2/core.hpp>
#include <string>

#include "sensors/head_orientation.h"

namespace tarvix {

// The boxes and the head figure burnt into every frame. All draw in place;
// an empty frame receives nothing.
void drawDateBox(cv::Mat& frame, int W, int H, const std::tm& localNow);
void drawIdBox(cv::Mat& frame, const std::string& idText, int H);
// The same ID box on a YUV 4:2:0 picture (I420, `WmvWriter::isYuvFrame`):
// drawn on the luma plane in the levels the BGR box becomes there (white
// 235, black 16, the anti-aliased edge in between), the chroma under it
// neutral, as a grey box's is.
void drawIdBoxYuv(cv::Mat& yuv, const std::string& idText);
void drawHeadFigure(cv::Mat& frame, int posture, const Quaternion& head, const HeadModel& model);

// "ID:%08d"
std::string idBoxText(int id);

}  // namespace tarvix
