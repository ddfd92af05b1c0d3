/*
 * Decides whether text the examiner typed can be stored, and gives the message to show when it
 * cannot. memoRefusal tests length, separator, control characters and encoding in that order and
 * returns the first reason found.
 */
#include "catalogue/memo_rules.h"

#include "catalogue/catalogue_row.h"

namespace tarvix {
namespace {

// Well-formed UTF-8 without overlong forms or surrogates.
bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned minimum = 0;
        unsigned value = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, minimum = 0x80, value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, minimum = 0x800, value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, minimum = 0x10000, value = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            value = (value << 6) | (next & 0x3F);
        }
        // Refuses values written longer than needed: C0 80 decodes to 0, below the minimum 0x80 of
        // two bytes. E7 9C BC decodes to 0x773C and passes.
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

std::string memoRefusal(std::string_view memo, std::size_t maxBytes) {
    if (memo.size() > maxBytes) {
        if (maxBytes == kReferenceMemoMaxBytes) return kReferenceMemoTooLongText;
        return kMemoTooLongText + std::to_string(maxBytes) + kMemoTooLongTail;
    }
    if (memo.find(kFieldSeparator) != std::string_view::npos) {
        return kMemoSeparatorText + std::string(kFieldSeparator) + "\".";
    }
    for (const char c : memo) {
        // Where char is signed, bytes from 0x80 up are negative and would count as control
        // characters, refusing all Japanese text.
        const unsigned char u = static_cast<unsigned char>(c);
        // Tested before the control range, which includes both characters, so that a line break
        // gets its own message.
        if (c == '\n' || c == '\r') return kMemoOneLineText;
        if (u < 0x20 || u == 0x7F) return kMemoControlText;
    }
    if (!isUtf8(memo)) return kMemoNotUtf8Text;
    return "";
}

bool isRefusedCameraAddress(std::string_view text) {
    // Judges the length in bytes alone: empty and 20 to 199 bytes pass, whatever the text says.
    return (!text.empty() && text.size() < 20) || text.size() > 199;
}

}  // namespace tarvix
