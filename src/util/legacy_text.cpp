/*
 * Turns stored bytes into UTF-8 for display by trying the stricter reading first. displayText
 * returns well-formed UTF-8 as it is, otherwise lets iconv decode the bytes as CP932, and falls
 * back to the raw bytes when that fails too. Plain ASCII and empty text pass the first check and
 * never reach iconv.
 */
#include "util/legacy_text.h"

#include <iconv.h>

#include <cerrno>

namespace tarvix {
namespace {

// Whole conversion or nothing: a field that is not entirely CP932 is not
// CP932, and half a decoded memo would mislead.
bool decodeCp932(std::string_view bytes, std::string& out) {
    const iconv_t cd = ::iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out.assign(bytes.size() * 3 + 4, '\0');  // a CP932 character is at most 3 UTF-8 bytes
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    const std::size_t result = ::iconv(cd, &in, &inLeft, &to, &toLeft);
    ::iconv_close(cd);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0) return false;
    // iconv lowers toLeft by what it wrote, so this cuts off the unused zero fill.
    out.resize(out.size() - toLeft);
    return true;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        unsigned min = 0;
        unsigned code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        // The lead byte counts in the remainder: a three-byte form with 2 bytes left gives 2 <= 2
        // and is refused before the loop could read past the end.
        if (text.size() - i <= static_cast<std::size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // E3 81 82 gathers 0x3, 0xC1, then 0x3042 and passes; C0 80 gathers 0, below the two-byte
        // minimum 0x80, and is refused as overlong.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

std::string displayText(std::string_view bytes) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    std::string decoded;
    if (decodeCp932(bytes, decoded)) return decoded;
    return std::string(bytes);
}

}  // namespace tarvix
