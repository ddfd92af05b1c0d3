#pragma once
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <string>

// Test videos whose frames carry their own index: the number is printed and
// also drawn as ten black or white blocks across the top (bit 9 first), big
// enough to survive WMV2 compression, so a test can read back which frame it
// was shown.
namespace numbered_video {

inline constexpr int kBits = 10;

inline cv::Mat frame(int index, cv::Size size) {
    cv::Mat image(size, CV_8UC3, cv::Scalar(90, 90, 90));
    const int block = size.width / kBits;
    for (int bit = 0; bit < kBits; ++bit) {
        const bool on = (index >> (kBits - 1 - bit)) & 1;
        cv::rectangle(image, cv::Rect(bit * block, 0, block, size.height / 4),
                      on ? cv::Scalar(255, 255, 255) : cv::Scalar(0, 0, 0), cv::FILLED);
    }
    cv::putText(image, std::to_string(index), cv::Point(size.width / 8, size.height * 3 / 4),
                cv::FONT_HERSHEY_SIMPLEX, size.height / 120.0, cv::Scalar(0, 255, 255), 3);
    return image;
}

// The index a frame shows (-1 for an empty frame).
inline int indexOf(const cv::Mat& image) {
    if (image.empty()) return -1;
    const int block = image.cols / kBits;
    int index = 0;
    for (int bit = 0; bit < kBits; ++bit) {
        const cv::Rect centre(bit * block + block / 4, image.rows / 16, block / 2, image.rows / 8);
        const bool on = cv::mean(image(centre))[1] > 128;
        index = index * 2 + (on ? 1 : 0);
    }
    return index;
}

// Writes `frames` numbered frames with the WMV2 writer. False on failure.
inline bool write(const std::string& path, int frames, double fps, cv::Size size) {
    cv::VideoWriter writer(path, cv::VideoWriter::fourcc('W', 'M', 'V', '2'), fps, size);
    if (!writer.isOpened()) return false;
    for (int i = 0; i < frames; ++i) writer.write(frame(i, size));
    return true;
}

}  // namespace numbered_video
