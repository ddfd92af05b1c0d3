#pragma once
#include <opencv2/core.hpp>
#include <vector>

#include "eye/pupil_tracker.h"

namespace tarvix {

// A recording from a camera slower than the file's 30 frames a second holds
// some of its pictures twice: the recording writes the picture before again
// for a place of the file that a late one missed (video/frame_pacer.h), and
// some cameras send a picture twice themselves. Read frame by frame, such a
// file misleads the eye measurement: from a 25-fps camera the pictures
// between two repeats are 1/25 s apart but stand 1/30 s apart in the file,
// so every slow phase looks a fifth faster than it is, with a standstill at
// each repeat. The measurements are therefore put back at the pictures'
// own times.

// Whether `frame` is `previous` written again: the same picture but for the
// small changes of coding it once more. A new picture differs clearly
// somewhere: by the sensor's noise, the eye's movement, the clock burnt in.
bool repeatsPicture(const cv::Mat& frame, const cv::Mat& previous);

// Puts each picture's measurement at its own time and measures every frame
// of the file there. `repeated[i]` says that frame i is a repeat of the
// frame before. A camera's pictures come at its steady rate, so the
// pictures are spread evenly over the frames around them (a straight line
// through their frame numbers, picture by picture, over about a second),
// and each frame gets the pupil of the picture nearest its time, moved to
// that time along the picture's own path (the slower of its movements from
// the picture before and to the one after). A trace without repeats stays
// as it is.
void retimeRepeatedPictures(std::vector<PupilSample>& samples, const std::vector<bool>& repeated);

}  // namespace tarvix
