/*
 * Turns a raw phone datagram into a quaternion, and prepares the text and the address list for
 * setting up the app. Decoding is all or nothing: the length, the marker and the four values must
 * pass before anything is returned. The functions keep no state between calls.
 */
#include "sensors/gyrosc_datagram.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace tarvix {
namespace {

constexpr std::uint8_t kMarker[4] = {'q', 'u', 'a', 't'};
constexpr std::size_t kLastMarkerOffset = 49;
constexpr std::size_t kFirstValueOffset = 44;

float bigEndianFloat(const std::uint8_t* p) {
    const std::uint32_t bits = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                               (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
    return std::bit_cast<float>(bits);
}

}  // namespace

std::optional<Quaternion> decodeGyrOscDatagram(std::span<const std::uint8_t> d) {
    // Checked first because the reads below rely on it: the last marker compare ends at byte 52
    // and the last value at byte 59.
    if (d.size() < kGyrOscValuesEnd) return std::nullopt;
    bool marked = false;
    for (std::size_t i = 0; i <= kLastMarkerOffset && !marked; ++i) {
        marked = std::memcmp(d.data() + i, kMarker, sizeof kMarker) == 0;
    }
    if (!marked) return std::nullopt;
    float v[4];
    for (int k = 0; k < 4; ++k) {
        float value = bigEndianFloat(d.data() + kFirstValueOffset + 4 * k);
        // Wrapped once only: 3.5 becomes -0.5 and passes, while 6.5 becomes 2.5 and the whole
        // datagram is refused.
        if (value >= 2.0f) value -= 4.0f;
        // NaN fails both comparisons; infinities and huge values fail one.
        if (!(value >= -2.0f && value < 2.0f)) return std::nullopt;
        v[k] = value;
    }
    return Quaternion{v[0], v[1], v[2], v[3]};
}

std::string gyrOscSetupText(const std::vector<std::string>& addresses) {
    const std::string tail = "\nPort number : " + std::to_string(kGyrOscPort);
    std::string text = "Set GyrOSC as follows.\n\n";
    for (const std::string& address : addresses) {
        const std::string line = "IP adress : " + address + "\n";
        // The tail's length is counted in, so the port line is kept however many addresses there
        // are. With 24 bytes of heading and 19 of tail, nine lines of 28 bytes (15-character
        // addresses) fit.
        if (text.size() + line.size() + tail.size() > kGyrOscSetupMaxBytes) break;
        text += line;
    }
    return text + tail;
}

std::vector<std::string> localIpv4Addresses() {
    std::vector<std::string> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
        const in_addr address = reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr;
        if ((ntohl(address.s_addr) >> 24) == 127) continue;  // loopback
        char text[INET_ADDRSTRLEN] = {};
        if (!inet_ntop(AF_INET, &address, text, sizeof text)) continue;
        // An address carried by two interfaces is listed once, at its first place.
        if (std::find(found.begin(), found.end(), text) == found.end()) found.emplace_back(text);
    }
    freeifaddrs(list);
    return found;
}

}  // namespace tarvix
