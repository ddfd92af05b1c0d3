#pragma once
#include <string>
#include <string_view>

namespace tarvix {

// Numbers as text with a point for the decimals whatever the user's locale
// (the Qt program runs under the user's LC_NUMERIC, where printf may write a
// comma): for the trace cache and the exported CSV.
std::string fixedText(double value, int decimals);  // never "-0.00"
// The shortest text that reads back as exactly `value`.
std::string exactText(double value);
// A whole decimal number in `text`, nothing before or after it.
bool parseDecimal(std::string_view text, double& out);

}  // namespace tarvix
