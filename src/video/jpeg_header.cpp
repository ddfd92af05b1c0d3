#include "video/jpeg_header.h"

namespace tarvix {
namespace {

// Start-of-frame markers of every coding process; C4 (DHT), C8 (JPG
// extension) and CC (DAC) share the range but are no frame headers.
bool isStartOfFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, without a length: TEM, RST0..7.
bool isStandalone(std::uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

int bigEndian16(const std::uint8_t* p) {
    return (p[0] << 8) | p[1];
}

}  // namespace

std::optional<JpegPictureSize> jpegPictureSize(std::span<const std::uint8_t> bytes) {
    const std::size_t n = bytes.size();
    if (n < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
    std::size_t at = 2;
    while (at < n) {
        if (bytes[at] != 0xFF) return std::nullopt;  // a segment must start with a marker
        while (at < n && bytes[at] == 0xFF) ++at;    // fill bytes may pad a marker
        if (at >= n) return std::nullopt;
        const std::uint8_t marker = bytes[at++];
        if (isStandalone(marker)) continue;
        // SOS before any SOF, EOI, or a second SOI: no frame header to be found.
        if (marker == 0xDA || marker == 0xD9 || marker == 0xD8 || marker == 0x00) {
            return std::nullopt;
        }
        if (n - at < 2) return std::nullopt;
        const int length = bigEndian16(&bytes[at]);  // counts its own two bytes
        if (length < 2 || std::size_t(length) > n - at) return std::nullopt;
        if (isStartOfFrame(marker)) {
            // length(2) precision(1) height(2) width(2) components(1) ...
            if (length < 8) return std::nullopt;
            JpegPictureSize size{bigEndian16(&bytes[at + 5]), bigEndian16(&bytes[at + 3])};
            if (size.width == 0 || size.height == 0) return std::nullopt;
            return size;
        }
        at += std::size_t(length);
    }
    return std::nullopt;
}

bool isDecodablePictureSize(const JpegPictureSize& size) {
    return size.width > 0 && size.height > 0 && size.width <= kMaxPictureSide &&
           size.height <= kMaxPictureSide &&
           std::int64_t(size.width) * size.height <= kMaxPicturePixels;
}

}  // namespace tarvix
