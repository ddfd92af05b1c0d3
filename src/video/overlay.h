#pragma once
#include <ctime>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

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

// Where the head figure sits: an 85 x 85 white square in the frame's top-left
// corner holding a grey disc of radius 40 around (42, 42) that the wireframe
// is drawn on in black.
inline constexpr int kHeadFigureCentre = 42;
inline constexpr int kHeadFigureSquare = 84;  // the square's last pixel
inline constexpr int kHeadFigureDiscRadius = 40;
inline constexpr int kHeadFigureDiscGrey = 200;

// The wireframe's visible lines for `head`, in frame pixels before they are
// cut to whole pixels (the drawing truncates each end): the same lines
// drawHeadFigure draws, for reading an orientation back from a picture.
struct HeadFigureLine {
    cv::Point2f from, to;
};
std::vector<HeadFigureLine> headFigureLines(const Quaternion& head, const HeadModel& model);

// "ID:%08d"
std::string idBoxText(int id);

}  // namespace tarvix
