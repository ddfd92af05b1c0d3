#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sensors/head_orientation.h"

namespace tarvix {

// The phone app's datagrams: an OSC bundle holding one "/gyrosc/quat"
// message of four floats. The floats are read at fixed offsets 44, 48, 52
// and 56 (big-endian float32, w x y z), where such a bundle puts them; the
// datagram counts only when the marker "quat" starts somewhere in its
// first 50 bytes.
inline constexpr std::size_t kGyrOscValuesEnd = 60;
inline constexpr std::size_t kGyrOscMaxDatagram = 255;  // longer ones are cut
inline constexpr int kGyrOscPort = 1108;

// The quaternion of one datagram, or none: no marker in bytes 0..49, fewer
// than 60 bytes (its values would not be its own), a value that is not
// finite, or one outside [-2, 2) after values of 2 or more were wrapped down
// by 4 (the board's rule; the app's values lie in [-1, 1]).
std::optional<Quaternion> decodeGyrOscDatagram(std::span<const std::uint8_t> datagram);

// The message that tells the examiner what to enter in the app: one line
// per address, then the port. Lines that would take the text past 299 bytes
// are left out.
std::string gyrOscSetupText(const std::vector<std::string>& addresses);
inline constexpr std::size_t kGyrOscSetupMaxBytes = 299;

// The machine's IPv4 addresses in interface order, without loopback
// (127.0.0.0/8). Other addresses holding "127" (192.168.1.127) are real
// addresses of the machine and are listed.
std::vector<std::string> localIpv4Addresses();

}  // namespace tarvix
