#include <gtest/gtest.h>

#include "util/text.h"

using tarvix::cutUtf8;

TEST(CutUtf8, NeverSplitsACharacter) {
    EXPECT_EQ(cutUtf8("abc", 5), "abc");
    EXPECT_EQ(cutUtf8("abcdef", 3), "abc");
    EXPECT_EQ(cutUtf8("a\xE3\x81\x82", 2), "a");  // cut inside a 3-byte character
    EXPECT_EQ(cutUtf8("a\xE3\x81\x82"
                      "b",
                      4),
              "a\xE3\x81\x82");
    EXPECT_EQ(cutUtf8("\xF0\x9F\x98\x80x", 3), "");             // 4-byte character
    EXPECT_EQ(cutUtf8("ab\x80\x80\x80\x80", 4), "ab\x80\x80");  // not UTF-8: plain cut
    EXPECT_EQ(cutUtf8("a\x80\x80", 2), "a\x80");                // stray continuation bytes
}
