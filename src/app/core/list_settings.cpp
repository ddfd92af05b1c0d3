/*
 * Translates the list views' font and column width settings between their stored form and the
 * values the window uses. Unusable settings give a fallback, not an error.
 */
#include "app/core/list_settings.h"

#include <algorithm>
#include <cstdio>

namespace tarvix {
namespace {
constexpr const char* kFaceNames[] = {
    "ＭＳ ゴシック", "ＭＳ 明朝", "Arial", "Courier", "Courier New", "Times New Roman", "Helvetica",
};
constexpr ColumnWidths kDefaultWidths = {120, 220, 100, 500, 500};
}  // namespace

ListFontChoice listFontChoice(int size, int faceNumber) {
    if (faceNumber <= 0) return {ListFontChoice::Kind::Keep, {}, 0};
    if (faceNumber > static_cast<int>(std::size(kFaceNames))) {
        return {ListFontChoice::Kind::PlatformDefault, {}, 0};
    }
    return {ListFontChoice::Kind::Face, kFaceNames[faceNumber - 1], size};
}

ColumnWidths parseColumnWidths(std::string_view text) {
    // sscanf needs a terminating zero, which a string_view does not promise.
    const std::string copy(text);
    ColumnWidths w{};
    const int n = std::sscanf(copy.c_str(), "%d,%d,%d,%d,%d", &w[0], &w[1], &w[2], &w[3], &w[4]);
    // One missing number discards the others too, so "90,80" gives all five defaults and not a
    // mixture.
    if (n < kAllListColumns) return kDefaultWidths;
    for (int& x : w) x = std::max(x, 0);
    return w;
}

std::string columnWidthsText(const ColumnWidths& w) {
    // Five ints of up to 11 characters and four commas fit in 80.
    char text[80];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d", w[0], w[1], w[2], w[3], w[4]);
    return text;
}

}  // namespace tarvix
