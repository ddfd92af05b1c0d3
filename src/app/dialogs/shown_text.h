#pragma once
#include <QString>
#include <string>

namespace tarvix {

// A message of the core as the examiner reads it: each text this program
// adds (addedTexts) found in it in the examiner's language; the reference
// system's own texts, paths and numbers in it as they are.
QString shownText(const std::string& text);

}  // namespace tarvix
