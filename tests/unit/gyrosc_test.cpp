// The phone's datagrams: the fixed-offset reading, real OSC bundles and
// plain messages built by liblo, the setup message, and the receiver on a
// real UDP port (start, stop without a datagram, one receiver per port).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <lo/lo.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "sensors/gyrosc_datagram.h"
#include "sensors/gyrosc_receiver.h"

using namespace tarvix;
using Clock = std::chrono::steady_clock;

namespace {

using Bytes = std::vector<std::uint8_t>;

void putFloat(Bytes& d, std::size_t at, float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<std::uint8_t>(bits >> (24 - 8 * i));
}

// A datagram of `size` bytes with "quat" at `marker` (none if negative) and
// w x y z at 44..59 where they fit.
Bytes datagram(std::size_t size, int marker, float w, float x, float y, float z) {
    Bytes d(std::max<std::size_t>(size, 64), 0);
    const float v[4] = {w, x, y, z};
    for (int k = 0; k < 4; ++k) putFloat(d, 44 + 4 * k, v[k]);
    if (marker >= 0) std::memcpy(d.data() + marker, "quat", 4);  // may cover values
    d.resize(size);
    return d;
}

// An OSC bundle as the phone app sends it, built by liblo.
class QuatBundle {
  public:
    QuatBundle(float w, float x, float y, float z) : bundle_(lo_bundle_new(LO_TT_IMMEDIATE)) {
        lo_message m = lo_message_new();
        for (float v : {w, x, y, z}) lo_message_add_float(m, v);
        lo_bundle_add_message(bundle_, "/gyrosc/quat", m);
    }
    ~QuatBundle() { lo_bundle_free_recursive(bundle_); }
    Bytes bytes() const {
        std::size_t size = 0;
        void* data = lo_bundle_serialise(bundle_, nullptr, &size);
        Bytes out(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        std::free(data);
        return out;
    }
    void sendTo(int port) const {
        lo_address to = lo_address_new("127.0.0.1", std::to_string(port).c_str());
        lo_send_bundle(to, bundle_);
        lo_address_free(to);
    }

  private:
    lo_bundle bundle_;
};

// A plain OSC message with the same address and floats (what oscsend sends).
Bytes plainQuatMessage(float w, float x, float y, float z) {
    lo_message m = lo_message_new();
    for (float v : {w, x, y, z}) lo_message_add_float(m, v);
    std::size_t size = 0;
    void* data = lo_message_serialise(m, "/gyrosc/quat", nullptr, &size);
    Bytes out(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    std::free(data);
    lo_message_free(m);
    return out;
}

void expectQuaternion(const std::optional<Quaternion>& q, float w, float x, float y, float z) {
    ASSERT_TRUE(q);
    EXPECT_EQ(q->w, w);
    EXPECT_EQ(q->x, x);
    EXPECT_EQ(q->y, y);
    EXPECT_EQ(q->z, z);
}

bool eventually(const std::function<bool()>& condition, int ms = 3000) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

}  // namespace

TEST(GyrOscDatagram, ValuesComeFromFixedOffsetsWhenTheMarkerIsInTheFirst50Bytes) {
    expectQuaternion(decodeGyrOscDatagram(datagram(60, 28, 1, 0, 0, 0)), 1, 0, 0, 0);
    expectQuaternion(decodeGyrOscDatagram(datagram(60, 40, 0.5f, 0, 0, 0.25f)), 0.5f, 0, 0, 0.25f);
    // From 41 on one of the marker's letters falls on a value's first byte
    // and makes that value far larger than 2: no quaternion there.
    EXPECT_FALSE(decodeGyrOscDatagram(datagram(60, 49, 0.5f, 0, 0, 0)));
    // The marker at 0 still takes the values from 44..59.
    expectQuaternion(decodeGyrOscDatagram(datagram(60, 0, 0.1f, 0.2f, -0.3f, 0.4f)), 0.1f, 0.2f,
                     -0.3f, 0.4f);
    // Values of 2 or more are wrapped down by 4, as the board's are.
    expectQuaternion(decodeGyrOscDatagram(datagram(255, 28, 2.5f, 3.0f, -2.0f, 1.5f)), -1.5f, -1.0f,
                     -2.0f, 1.5f);
}

TEST(GyrOscDatagram, DatagramsThatCarryNoValidQuaternionAreIgnored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<const char*, Bytes> cases[] = {
        {"marker at 50", datagram(60, 50, 1, 0, 0, 0.25f)},
        {"marker at 60, values intact", datagram(64, 60, 1, 0, 0, 0.25f)},
        {"no marker", datagram(60, -1, 1, 0, 0, 0)},
        {"59 bytes", datagram(59, 28, 1, 0, 0, 0)},
        {"marker only", datagram(4, 0, 1, 0, 0, 0)},
        {"empty", Bytes{}},
        {"NaN", datagram(60, 28, 1, nan, 0, 0)},
        {"infinity", datagram(60, 28, 1, 0, -inf, 0)},
        {"too large", datagram(60, 28, 1, 0, 0, 6.0f)},
        {"too small", datagram(60, 28, -2.5f, 0, 0, 0)},
    };
    for (const auto& [what, bytes] : cases) {
        EXPECT_FALSE(decodeGyrOscDatagram(bytes)) << what;
    }
}

TEST(GyrOscDatagram, ReadsLibloBundlesAndIgnoresPlainMessages) {
    const Bytes bundle = QuatBundle(0.25f, -0.5f, 0.75f, -1.0f).bytes();
    ASSERT_EQ(bundle.size(), 60u);
    expectQuaternion(decodeGyrOscDatagram(bundle), 0.25f, -0.5f, 0.75f, -1.0f);
    EXPECT_FALSE(decodeGyrOscDatagram(plainQuatMessage(0.25f, -0.5f, 0.75f, -1.0f)));
}

TEST(GyrOscSetup, ListsEachAddressThenThePort) {
    EXPECT_EQ(gyrOscSetupText({"192.168.1.20", "10.0.0.5", "192.168.1.127"}),
              "Set GyrOSC as follows.\n\n"
              "IP adress : 192.168.1.20\n"
              "IP adress : 10.0.0.5\n"
              "IP adress : 192.168.1.127\n"
              "\nPort number : 1108");
    EXPECT_EQ(gyrOscSetupText({}), "Set GyrOSC as follows.\n\n\nPort number : 1108");
    // Many addresses: whole lines only, within the message's 299 bytes.
    const std::vector<std::string> many(40, "255.255.255.255");
    const std::string text = gyrOscSetupText(many);
    EXPECT_LE(text.size(), kGyrOscSetupMaxBytes);
    EXPECT_GT(text.size(), kGyrOscSetupMaxBytes - 30);
    EXPECT_TRUE(text.ends_with("255.255.255.255\n\nPort number : 1108"));
}

TEST(GyrOscSetup, TheMachinesAddressesLeaveOutOnlyLoopback) {
    for (const std::string& address : localIpv4Addresses()) {
        in_addr parsed{};
        ASSERT_EQ(inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
        EXPECT_NE(ntohl(parsed.s_addr) >> 24, 127u) << address;
    }
}

class GyrOscReceiverTest : public ::testing::Test {
  protected:
    // Starts `r` and waits until it listens.
    static int listening(GyrOscReceiver& r) {
        r.startReceiver();
        EXPECT_TRUE(eventually([&] { return r.boundPort() != 0; }));
        return r.boundPort();
    }
    HeadOrientation head_;
};

TEST_F(GyrOscReceiverTest, BundlesFromThePhoneMoveTheHead) {
    GyrOscReceiver receiver(head_, nullLog(), 0);
    const int port = listening(receiver);
    QuatBundle(0.5f, 0.5f, -0.5f, 0.5f).sendTo(port);
    EXPECT_TRUE(eventually([&] {
        const Quaternion s = head_.sample();
        return s.w == 0.5f && s.x == 0.5f && s.y == -0.5f && s.z == 0.5f;
    }));
    receiver.startReceiver();  // chosen again: the one receiver goes on
    EXPECT_EQ(receiver.boundPort(), port);
    QuatBundle(1, 0, 0, 0).sendTo(port);
    EXPECT_TRUE(eventually([&] { return head_.sample().w == 1.0f; }));
}

TEST_F(GyrOscReceiverTest, AStopWithNoDatagramEndsAtOnceAndFreesThePort) {
    GyrOscReceiver receiver(head_, nullLog(), 0);
    const int port = listening(receiver);
    receiver.stopReceiver();
    ASSERT_TRUE(receiver.waitReceiverFinished(1000));
    EXPECT_EQ(receiver.lastResult(), GyrOscReceiver::kStopped);
    EXPECT_EQ(receiver.boundPort(), 0);

    GyrOscReceiver next(head_, nullLog(), port);
    EXPECT_EQ(listening(next), port);
}

TEST_F(GyrOscReceiverTest, ASecondReceiverCannotTakeAPortInUse) {
    GyrOscReceiver first(head_, nullLog(), 0);
    const int port = listening(first);
    GyrOscReceiver second(head_, nullLog(), port);
    std::vector<std::string> told;  // written on the receiver's thread, read after its end
    second.setErrorHandler([&told](const std::string& text) { told.push_back(text); });
    second.startReceiver();
    ASSERT_TRUE(second.waitReceiverFinished(1000));
    EXPECT_EQ(second.lastResult(), GyrOscReceiver::kNotBound);
    // The examiner is told which port, not left with a figure that never moves.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("UDP port " + std::to_string(port) + " cannot be opened"),
              std::string::npos);
    // The first still receives everything.
    QuatBundle(-1, 0, 0, 0).sendTo(port);
    EXPECT_TRUE(eventually([&] { return head_.sample().w == -1.0f; }));
}

TEST_F(GyrOscReceiverTest, ListensOnPort1108ByDefault) {
    GyrOscReceiver receiver(head_);
    receiver.startReceiver();
    ASSERT_TRUE(eventually([&] { return receiver.boundPort() != 0 || !receiver.active(); }));
    if (receiver.lastResult() == GyrOscReceiver::kNotBound) {
        GTEST_SKIP() << "port 1108 is held by another program on this machine";
    }
    EXPECT_EQ(receiver.boundPort(), kGyrOscPort);
    QuatBundle(0.125f, 0, 0, 0).sendTo(kGyrOscPort);
    EXPECT_TRUE(eventually([&] { return head_.sample().w == 0.125f; }));
}
