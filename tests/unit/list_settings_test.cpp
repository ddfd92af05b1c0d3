/*
 * Pins how a stored face number becomes a list font and how the column-width text is read and
 * written, including the inputs that fall back to a default.
 */
#include <gtest/gtest.h>

#include "app/core/list_settings.h"

using namespace tarvix;

namespace {

TEST(ListFont, FaceNumberDecides) {
    // Zero and below leave the font as it is. Named faces are tested from 1 up to 7, and 8 and 9
    // fall to the platform's default.
    EXPECT_EQ(listFontChoice(200, 0).kind, ListFontChoice::Kind::Keep);
    EXPECT_EQ(listFontChoice(200, -1).kind, ListFontChoice::Kind::Keep);
    const ListFontChoice gothic = listFontChoice(200, 1);
    EXPECT_EQ(gothic.kind, ListFontChoice::Kind::Face);
    EXPECT_EQ(gothic.face, "ＭＳ ゴシック");
    EXPECT_EQ(gothic.tenthsOfPoint, 200);
    EXPECT_EQ(listFontChoice(120, 7).face, "Helvetica");
    EXPECT_EQ(listFontChoice(200, 8).kind, ListFontChoice::Kind::PlatformDefault);
    EXPECT_EQ(listFontChoice(200, 9).kind, ListFontChoice::Kind::PlatformDefault);
}

TEST(ColumnWidths, ReadAndWrittenAsFiveNumbers) {
    EXPECT_EQ(parseColumnWidths("120,220,100,500,500"), (ColumnWidths{120, 220, 100, 500, 500}));
    // A sixth number is dropped, not treated as an error.
    EXPECT_EQ(parseColumnWidths("1,2,3,4,5,6"), (ColumnWidths{1, 2, 3, 4, 5}));
    // A negative width becomes 0 and its four neighbours stay.
    EXPECT_EQ(parseColumnWidths("10,-20,30,40,50"), (ColumnWidths{10, 0, 30, 40, 50}));
    // Not five numbers: the default widths.
    EXPECT_EQ(parseColumnWidths("1,2,3"), (ColumnWidths{120, 220, 100, 500, 500}));
    EXPECT_EQ(parseColumnWidths(""), (ColumnWidths{120, 220, 100, 500, 500}));
    EXPECT_EQ(columnWidthsText({75, 180, 60, 320, 410}), "75,180,60,320,410");
}

}  // namespace
