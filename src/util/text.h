#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tarvix {

// Cuts `text` to at most `maxBytes` bytes without splitting a UTF-8 character:
// continuation bytes at the cut are dropped together with their lead byte.
// Bytes that are not valid UTF-8 are kept as they are (only the cut moves).
std::string cutUtf8(std::string_view text, std::size_t maxBytes);

// True when `text` contains `needle` (plain byte comparison).
inline bool contains(std::string_view text, std::string_view needle) {
    return text.find(needle) != std::string_view::npos;
}

}  // namespace tarvix
