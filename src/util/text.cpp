#include "util/text.h"

namespace tarvix {

std::string cutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    std::size_t cut = maxBytes;
    // Step back over at most three continuation bytes to the lead byte of the
    // character that straddles the cut, and cut before it.
    std::size_t back = 0;
    while (cut > 0 && back < 3 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
        ++back;
    }
    if (back > 0 && static_cast<unsigned char>(text[cut]) < 0xC0) {
        cut = maxBytes;  // no lead byte there: not UTF-8, so a byte cut splits nothing
    }
    return std::string(text.substr(0, cut));
}

}  // namespace tarvix
