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
void drawHeadFigure(cv::Mat& frame, int posture, const Quaternion& head, const HeadModel& model);

// "ID:%08d"
std::string idBoxText(int id);

}  // namespace tarvix
