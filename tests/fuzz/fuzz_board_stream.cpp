// The motion board's byte stream, hostile: any bytes, read time-outs and
// reader changes anywhere. Beyond "no crash, no undefined behaviour" it
// checks that every decoded component is finite and in [-2, 2), that the
// packet position stays inside a packet, and that the decoder agrees packet
// for packet (and refusal for refusal) with a second, plainly written
// account of the stream rules.
// Input: each byte is fed as it is, except 0xA5 (a read time-out) and 0x5A
// (a new reader takes over).
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "fuzz_check.h"
#include "sensors/board_stream.h"

namespace {

using namespace tarvix;

constexpr std::uint8_t kTimeOut = 0xA5;
constexpr std::uint8_t kNewReader = 0x5A;

// The rules written out again: framing checks until four pass in a row,
// then '$'-framed packets of 14 bytes, each refused unless its 0x02, 0x0D
// and 0x0A are in place; a time-out drops a begun packet.
struct ReferenceStream {
    int position = 0;
    int passed = 0;
    std::array<int, 14> bytes{};
    std::uint64_t refused = 0;

    std::optional<std::array<float, 4>> feed(int c) {
        if (c == '$') position = 0;
        if (passed < 4) {
            const int expected[14] = {'$', 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0x0D, 0x0A};
            if (expected[position] != -1) passed = c == expected[position] ? passed + 1 : 0;
            position = (position + 1) % 14;
            return std::nullopt;
        }
        if (c < 0) {
            position = 0;
            return std::nullopt;
        }
        if (position == 0 && c != '$') return std::nullopt;
        bytes[position++] = c;
        if (position < 14) return std::nullopt;
        position = 0;
        if (bytes[1] != 2 || bytes[12] != 0x0D || bytes[13] != 0x0A) {
            ++refused;
            return std::nullopt;
        }
        std::array<float, 4> v{};
        for (int k = 0; k < 4; ++k) {
            const auto raw = static_cast<std::int16_t>((bytes[2 + 2 * k] << 8) | bytes[3 + 2 * k]);
            v[k] = static_cast<float>(raw) / 16384.0f;
        }
        return v;
    }
};

void checkComponent(float value) {
    check(std::isfinite(value));
    check(value >= -2.0f && value < 2.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    BoardStreamDecoder decoder;
    ReferenceStream reference;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == kNewReader) {
            decoder.beginRun();
            reference.position = 0;
            continue;
        }
        const int c = data[i] == kTimeOut ? BoardStreamDecoder::kNoByte : data[i];
        const std::optional<Quaternion> got = decoder.feed(c);
        const auto expected = reference.feed(c);
        check(got.has_value() == expected.has_value());
        check(decoder.packetsRefused() == reference.refused);
        check(decoder.position() >= 0 && decoder.position() < BoardStreamDecoder::kPacketSize);
        if (!got) continue;
        const float values[4] = {got->w, got->x, got->y, got->z};
        for (int k = 0; k < 4; ++k) {
            checkComponent(values[k]);
            check(values[k] == (*expected)[k]);
        }
    }
    return 0;
}
