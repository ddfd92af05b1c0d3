#include "util/text_lines.h"

#include <cstring>

namespace tarvix {

std::string_view takeLine(std::string_view& text) {
    if (text.empty()) return {};
    // Two memchr scans: find_first_of looks each byte up in the set of line
    // ends, several times slower over the hundred megabytes of a large list.
    const char* const begin = text.data();
    const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', text.size()));
    const std::size_t beforeLf = lf != nullptr ? std::size_t(lf - begin) : text.size();
    const auto* cr = static_cast<const char*>(std::memchr(begin, '\r', beforeLf));
    const std::size_t end = cr != nullptr   ? std::size_t(cr - begin)
                            : lf != nullptr ? beforeLf
                                            : std::string_view::npos;
    const std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos) {
        text = {};
        return line;
    }
    const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (crLf ? 2 : 1));
    return line;
}

}  // namespace tarvix
