#pragma once
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>
#include <string>

#include "catalogue/length_probe.h"

namespace tarvix {

// Opens a recording for reading (any back end). A path that is not a regular
// file is not handed to the video library at all: it would try every back
// end in turn and print their complaints.
bool openVideoFile(cv::VideoCapture& capture, const std::string& path);

// The frame count a capture reports, as an int (0 for NaN, negatives and
// nonsense, so it can be used as a divisor test and a loop bound).
int frameCountOf(const cv::VideoCapture& capture);

// Frame count and frame rate of a file through the video library.
class VideoFileLengthProbe : public LengthProbe {
  public:
    VideoLength probe(const std::string& path) override;
};

// The still shown for a recording that is not playing: its first frame
// (empty when the file cannot be read) and its frame count.
struct StillFrame {
    cv::Mat frame;
    int frameCount = 0;
};
StillFrame readStillFrame(const std::string& path);

}  // namespace tarvix
