#pragma once
#include <array>
#include <string>
#include <string_view>

namespace tarvix {

// The font the three list views get from key 12 ("size,face").
struct ListFontChoice {
    enum class Kind {
        Keep,             // face number 0 or less, or no pair: the window's font stays
        PlatformDefault,  // a face number above 7 names no face
        Face,             // faces 1 to 7
    };
    Kind kind = Kind::Keep;
    std::string face;       // for Face
    int tenthsOfPoint = 0;  // for Face; 0 or less: the face at its default size
};

// `size` and `faceNumber` as key 12 gives them (listFont).
ListFontChoice listFontChoice(int size, int faceNumber);

inline constexpr int kAllListColumns = 5;
using ColumnWidths = std::array<int, kAllListColumns>;

// Key 13 "%d,%d,%d,%d,%d". A text that does not hold five numbers gives the
// default widths; a negative width reads as 0.
ColumnWidths parseColumnWidths(std::string_view text);
std::string columnWidthsText(const ColumnWidths& widths);

}  // namespace tarvix
