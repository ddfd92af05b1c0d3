#pragma once
#include <cstdint>
#include <opencv2/core.hpp>
#include <span>
#include <string>

namespace tarvix {

// How a JPEG picture decoded.
struct JpegDecodeResult {
    enum class Outcome {
        Whole,    // every byte as the format wants it
        Damaged,  // decoded, but the decoder had to pass over damage (a garbled
                  // or cut body): part of the picture is made up
        Failed,   // no picture
    };
    Outcome outcome = Outcome::Failed;
    std::string damage;  // the decoder's first complaint, for the log
};

// Decodes `bytes` into `frame` as 8-bit BGR (its buffer is used when it has
// the right size), through libjpeg with the warnings counted rather than
// written to stderr. A damaged body decodes all the same, as a camera's
// picture with a few bad blocks is still the examination; the caller counts
// it. CMYK pictures, which no eye camera sends, go through OpenCV and count
// as whole.
JpegDecodeResult decodeJpeg(std::span<const std::uint8_t> bytes, cv::Mat& frame);

}  // namespace tarvix
