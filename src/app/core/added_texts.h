#pragma once
#include <span>

namespace tarvix {

// Every text marked TARVIX_ADDED_TEXT (util/added_text.h): what this program
// says beyond the reference system's own texts, which the window shows in
// the examiner's language. Longest first, so that a text found inside a
// message is never a piece of a longer one.
std::span<const char* const> addedTexts();

}  // namespace tarvix
