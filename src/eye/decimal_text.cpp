#include "eye/decimal_text.h"

#include <charconv>
#include <string_view>

namespace tarvix {

std::string fixedText(double value, int decimals) {
    char buffer[400];  // the largest double has 309 digits before the point
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return "nan";
    // A value that rounds to nothing is 0, not "-0.000": a spreadsheet or a
    // reader would take the sign for a direction.
    if (buffer[0] == '-' &&
        std::string_view(buffer + 1, end).find_first_not_of("0.") == std::string_view::npos) {
        return std::string(buffer + 1, end);
    }
    return std::string(buffer, end);
}

std::string exactText(double value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "nan";
    return std::string(buffer, end);
}

bool parseDecimal(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace tarvix
