#pragma once
#include <ctime>
#include <opencv2/core.hpp>
#include <string>

#include "config/config_store.h"
#include "sensors/head_orientation.h"
#include "video/frame_buffers.h"

namespace tarvix {

// Brings a camera frame to the capture size W x H, in place. A frame whose
// row count differs from H is resized by the whole factors W / columns and
// H / rows (linear interpolation): 320 x 240 is doubled to 640 x 480, while
// 352 x 288 (factors 1 and 1) stays as it is and will not be written. A frame
// larger than W x H in either direction -- where a whole factor would be 0 --
// is scaled down at one scale for both directions into `pictureArea`, with
// grey bars where its shape leaves the capture frame empty: an HD camera
// still records, and the pupil keeps its shape (scaled unequally, a round
// pupil would become an ellipse and every horizontal movement would be
// measured in other units than a vertical one). An empty frame, or a
// capture size that is not positive, leaves the frame alone. A resized
// frame is taken from `buffers` when given.
void scaleToCaptureSize(cv::Mat& frame, int W, int H, FrameBuffers* buffers = nullptr);

// Where a camera picture of `picture`'s size, larger than W x H either way,
// lies in the capture frame: centred, at one scale, the whole frame when the
// shapes agree to a pixel. A picture that is not larger: the whole frame.
cv::Rect pictureArea(cv::Size picture, int W, int H);

// The bars' grey, that of the waiting picture: never darker than a pupil,
// so the eye measurement does not take a bar for one.
inline const cv::Scalar kLetterboxGrey(110, 110, 110);

// The interlace filter, in place: every odd row that has a row below it
// becomes the mean (rounded down) of its two neighbours, byte by byte; even
// rows and a last odd row stay.
void filterInterlace(cv::Mat& frame);

// The per-frame switches of a recording, read from the settings for every
// frame so that a change takes effect at the next one.
struct RecordingFrameOptions {
    bool interlaceFilter = false;  // key 0 contains "1"
    bool dateBox = true;           // key 10 contains "1"
    bool idBox = true;             // key 9 contains "1"
    bool manualGrid = false;       // key 5 contains "0" (on screen only)
    int posture = 1;               // key 8: 1 supine, 2 seated
};
RecordingFrameOptions readRecordingFrameOptions(const ConfigStore& store);

// What a recording burns into a frame of capture size W x H: the interlace
// filter, the date box, the ID box and the head figure with the posture.
void drawRecordingFrame(cv::Mat& frame, const RecordingFrameOptions& options, int W, int H,
                        const std::string& idText, const std::tm& localNow, const Quaternion& head,
                        const HeadModel& model);

// The local calendar time now.
std::tm localTimeNow();

}  // namespace tarvix
