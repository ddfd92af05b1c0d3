#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include "util/added_text.h"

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
// This program's own refusals of a memo (a longer one, or the catalogue's
// field separator in it).
inline constexpr const char* kMemoTooLongText = TARVIX_ADDED_TEXT("The memo is too long: at most ");
inline constexpr const char* kMemoTooLongTail =
    TARVIX_ADDED_TEXT(" bytes (a Japanese character takes 3).");
inline constexpr const char* kMemoOneLineText = TARVIX_ADDED_TEXT("The memo must be one line.");
inline constexpr const char* kMemoControlText =
    TARVIX_ADDED_TEXT("The memo cannot contain control characters.");
inline constexpr const char* kMemoNotUtf8Text =
    TARVIX_ADDED_TEXT("The memo is not readable text (UTF-8).");
inline constexpr const char* kMemoSeparatorText = TARVIX_ADDED_TEXT("The memo cannot contain \"");
bool isRefusedCameraAddress(std::string_view text);

}  // namespace tarvix
