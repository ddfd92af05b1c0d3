#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tarvix {

struct JpegPictureSize {
    int width = 0;
    int height = 0;
};

// The picture size a JPEG announces in its frame header (SOF), read before
// anything is decoded: a stream can announce a picture far larger than the
// bytes it sends, and the decoder would allocate the announced size. Nothing
// for bytes that are not a JPEG (no SOI), that end before a frame header, or
// whose header announces a zero side (a height given later by DNL).
std::optional<JpegPictureSize> jpegPictureSize(std::span<const std::uint8_t> bytes);

// The largest picture the program decodes: each side at most 8192 and at
// most 4096 x 4096 pixels in all (twice 4K UHD). Decoding costs three bytes
// a pixel, a progressive JPEG twice that again for its coefficients, and a
// worker holds a few frames of the camera's size at once; beyond this no
// eye camera sends, only a broken or hostile stream.
inline constexpr int kMaxPictureSide = 8192;
inline constexpr std::int64_t kMaxPicturePixels = 4096 * 4096;
bool isDecodablePictureSize(const JpegPictureSize& size);

}  // namespace tarvix
