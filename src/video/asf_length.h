#pragma once
#include <cstdint>
#include <optional>

namespace tarvix {

// Where the length of an ASF file is kept: the header's file properties
// (file size, packet count, durations) and the data object (size, packet
// count). A file whose trailer was never written still says "no packets,
// no duration" there, and players then see no length at all.
struct AsfLayout {
    std::int64_t filePropertiesAt = 0;  // offset of the file properties object
    std::int64_t dataObjectAt = 0;      // offset of the data object
    std::int64_t packetsAt = 0;         // first data packet
    std::uint32_t packetSize = 0;       // every data packet has this size
    std::uint64_t prerollMs = 0;
};

// Reads the layout from the file's first bytes. Nothing when they are not a
// header of fixed-size packets (any input is safe: every field is bounded).
std::optional<AsfLayout> readAsfLayout(int fd);

// How many whole data packets the file holds when its bytes end at `end`:
// a packet counts when all of it is there and it starts like a data packet.
std::uint64_t wholeAsfPackets(int fd, const AsfLayout& layout, std::int64_t end);

// Cuts the file after `packets` data packets and writes, in place, the length
// of `frames` frames at `fps` into the header (what the trailer would have
// written, except the index). Needs no free space. False when a write failed.
bool patchAsfLength(int fd, const AsfLayout& layout, std::uint64_t packets, std::int64_t frames,
                    int fps);

}  // namespace tarvix
