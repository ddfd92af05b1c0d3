#include "util/legacy_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "catalogue/catalogue.h"
#include "test_folder.h"

namespace tarvix {
namespace {

// "眼振あり" (nystagmus present) in Shift-JIS, as the Windows system wrote it.
const std::string kSjisMemo = "\x8a\xe1\x90\x55\x82\xa0\x82\xe8";

TEST(DisplayText, ShowsShiftJisDecodedAndLeavesEverythingElse) {
    struct Case {
        std::string bytes;
        std::string shown;
    };
    const Case cases[] = {
        {"", ""},
        {"plain ascii", "plain ascii"},
        {"眼振あり", "眼振あり"},  // UTF-8 already: unchanged, never decoded twice
        {kSjisMemo, "眼振あり"},
        {"ID " + kSjisMemo + " 2", "ID 眼振あり 2"},
        // Neither UTF-8 nor whole Shift-JIS: the bytes as they are.
        {"caf\xe9", "caf\xe9"},
        {"\x8a", "\x8a"},
    };
    for (const Case& c : cases) EXPECT_EQ(displayText(c.bytes), c.shown) << c.bytes;
}

TEST(DisplayText, ValidUtf8IsToldApartFromLookAlikes) {
    EXPECT_TRUE(isValidUtf8("\xf0\x9f\x98\x80"));   // an emoji
    EXPECT_FALSE(isValidUtf8("\xc0\xaf"));          // overlong '/'
    EXPECT_FALSE(isValidUtf8("\xed\xa0\x80"));      // a surrogate
    EXPECT_FALSE(isValidUtf8("\xf4\x90\x80\x80"));  // above U+10FFFF
    EXPECT_FALSE(isValidUtf8("\xe7\x9c"));          // cut short
}

TEST(DisplayText, AShiftJisCatalogueComesBackByteIdentical) {
    testing::TestFolder folder("tarvix_sjis_", false);
    const std::string file = (folder.path() / "Tarvix2list.txt").string();
    const std::string text = "00000001<tvx>2020-12-05 10:10<tvx> 07s<tvx>" + kSjisMemo +
                             "<tvx>/r/gazou/0000000120201205101010.wmv\r\n";
    std::ofstream(file, std::ios::binary) << text;
    Catalogue catalogue(file);
    ASSERT_EQ(catalogue.loadCatalogue(), 1);
    EXPECT_EQ(displayText(catalogue.allList().at(0).memo), "眼振あり");
    ASSERT_TRUE(catalogue.saveCatalogue());
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text);
}

}  // namespace
}  // namespace tarvix
