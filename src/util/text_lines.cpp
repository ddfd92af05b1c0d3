#include "util/text_lines.h"

#include <algorithm>
#include <cstring>

namespace tarvix {
namespace {

// The first stretch searched for a line end: a little more than a catalogue
// line. Each further stretch is twice the one before.
constexpr std::size_t kFirstStretch = 128;

}  // namespace

std::string_view takeLine(std::string_view& text) {
    if (text.empty()) return {};
    // memchr for LF, then for CR before it: find_first_of looks each byte up
    // in the set of line ends, several times slower over the hundred
    // megabytes of a large list. Each search covers only a stretch that
    // doubles until a line end is found: a search for LF over the whole rest
    // of the text made a file of lone CRs scan to its end at every line,
    // minutes for a million rows. This way a line costs at most about four
    // times its length, whatever its end.
    const char* const begin = text.data();
    std::size_t end = std::string_view::npos;
    for (std::size_t from = 0, stretch = kFirstStretch; from < text.size(); stretch *= 2) {
        const std::size_t size = std::min(stretch, text.size() - from);
        const char* const at = begin + from;
        const auto* lf = static_cast<const char*>(std::memchr(at, '\n', size));
        const std::size_t beforeLf = lf != nullptr ? std::size_t(lf - at) : size;
        if (const auto* cr = static_cast<const char*>(std::memchr(at, '\r', beforeLf))) {
            end = from + std::size_t(cr - at);
            break;
        }
        if (lf != nullptr) {
            end = from + beforeLf;
            break;
        }
        from += size;
    }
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
