// The phone's datagrams, hostile: any bytes of any length up to what the
// receiver reads. Beyond "no crash, no undefined behaviour" it checks that a
// quaternion comes only from a datagram of at least 60 bytes with the
// marker in its first 50, that every component is finite and in [-2, 2),
// and that the setup message built from the input's lines as addresses
// stays within its 299 bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "sensors/gyrosc_datagram.h"

namespace {

using namespace tarvix;

bool markerInFirst50(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < 50 && i + 4 <= size; ++i) {
        if (std::memcmp(data + i, "quat", 4) == 0) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t received = std::min(size, kGyrOscMaxDatagram);
    const auto q = decodeGyrOscDatagram({data, received});
    if (q) {
        check(received >= 60);
        check(markerInFirst50(data, received));
        for (float v : {q->w, q->x, q->y, q->z}) {
            check(std::isfinite(v));
            check(v >= -2.0f && v < 2.0f);
        }
    }

    std::vector<std::string> addresses(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            addresses.emplace_back();
        } else {
            addresses.back() += static_cast<char>(data[i]);
        }
    }
    const std::string text = gyrOscSetupText(addresses);
    check(text.size() <= kGyrOscSetupMaxBytes);
    check(text.starts_with("Set GyrOSC as follows.\n\n"));
    check(text.ends_with("\nPort number : 1108"));
    return 0;
}
