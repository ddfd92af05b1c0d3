/*
 * Checks the JSON text made from a recording's figures, first its string escaping and then a whole
 * summary. Escaped strings are compared with literal expected text, while the summary is parsed by
 * Qt and compared field by field with the struct it came from. That one struct is serialised
 * twice, the second time after losing its range and its frame rate, so the order of the steps
 * matters.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <limits>

#include "eye/summary_json.h"

using namespace tarvix;

TEST(SummaryJson, StringsAreEscapedAndStayValidUtf8) {
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"plain/path name.wmv", R"("plain/path name.wmv")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"line\nfeed\ttab\x01", R"("line\u000afeed\u0009tab\u0001")"},
        {"\xE7\x9C\xBC\xE6\x8C\xAF.wmv", "\"\xE7\x9C\xBC\xE6\x8C\xAF.wmv\""},  // kept as it is
        {"latin1 \xE9t\xE9", R"("latin1 \ufffdt\ufffd")"},
        {"cut \xE7\x9C", R"("cut \ufffd\ufffd")"},
        {"overlong \xC0\xAF", R"("overlong \ufffd\ufffd")"},
        {"surrogate \xED\xA0\x80", R"("surrogate \ufffd\ufffd\ufffd")"},
        {"beyond \xF4\x90\x80\x80", R"("beyond \ufffd\ufffd\ufffd\ufffd")"},
        {"", R"("")"},
    };
    for (const auto& c : cases) EXPECT_EQ(jsonString(c.text), c.json) << c.text;
}

// Read back by an independent parser: every figure exactly, null for what
// was not measured.
TEST(SummaryJson, EveryFigureReadsBackExactly) {
    RecordingFigures f;
    f.file = "/archive/12345678 \"left\".wmv";
    f.frames = 901;
    f.fps = 29.97;
    // The sum 0.1 + 0.2 is not the double 0.3, so rounding to fewer than 17 significant digits
    // would fail the exact comparison below.
    f.whole = {0, 901, 901 / 29.97, 27, 27 / (901 / 29.97), 25, -40.123456789, 0.1 + 0.2,
               BeatDirection::Right, 7.0 / 901};
    NystagmusSummary range;
    range.fromFrame = 100;
    range.toFrame = 160;
    range.seconds = 2;
    range.direction = BeatDirection::None;
    range.slowPhaseHorizontal = 12;  // not measured: must not be shown as a velocity
    f.range = range;
    const std::string text = summaryJson(f);

    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error).object();
    // A failed parse gives an empty object, whose missing keys would read as 0 or "", hence the
    // stop here.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << text;
    EXPECT_EQ(o["file"].toString().toStdString(), f.file);
    EXPECT_EQ(o["frames"].toInt(), 901);
    EXPECT_EQ(o["fps"].toDouble(), 29.97);
    const QJsonObject whole = o["whole"].toObject();
    EXPECT_EQ(whole["first_frame"].toInt(), 0);
    // The end frame is exclusive: 901 is written as 900, and the range's 160 as 159.
    EXPECT_EQ(whole["last_frame"].toInt(), 900);
    EXPECT_EQ(whole["seconds"].toDouble(), f.whole.seconds);
    EXPECT_EQ(whole["beats"].toInt(), 27);
    EXPECT_EQ(whole["beats_per_second"].toDouble(), f.whole.beatsPerSecond);
    EXPECT_EQ(whole["beating"].toString(), "right");
    EXPECT_EQ(whole["slow_phases_measured"].toInt(), 25);
    EXPECT_EQ(whole["slow_phase_horizontal_px_s"].toDouble(), -40.123456789);
    EXPECT_EQ(whole["slow_phase_vertical_px_s"].toDouble(), 0.1 + 0.2);
    EXPECT_EQ(whole["lost_share"].toDouble(), 7.0 / 901);
    const QJsonObject r = o["range"].toObject();
    EXPECT_EQ(r["first_frame"].toInt(), 100);
    EXPECT_EQ(r["last_frame"].toInt(), 159);
    EXPECT_EQ(r["beating"].toString(), "none");
    // A missing key is undefined in Qt, not null, so this also proves that the key was written.
    EXPECT_TRUE(r["slow_phase_horizontal_px_s"].isNull());
    EXPECT_TRUE(r["slow_phase_vertical_px_s"].isNull());

    f.range.reset();
    // JSON has no NaN literal; written as a bare number it would break the parse.
    f.fps = std::numeric_limits<double>::quiet_NaN();
    const QJsonObject bare =
        QJsonDocument::fromJson(QByteArray::fromStdString(summaryJson(f)), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_FALSE(bare.contains("range"));
    EXPECT_TRUE(bare["fps"].isNull());
}
