#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tarvix {

// A memo of a reference recording entered in Review fits its list column.
inline constexpr std::size_t kReferenceMemoMaxBytes = 80;
inline constexpr const char* kReferenceMemoTooLongText = "too many characters ! <80";

// Why the examiner's memo cannot be stored ("" when it can): the catalogue
// keeps one line per recording with "<tvx>" between the fields, so a memo
// with a line break or the separator would break it; longer than 299 bytes
// it would be cut. Also refused: NUL and other control characters (they
// would be cut or shown as boxes in the tag and the list) and text that is
// not UTF-8. `maxBytes` is 80 for a reference memo entered in Review.
std::string memoRefusal(std::string_view memo, std::size_t maxBytes);

// The IP camera address as the examiner typed it: 1 to 19 bytes is no
// address (refused with this message); empty clears it.
inline constexpr const char* kInvalidAddressText = "\tInvalid string !";
bool isRefusedCameraAddress(std::string_view text);

}  // namespace tarvix
