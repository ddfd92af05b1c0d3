// The motion board's byte stream: synchronisation, value decoding, and what
// a '$' among the values or a silent board does to a packet.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "sensors/board_stream.h"

using namespace tarvix;

namespace {

using Bytes = std::vector<int>;

// A clean packet with the given value bytes (w x y z, high byte first).
Bytes packet(std::uint8_t wHi, std::uint8_t wLo, std::uint8_t xHi = 0, std::uint8_t xLo = 0,
             std::uint8_t yHi = 0, std::uint8_t yLo = 0, std::uint8_t zHi = 0,
             std::uint8_t zLo = 0) {
    return {0x24, 0x02, wHi, wLo, xHi, xLo, yHi, yLo, zHi, zLo, 0x00, 0x00, 0x0D, 0x0A};
}

// Feeds every byte; gives the packets decoded, in order.
std::vector<Quaternion> feedAll(BoardStreamDecoder& d, const Bytes& bytes) {
    std::vector<Quaternion> out;
    for (int c : bytes) {
        if (auto q = d.feed(c)) out.push_back(*q);
    }
    return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

BoardStreamDecoder synchronisedDecoder() {
    BoardStreamDecoder d;
    feedAll(d, packet(0x40, 0x00));
    EXPECT_TRUE(d.synchronised());
    return d;
}

}  // namespace

TEST(BoardStream, TheFirstPacketSynchronisesAndTheSecondDelivers) {
    BoardStreamDecoder d;
    const Bytes one = packet(0x40, 0x00);
    EXPECT_TRUE(feedAll(d, one).empty());
    const std::vector<Quaternion> got = feedAll(d, one);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].w, 1.0f);
    EXPECT_EQ(got[0].x, 0.0f);
    EXPECT_EQ(got[0].y, 0.0f);
    EXPECT_EQ(got[0].z, 0.0f);
}

TEST(BoardStream, ValuesAreSigned16BitIn16384ths) {
    struct Case {
        std::uint8_t hi, lo;
        float expected;
    };
    const Case cases[] = {
        {0xC0, 0x00, -1.0f}, {0x7F, 0xFF, 32767.0f / 16384.0f}, {0x80, 0x00, -2.0f},
        {0x40, 0x00, 1.0f},  {0xFF, 0xFF, -1.0f / 16384.0f},    {0x00, 0x01, 1.0f / 16384.0f},
        {0x20, 0x00, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << int(c.hi) << " " << int(c.lo));
        BoardStreamDecoder d = synchronisedDecoder();
        // The same value in each component, so a mixed-up offset shows.
        const auto got = feedAll(d, packet(c.hi, c.lo, c.hi, c.lo, c.hi, c.lo, c.hi, c.lo));
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].w, c.expected);
        EXPECT_EQ(got[0].x, c.expected);
        EXPECT_EQ(got[0].y, c.expected);
        EXPECT_EQ(got[0].z, c.expected);
    }
    // And each component from its own two bytes.
    BoardStreamDecoder d = synchronisedDecoder();
    const auto got = feedAll(d, packet(0x40, 0x00, 0x20, 0x00, 0xC0, 0x00, 0x80, 0x00));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].w, 1.0f);
    EXPECT_EQ(got[0].x, 0.5f);
    EXPECT_EQ(got[0].y, -1.0f);
    EXPECT_EQ(got[0].z, -2.0f);
}

TEST(BoardStream, ADollarAmongTheValuesRestartsThePacket) {
    BoardStreamDecoder d = synchronisedDecoder();
    // Five bytes of a packet, then '$' starts the next: its 13 bytes after
    // the '$' form the packet that is decoded.
    const Bytes cut = {0x24, 0x02, 0x11, 0x11, 0x11};
    const auto got = feedAll(d, cut + packet(0xC0, 0x00, 0x40, 0x00));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].w, -1.0f);
    EXPECT_EQ(got[0].x, 1.0f);
}

TEST(BoardStream, SynchronisationNeedsFourChecksInARow) {
    struct Case {
        const char* what;
        Bytes stream;
        bool synchronised;
    };
    const Case cases[] = {
        {"one clean packet", packet(0, 0), true},
        {"garbage only", Bytes(100, 0x55), false},
        {"wrong second byte", Bytes{0x24, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0D, 0x0A}, false},
        {"a time-out at a checked position",
         Bytes{0x24, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, BoardStreamDecoder::kNoByte, 0x0A}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardStreamDecoder d;
        EXPECT_TRUE(feedAll(d, c.stream).empty());
        EXPECT_EQ(d.synchronised(), c.synchronised);
    }
}

TEST(BoardStream, ATimeOutInsideAPacketDropsIt) {
    BoardStreamDecoder d = synchronisedDecoder();
    const Bytes half = {0x24, 0x02, 0x40, 0x00, 0x00};
    const Bytes rest = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0D, 0x0A};
    // Without the gap the halves would make one packet.
    EXPECT_TRUE(feedAll(d, half + Bytes{BoardStreamDecoder::kNoByte} + rest).empty());
    EXPECT_EQ(d.position(), 0);
    EXPECT_EQ(feedAll(d, packet(0x20, 0x00)).size(), 1u);  // the next packet counts
}

TEST(BoardStream, ANewRunKeepsTheSynchronisationButNotAPartialPacket) {
    BoardStreamDecoder d = synchronisedDecoder();
    feedAll(d, {0x24, 0x02, 0x7F});  // the previous reader stopped here
    d.beginRun();
    // A packet's tail from the new reader is no packet ...
    EXPECT_TRUE(
        feedAll(d, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0D, 0x0A}).empty());
    // ... and the first whole packet is decoded at once, with no second
    // synchronisation (a fresh decoder would spend it on synchronising).
    EXPECT_EQ(feedAll(d, packet(0xC0, 0x00)).size(), 1u);
    BoardStreamDecoder fresh;
    EXPECT_TRUE(feedAll(fresh, packet(0xC0, 0x00)).empty());
}

TEST(BoardStream, APacketWhoseFrameDoesNotHoldIsRefusedAndCounted) {
    struct Case {
        const char* what;
        int offset;
        int value;
    };
    const Case cases[] = {
        {"second byte", 1, 0x03},
        {"carriage return", 12, 0x0C},
        {"line feed", 13, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardStreamDecoder d = synchronisedDecoder();
        Bytes bad = packet(0x40, 0x00);
        bad[static_cast<std::size_t>(c.offset)] = c.value;
        EXPECT_TRUE(feedAll(d, bad).empty());
        EXPECT_EQ(d.packetsRefused(), 1u);
        // The next clean packet is decoded: the decoder stays synchronised.
        EXPECT_EQ(feedAll(d, packet(0x20, 0x00)).size(), 1u);
        EXPECT_EQ(d.packetsRefused(), 1u);
    }
}

TEST(BoardStream, NoiseAfterAGoodStartDecodesNothing) {
    // A board that sends random bytes at full speed after a good start:
    // every '$' in the noise begins a packet, and none of them may reach
    // the head figure.
    BoardStreamDecoder d = synchronisedDecoder();
    ASSERT_EQ(feedAll(d, packet(0x40, 0x00)).size(), 1u);
    std::uint32_t state = 12345;
    Bytes noise;
    for (int i = 0; i < 115200; ++i) {  // ten seconds at 115200 baud
        state = state * 1664525u + 1013904223u;
        noise.push_back(static_cast<int>(state >> 24));
    }
    EXPECT_TRUE(feedAll(d, noise).empty());
    EXPECT_GT(d.packetsRefused(), 300u);
    EXPECT_EQ(feedAll(d, packet(0xC0, 0x00)).size(), 1u);  // and a good packet after it counts
}
