#include "sensors/board_stream.h"

namespace tarvix {
namespace {

constexpr int kStartByte = 0x24;  // '$'

// The byte expected at `position` while synchronising, or -1 where any
// byte passes (the values).
int framingByteAt(int position) {
    switch (position) {
        case 0:
            return kStartByte;
        case 1:
            return 0x02;
        case 12:
            return 0x0D;
        case 13:
            return 0x0A;
        default:
            return -1;
    }
}

float boardValue(std::uint8_t hi, std::uint8_t lo) {
    // Same as the signed 16-bit value / 16384: the unsigned value scaled,
    // then wrapped from [2, 4) down to [-2, 0).
    float v = static_cast<float>(hi * 256 + lo) * 0x1p-14f;
    if (v >= 2.0f) v -= 4.0f;
    return v;
}

}  // namespace

bool boardPacketFramed(const std::array<std::uint8_t, BoardStreamDecoder::kPacketSize>& p) {
    for (int position = 0; position < BoardStreamDecoder::kPacketSize; ++position) {
        const int expected = framingByteAt(position);
        if (expected >= 0 && p[static_cast<std::size_t>(position)] != expected) return false;
    }
    return true;
}

Quaternion decodeBoardPacket(const std::array<std::uint8_t, BoardStreamDecoder::kPacketSize>& p) {
    return {boardValue(p[2], p[3]), boardValue(p[4], p[5]), boardValue(p[6], p[7]),
            boardValue(p[8], p[9])};
}

void BoardStreamDecoder::synchroniseOn(int c) {
    const int expected = framingByteAt(position_);
    if (expected >= 0) syncCount_ = (c == expected) ? syncCount_ + 1 : 0;
    position_ = (position_ + 1) % kPacketSize;
}

std::optional<Quaternion> BoardStreamDecoder::feed(int c) {
    if (c == kStartByte) position_ = 0;
    if (!synchronised()) {
        // A time-out counts as a byte that matches nothing.
        synchroniseOn(c);
        return std::nullopt;
    }
    if (c == kNoByte) {
        // A board that went quiet mid-packet: what came before the gap is
        // no packet. Storing a made-up byte would decode a false head.
        position_ = 0;
        return std::nullopt;
    }
    if (position_ == 0 && c != kStartByte) return std::nullopt;
    packet_[static_cast<std::size_t>(position_)] = static_cast<std::uint8_t>(c & 0xFF);
    if (++position_ < kPacketSize) return std::nullopt;
    position_ = 0;
    if (!boardPacketFramed(packet_)) {
        ++packetsRefused_;
        return std::nullopt;
    }
    return decodeBoardPacket(packet_);
}

}  // namespace tarvix
