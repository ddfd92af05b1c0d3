#pragma once
#include <string>
#include <string_view>

namespace tarvix {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool isValidUtf8(std::string_view text);

// The text of a catalogue field as UTF-8 for the screen. Catalogues and tags
// written on the clinics' earlier Windows systems hold Shift-JIS (code page
// 932) bytes: a field that is not UTF-8 is decoded as CP932. A field that is
// neither comes back unchanged (shown with replacement characters). Only
// the display changes; the stored bytes stay as they are.
std::string displayText(std::string_view bytes);

}  // namespace tarvix
