#include <gtest/gtest.h>

#include <string>

#include "app/core/display_texts.h"

using namespace tarvix;

namespace {

std::string cells(long long n) {
    const auto c = numberBoxCells(n);
    return std::string(c.begin(), c.end());
}

TEST(NumberBox, LeadingZerosBlankAtLeastOneDigit) {
    const struct {
        long long n;
        const char* shown;
    } cases[] = {
        {0, "       0"},         {12345, "   12345"},
        {10203, "   10203"},  // zeros after the first digit are drawn
        {100000, "  100000"},    {99999999, "99999999"},
        {100000000, "       0"},  // above eight digits: shown as 0
        {-5, "       5"},         // the sign takes no glyph; never a garbage cell
    };
    for (const auto& c : cases) EXPECT_EQ(cells(c.n), c.shown) << c.n;
}

TEST(TimeDisplayText, RecordingShowsWholeSecondsAndBlinks) {
    const struct {
        int ms;
        const char* text;
        bool dot;
    } cases[] = {
        {0, "00:00", false},        {999, "00:00", false},   {1000, "00:01", true},
        {59900, "00:59", true},     {60000, "01:00", false}, {61000, "01:01", true},
        {6000000, "100:00", false},  // minutes are not wrapped here
        {-20, "00:00", false},
    };
    for (const auto& c : cases) {
        const TimeDisplay t = recordingTimeDisplay(c.ms);
        EXPECT_EQ(t.kind, TimeDisplay::Kind::Recording);
        EXPECT_EQ(t.text, c.text) << c.ms;
        EXPECT_EQ(t.dotOn, c.dot) << c.ms;
    }
}

TEST(TimeDisplayText, ReviewShowsPositionAndTotal) {
    const struct {
        int pos, count, fps;
        const char* text;
    } cases[] = {
        {4500, 7200, 30, "02:30/04:00"},
        {0, 1000, 30, "00:00/00:33"},
        // 101 minutes of frames: the total's minutes wrap at 100, the position's do not.
        {181800, 181800, 30, "101:00/01:00"},
        {-1, 300, 30, "00:00/00:10"},
        // Key 2 not usable: no time can be known.
        {4500, 7200, 0, "--:--/--:--"},
        {4500, 7200, -1, "--:--/--:--"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reviewTimeDisplay(c.pos, c.count, c.fps).text, c.text) << c.pos << "/" << c.fps;
    }
}

TEST(TimeDisplayText, NothingCountsWithoutARecorder) {
    const TimeDisplay t = noRecorderTimeDisplay();
    EXPECT_EQ(t.kind, TimeDisplay::Kind::NoRecorder);
    EXPECT_EQ(t.text, "--:--");
    EXPECT_FALSE(t.dotOn);
}

TEST(RecordDot, KeepsItsPlaceInsideThePaneAndStaysVisibleOtherwise) {
    // y0 = 94: client row 79 is pane row 10, inside the text row: kept.
    EXPECT_EQ(recordDotCentre(800, 94).x, 432);
    EXPECT_EQ(recordDotCentre(800, 94).y, 10);
    // The worked example (y0 = 262) puts row 79 far above the pane: the dot
    // is drawn at the top of the text row instead of being lost.
    EXPECT_EQ(recordDotCentre(800, 262).y, kRecordDotRadius);
    // A picture close to the top: the bottom of the text row.
    EXPECT_EQ(recordDotCentre(800, 85).y, 22 - kRecordDotRadius);
}

TEST(FileTime, LabelOfARecordingNameOrBlanks) {
    EXPECT_EQ(fileTimeText("/exam/gazou/0000004220210301090503.wmv"), "00000042 2021-03-01 09:05");
    EXPECT_EQ(fileTimeText("0000004220210301090503.wmv"), "00000042 2021-03-01 09:05");
    // Rejected names (too short, too long for a name) leave nothing stale behind.
    EXPECT_EQ(fileTimeText("/exam/abc"), std::string(25, ' '));
    EXPECT_EQ(fileTimeText("/exam/" + std::string(60, '1') + ".wmv"), std::string(25, ' '));
    EXPECT_EQ(fileTimeText(""), std::string(25, ' '));
}

TEST(PortNumber, ThreeDigitsBlankOrQuestionMarks) {
    const struct {
        int port;
        PortDisplay::Kind kind;
        const char* digits;
    } cases[] = {
        {5, PortDisplay::Kind::Digits, "005"},   {0, PortDisplay::Kind::Empty, ""},
        {255, PortDisplay::Kind::NotFound, ""},  {254, PortDisplay::Kind::Digits, "254"},
        {256, PortDisplay::Kind::Digits, "256"}, {-1, PortDisplay::Kind::NotFound, ""},
        {1000, PortDisplay::Kind::NotFound, ""},
    };
    for (const auto& c : cases) {
        const PortDisplay p = portDisplay(c.port);
        EXPECT_EQ(p.kind, c.kind) << c.port;
        EXPECT_EQ(p.digits, c.digits) << c.port;
    }
}

}  // namespace
