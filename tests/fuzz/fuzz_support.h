#pragma once
// Shared by the file-reader fuzz targets: how a broken promise stops the run,
// and a second, independent account of the line rules to check the readers
// against.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>
#include "fuzz_check.h"

namespace fuzz {

// The lines of `text`, byte by byte: LF, CR LF and a lone CR each end one
// line; the text after the last line end is a line when it is not empty.
inline std::vector<std::string> referenceLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            current += c;
            continue;
        }
        lines.push_back(current);
        current.clear();
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    if (!current.empty()) lines.push_back(current);
    return lines;
}

// Whole UTF-8 characters only (shortest forms, no surrogates, at most U+10FFFF).
inline bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        unsigned min = 0;
        unsigned code = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            length = 2, min = 0x80, code = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3, min = 0x800, code = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4, min = 0x10000, code = b & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            code = (code << 6) | (c & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// A valid UTF-8 text made of the code points in `raw` (taken modulo the
// Unicode range, surrogates moved out of the way).
inline std::string utf8Of(const std::vector<unsigned>& raw) {
    std::string out;
    for (unsigned v : raw) {
        unsigned c = v % 0x110000;
        if (c >= 0xD800 && c <= 0xDFFF) c -= 0x800;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The promise of every cut the program makes to a byte limit: a prefix of
// the text, within the limit, no more than a character's worth short of it,
// and whole characters when the text was valid UTF-8.
inline bool isSoundCut(std::string_view original, std::string_view cut, std::size_t limit) {
    if (original.size() <= limit) return cut == original;
    return cut.size() <= limit && cut.size() + 3 >= limit && original.starts_with(cut) &&
           (!isValidUtf8(original) || isValidUtf8(cut));
}

}  // namespace fuzz
