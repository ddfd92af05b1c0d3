/*
 * Checks the JSON text written for a recording's figures, both single strings and whole objects.
 * The string test compares jsonString's output with the expected text directly. The others fill a
 * RecordingFigures by hand, pass it through summaryJson and read the result back with Qt's parser,
 * so they depend on keys and values but not on layout or key order. Each test builds its own
 * figures, so they share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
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
    f.whole.fromFrame = 0;
    // One past the last frame: 0 to 901 must be written as first_frame 0 and last_frame 900.
    f.whole.toFrame = 901;
    f.whole.seconds = 901 / 29.97;
    f.whole.kind = NystagmusKind::Jerk;
    f.whole.beats = 27;
    f.whole.beatsPerSecond = 27 / (901 / 29.97);
    f.whole.slowPhasesMeasured = 25;
    f.whole.slowPhaseHorizontal = -40.123456789;
    // As a double this is 0.30000000000000004, so writing fewer than 17 significant digits would
    // give back 0.3 and fail the exact comparison below.
    f.whole.slowPhaseVertical = 0.1 + 0.2;
    f.whole.direction = BeatDirection::Right;
    f.whole.slowPhaseSpeedRatio = 0.25;
    f.whole.shape = SlowPhaseShape::Decreasing;
    f.whole.slowPhaseSpeedFirst = 41.5;
    f.whole.slowPhaseSpeedLast = 38.25;
    f.whole.lostShare = 7.0 / 901;
    NystagmusSummary range;
    range.fromFrame = 100;
    range.toFrame = 160;
    range.seconds = 2;
    range.direction = BeatDirection::None;
    range.slowPhaseHorizontal = 12;  // not measured: must not be shown as a velocity
    range.kind = NystagmusKind::Pendular;
    range.pendularFrequency = 3.2;
    range.pendularAmplitude = 5.875;
    f.range = range;
    const std::string text = summaryJson(f);

    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error).object();
    // Stops here on a parse error, because the object would then be empty and each later check
    // would fail without saying why.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << text;
    EXPECT_EQ(o["file"].toString().toStdString(), f.file);
    EXPECT_EQ(o["frames"].toInt(), 901);
    EXPECT_EQ(o["fps"].toDouble(), 29.97);
    const QJsonObject whole = o["whole"].toObject();
    EXPECT_EQ(whole["first_frame"].toInt(), 0);
    EXPECT_EQ(whole["last_frame"].toInt(), 900);
    EXPECT_EQ(whole["seconds"].toDouble(), f.whole.seconds);
    EXPECT_EQ(whole["beats"].toInt(), 27);
    EXPECT_EQ(whole["beats_per_second"].toDouble(), f.whole.beatsPerSecond);
    EXPECT_EQ(whole["beating"].toString(), "right");
    EXPECT_EQ(whole["slow_phases_measured"].toInt(), 25);
    EXPECT_EQ(whole["slow_phase_horizontal_px_s"].toDouble(), -40.123456789);
    EXPECT_EQ(whole["slow_phase_vertical_px_s"].toDouble(), 0.1 + 0.2);
    EXPECT_EQ(whole["lost_share"].toDouble(), 7.0 / 901);
    EXPECT_EQ(whole["kind"].toString(), "jerk");
    EXPECT_EQ(whole["slow_phase_shape"].toString(), "decreasing velocity");
    EXPECT_EQ(whole["slow_phase_speed_ratio"].toDouble(), 0.25);
    EXPECT_EQ(whole["slow_phase_speed_first_px_s"].toDouble(), 41.5);
    EXPECT_EQ(whole["slow_phase_speed_last_px_s"].toDouble(), 38.25);
    // isNull is false for a missing key, so the key must be there with null as its value. The kind
    // decides which figures are null: a jerk has no pendular ones, and the pendular range below
    // has no slow phase shape.
    EXPECT_TRUE(whole["pendular_frequency_hz"].isNull());
    EXPECT_TRUE(whole["pendular_amplitude_px"].isNull());
    const QJsonObject r = o["range"].toObject();
    EXPECT_EQ(r["first_frame"].toInt(), 100);
    EXPECT_EQ(r["last_frame"].toInt(), 159);
    EXPECT_EQ(r["beating"].toString(), "none");
    EXPECT_TRUE(r["slow_phase_horizontal_px_s"].isNull());
    EXPECT_TRUE(r["slow_phase_vertical_px_s"].isNull());
    EXPECT_EQ(r["kind"].toString(), "pendular");
    EXPECT_EQ(r["pendular_frequency_hz"].toDouble(), 3.2);
    EXPECT_EQ(r["pendular_amplitude_px"].toDouble(), 5.875);
    EXPECT_TRUE(r["slow_phase_shape"].isNull());
    EXPECT_TRUE(r["slow_phase_speed_first_px_s"].isNull());

    // An absent range drops its key altogether, while a figure without a value keeps its key as
    // null. NaN must take the second way, since JSON has no number for it.
    f.range.reset();
    f.fps = std::numeric_limits<double>::quiet_NaN();
    const QJsonObject bare =
        QJsonDocument::fromJson(QByteArray::fromStdString(summaryJson(f)), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_FALSE(bare.contains("range"));
    EXPECT_TRUE(bare["fps"].isNull());
}

// The head positions of a recording with a head track: an array a JSON
// reader takes, null where a figure is missing, the names and the pattern
// as they stand; a recording without a track says so and has none.
TEST(SummaryJson, PositionsFromTheHeadTrack) {
    RecordingFigures f;
    f.file = "0000004220210301090503.wmv";
    const auto parsed = [](const RecordingFigures& figures) {
        QJsonParseError error{};
        const QJsonObject o =
            QJsonDocument::fromJson(QByteArray::fromStdString(summaryJson(figures)), &error)
                .object();
        // EXPECT rather than ASSERT, which can't be used in a function that returns a value.
        EXPECT_EQ(error.error, QJsonParseError::NoError) << summaryJson(figures);
        return o;
    };
    const QJsonObject none = parsed(f);
    EXPECT_FALSE(none["head_track"].toBool());
    EXPECT_TRUE(none["positions"].toArray().isEmpty());

    f.headTrack = true;
    // Latency and fatigue are left unset here, to come back as null.
    PositionEntry sitting;
    sitting.position = "sitting";
    sitting.endFrame = 150;
    sitting.unit = "deg/s";
    PositionEntry dh;
    dh.position = "right Dix-Hallpike";
    dh.firstFrame = 150;
    dh.endFrame = 1350;
    dh.latencySeconds = 3.0;
    dh.nystagmusSeconds = 20.0;
    dh.peakVertical = -12.5;
    dh.unit = "deg/s";
    dh.beatsPerSecond = 2;
    dh.beating = {"up-beating", "torsional towards the right ear"};
    // The quotes inside the text make it pass through the escaping as well.
    dh.pattern = "up-beating torsional towards the right ear after 3 s: the \"pattern\"";
    f.positions = {sitting, dh};
    const QJsonArray positions = parsed(f)["positions"].toArray();
    // The entries are then read by index, so they must keep the order of f.positions.
    ASSERT_EQ(positions.size(), 2);
    const QJsonObject first = positions[0].toObject();
    EXPECT_EQ(first["position"].toString(), "sitting");
    EXPECT_TRUE(first["latency_s"].isNull());
    EXPECT_TRUE(first["fatigue"].isNull());
    EXPECT_TRUE(first["beating"].toArray().isEmpty());
    const QJsonObject second = positions[1].toObject();
    EXPECT_EQ(second["first_frame"].toInt(), 150);
    // Written as it stands, one past the last frame, unlike last_frame in a range: sitting ends at
    // 150, where this position begins.
    EXPECT_EQ(second["end_frame"].toInt(), 1350);
    EXPECT_EQ(second["latency_s"].toDouble(), 3.0);
    EXPECT_EQ(second["peak_slow_phase_vertical"].toDouble(), -12.5);
    EXPECT_EQ(second["beating"].toArray()[1].toString(), "torsional towards the right ear");
    EXPECT_EQ(second["pattern"].toString().toStdString(), dh.pattern);
}
