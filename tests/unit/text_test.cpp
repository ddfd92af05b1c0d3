#include <gtest/gtest.h>

#include "util/text.h"
#include "util/text_lines.h"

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

// The line splitter searches in stretches that grow: lines shorter and
// longer than a stretch, ends on and beside a stretch's edge (a CR LF split
// by it), every kind of end, and a file of lone CRs whose next LF is far
// away (a CR is the end even then).
TEST(TakeLine, EveryLineEndAtEveryLengthGivesTheSameLines) {
    using tarvix::takeLine;
    for (const std::size_t length : {0u, 1u, 126u, 127u, 128u, 129u, 383u, 384u, 385u, 5000u}) {
        for (const std::string end : {"\n", "\r\n", "\r"}) {
            SCOPED_TRACE(std::to_string(length) + " bytes, end " + std::to_string(end.size()) +
                         (end == "\r" ? " CR" : ""));
            const std::string a(length, 'a');
            const std::string b(length + 7, 'b');
            const std::string text = a + end + b + end + "tail" + end + "\r" + "last";
            std::string_view rest = text;
            EXPECT_EQ(takeLine(rest), a);
            EXPECT_EQ(takeLine(rest), b);
            EXPECT_EQ(takeLine(rest), "tail");
            // A lone CR after any line end is an empty line.
            EXPECT_EQ(takeLine(rest), "");
            EXPECT_EQ(takeLine(rest), "last");
            EXPECT_TRUE(rest.empty());
        }
    }
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += "row " + std::to_string(i) + "\r";
    lines += "end\n";
    std::string_view rest = lines;
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(takeLine(rest), "row " + std::to_string(i));
    EXPECT_EQ(takeLine(rest), "end");
    EXPECT_TRUE(rest.empty());
}
