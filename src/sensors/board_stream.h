#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "sensors/head_orientation.h"

namespace tarvix {

// The byte stream of the motion board: 14-byte packets
//   '$' 0x02 w(2) x(2) y(2) z(2) unused(2) 0x0D 0x0A
// with big-endian signed values in units of 1/16384.
//
// The decoder first synchronises: it needs four framing checks in a row
// ('$' and 0x02 at the start, 0x0D 0x0A at the end) at the positions it
// counts, which one clean packet supplies. From then on a '$' starts a
// packet, and the decoder stays synchronised for the rest of the run, also
// across the workers that feed it one after another. A '$' always restarts
// the packet, even among the value bytes. Every whole packet has its frame
// checked again (0x02 after the '$', 0x0D 0x0A at the end): a board that
// sends noise after a good start has a '$' in every 256 bytes or so, and
// decoding what follows each would drive the head figure with random values.
// Such a packet is refused and counted.
class BoardStreamDecoder {
  public:
    static constexpr int kPacketSize = 14;
    static constexpr int kChecksToSynchronise = 4;
    static constexpr int kNoByte = -1;  // a read that timed out

    // One byte (0..255), or kNoByte after a read time-out. Gives the
    // quaternion (w, x, y, z) when the byte completes a packet.
    std::optional<Quaternion> feed(int c);

    // A new reader takes over the stream: a packet begun by the previous
    // one is dropped, since its first bytes were never kept for the new one.
    // Synchronisation is kept.
    void beginRun() { position_ = 0; }

    bool synchronised() const { return syncCount_ >= kChecksToSynchronise; }
    int position() const { return position_; }
    // Whole packets whose frame did not hold, since the decoder was made.
    std::uint64_t packetsRefused() const { return packetsRefused_; }

  private:
    void synchroniseOn(int c);

    int position_ = 0;
    int syncCount_ = 0;
    std::uint64_t packetsRefused_ = 0;
    std::array<std::uint8_t, kPacketSize> packet_{};
};

// True when the packet's frame bytes are the board's: '$' 0x02 ... 0x0D 0x0A.
bool boardPacketFramed(const std::array<std::uint8_t, BoardStreamDecoder::kPacketSize>& p);

// The four values of a whole packet; every component lies in [-2, 2).
Quaternion decodeBoardPacket(const std::array<std::uint8_t, BoardStreamDecoder::kPacketSize>& p);

}  // namespace tarvix
