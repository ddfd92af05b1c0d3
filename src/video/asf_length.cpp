/*
 * Makes the length fields of an ASF file agree with the packets it really holds. readAsfLayout
 * walks the header and notes where the fields and packets lie, wholeAsfPackets uses that layout to
 * count complete packets up to a given end, and patchAsfLength cuts the file after the counted
 * packets and rewrites sizes, counts and durations in place. The descriptor is used with explicit
 * offsets throughout, so its file position plays no part.
 */
#include "video/asf_length.h"

#include <unistd.h>

#include <array>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace tarvix {
namespace {

using Guid = std::array<std::uint8_t, 16>;

constexpr Guid kHeaderObject = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid kFileProperties = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                  0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
constexpr Guid kDataObject = {0x36, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                              0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

constexpr std::size_t kHeaderObjectBytes = 30;  // GUID, size, child count, two reserved bytes
constexpr std::size_t kObjectHeadBytes = 24;    // GUID and size of any object
// Also the least size accepted for this object, so that the last field read, 4 bytes at offset 96,
// lies inside it.
constexpr std::size_t kFilePropertiesBytes = 104;
constexpr std::size_t kDataObjectHeadBytes = 50;
constexpr std::int64_t kMaxHeaderBytes = 1 << 20;  // ours are under 1 KiB
// Every data packet FFmpeg writes begins with its error-correction flags.
constexpr std::uint8_t kDataPacketStart = 0x82;

// Field offsets inside the file properties object.
constexpr std::size_t kFileSizeField = 40;
constexpr std::size_t kPacketCountField = 56;
constexpr std::size_t kPlayDurationField = 64;
constexpr std::size_t kSendDurationField = 72;
constexpr std::size_t kPrerollField = 80;
constexpr std::size_t kMinPacketSizeField = 92;
constexpr std::size_t kMaxPacketSizeField = 96;
// And inside the data object.
constexpr std::size_t kDataSizeField = 16;
constexpr std::size_t kDataPacketCountField = 40;

std::uint64_t readLe(const std::uint8_t* p, int bytes) {
    std::uint64_t value = 0;
    // Starts at the highest byte, since the file is little-endian: 10 27 gives 0x27, then 0x2710,
    // which is 10000.
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

bool readAt(int fd, std::int64_t offset, void* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, static_cast<char*>(data) + done, size - done, offset + done);
        // End of file counts as failure too, so true means that the whole buffer was filled.
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

bool writeLe(int fd, std::int64_t offset, std::uint64_t value) {
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = std::uint8_t(value >> (8 * i));
    // Writes 8 bytes whatever the value, so it suits 64-bit fields only; a short write counts as
    // failure.
    return ::pwrite(fd, bytes, sizeof bytes, offset) == ssize_t(sizeof bytes);
}

bool isGuid(const std::uint8_t* p, const Guid& guid) {
    return std::memcmp(p, guid.data(), guid.size()) == 0;
}

}  // namespace

std::optional<AsfLayout> readAsfLayout(int fd) {
    std::uint8_t head[kHeaderObjectBytes];
    if (!readAt(fd, 0, head, sizeof head) || !isGuid(head, kHeaderObject)) return std::nullopt;
    const std::uint64_t headerBytes = readLe(head + 16, 8);
    // The size comes from the file, so it is bounded before it decides how much memory to take.
    if (headerBytes < kHeaderObjectBytes || headerBytes > std::uint64_t(kMaxHeaderBytes))
        return std::nullopt;
    // Reads the start of the data object along with the header; a file that ends before those 50
    // bytes has no layout.
    std::vector<std::uint8_t> header(headerBytes + kDataObjectHeadBytes);
    if (!readAt(fd, 0, header.data(), header.size())) return std::nullopt;

    AsfLayout layout;
    for (std::size_t at = kHeaderObjectBytes; at + kObjectHeadBytes <= headerBytes;) {
        const std::uint64_t size = readLe(&header[at + 16], 8);
        // A size below 24 could keep the walk from advancing, and one beyond the rest of the
        // header would carry it outside.
        if (size < kObjectHeadBytes || size > headerBytes - at) return std::nullopt;
        if (isGuid(&header[at], kFileProperties) && size >= kFilePropertiesBytes) {
            const std::uint8_t* p = &header[at];
            const auto minSize = std::uint32_t(readLe(p + kMinPacketSizeField, 4));
            const auto maxSize = std::uint32_t(readLe(p + kMaxPacketSizeField, 4));
            // Packets are found by multiplying, which works only when they all have one size, so
            // differing limits are refused.
            if (minSize == 0 || minSize != maxSize) return std::nullopt;
            layout.filePropertiesAt = std::int64_t(at);
            layout.packetSize = minSize;
            layout.prerollMs = readLe(p + kPrerollField, 8);
        }
        at += std::size_t(size);
    }
    // packetSize is still 0 when no usable file properties object turned up. The data object must
    // follow the header directly.
    if (layout.packetSize == 0 || !isGuid(&header[headerBytes], kDataObject)) return std::nullopt;
    layout.dataObjectAt = std::int64_t(headerBytes);
    layout.packetsAt = std::int64_t(headerBytes + kDataObjectHeadBytes);
    return layout;
}

std::uint64_t wholeAsfPackets(int fd, const AsfLayout& layout, std::int64_t end) {
    if (end <= layout.packetsAt || layout.packetSize == 0) return 0;
    // The division drops a partial last packet: with packets from 1000, a size of 3200 and an end
    // of 8000, 7000 / 3200 gives 2.
    std::uint64_t packets = std::uint64_t(end - layout.packetsAt) / layout.packetSize;
    // Bytes after the last packet that look whole (a partly written index)
    // are not packets.
    while (packets > 0) {
        std::uint8_t first = 0;
        const std::int64_t at = layout.packetsAt + std::int64_t(packets - 1) * layout.packetSize;
        if (readAt(fd, at, &first, 1) && first == kDataPacketStart) break;
        --packets;
    }
    return packets;
}

bool patchAsfLength(int fd, const AsfLayout& layout, std::uint64_t packets, std::int64_t frames,
                    int fps) {
    // The size stored for the data object includes its own 50-byte head: 2 packets of 3200 give
    // 6450, and with the object at 950 the file ends at 7400.
    const std::int64_t dataBytes = std::int64_t(kDataObjectHeadBytes + packets * layout.packetSize);
    const std::int64_t fileBytes = layout.dataObjectAt + dataBytes;
    // Cut before any field is written, so a refused cut leaves the header as it was. A count above
    // what the file holds would lengthen it with zeros.
    if (::ftruncate(fd, fileBytes) != 0) return false;
    // The muxer's own sum: the last frame's time plus its duration, in
    // 100-nanosecond units, both rounded to milliseconds as in the packets.
    const AVRational frameTime{1, fps};
    const AVRational ms{1, 1000};
    // Each term is rounded by itself: 2 frames at 30 fps give 33 + 33 = 66 ms, where rounding the
    // sum would give 67. fps must be positive.
    const std::int64_t durationMs =
        frames <= 0 ? 0 : av_rescale_q(frames - 1, frameTime, ms) + av_rescale_q(1, frameTime, ms);
    const std::uint64_t duration = std::uint64_t(durationMs) * 10000;
    const std::int64_t props = layout.filePropertiesAt;
    // The play duration includes the preroll and the send duration does not: 66 ms with a preroll
    // of 3000 ms gives 30660000 and 660000. The chain stops at the first failure and leaves
    // earlier writes in place; true means that the data was also flushed.
    return writeLe(fd, props + kFileSizeField, std::uint64_t(fileBytes)) &&
           writeLe(fd, props + kPacketCountField, packets) &&
           writeLe(fd, props + kPlayDurationField, duration + layout.prerollMs * 10000) &&
           writeLe(fd, props + kSendDurationField, duration) &&
           writeLe(fd, layout.dataObjectAt + kDataSizeField, std::uint64_t(dataBytes)) &&
           writeLe(fd, layout.dataObjectAt + kDataPacketCountField, packets) &&
           ::fdatasync(fd) == 0;
}

}  // namespace tarvix
