/*
 * Builds the JSON text by appending to strings. summaryJson writes the recording's own fields,
 * then passes the whole recording and the optional range to stretchJson, which nests the roll
 * figures through torsionJson. Text values go through jsonString and floating-point ones through
 * jsonNumber, so escaping and non-finite numbers are each handled in one place. The object helpers
 * return no trailing comma or newline; their caller adds the separator. No state is kept between
 * calls.
 */
#include "eye/summary_json.h"

#include <cmath>
#include <cstdio>

#include "eye/decimal_text.h"

namespace tarvix {
namespace {

// JSON has no notation for NaN or infinity, and one such token would make the whole document
// unreadable to a parser, so they become null.
std::string jsonNumber(double value) {
    return std::isfinite(value) ? exactText(value) : "null";
}

// The length of the UTF-8 sequence at the start of `s`, 0 when it is not a
// valid one (overlong forms, surrogates and code points past U+10FFFF too).
std::size_t utf8Length(std::string_view s) {
    // Plain char may be signed, and a byte such as 0xC3 would then be negative and fail the range
    // tests below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // Reads the first byte unchecked, so `s` must not be empty; jsonString calls this only while
    // text remains.
    const unsigned char c = byte(0);
    std::size_t length = 0;
    unsigned min = 0;
    unsigned code = 0;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        // `min` is the smallest code point that needs this many bytes; a smaller result means an
        // overlong form.
        min = 0x80;
        code = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        min = 0x800;
        code = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        min = 0x10000;
        code = c & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused here, before the loop would read past
    // it.
    if (s.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 starts with code 0x03, then (0x03 << 6) |
        // 0x29 gives 0xE9.
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // E0 80 80 decodes to 0, below its min of 0x800, and ED A0 80 to 0xD800, a surrogate; both
    // have well-formed bytes and are caught only here.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// The figures of one stretch. Frames are given first to last, both
// included, as the range is asked for.
std::string torsionJson(const TorsionSummary& t, const std::string& indent) {
    // `indent` belongs to the line that holds the opening brace. The brace follows a key, so only
    // the members and the closing brace are indented.
    const std::string in = indent + "  ";
    // The count decides, not the velocity, because 0 can also be a real reading.
    const bool measured = t.slowPhasesMeasured > 0;
    std::string out = "{\n";
    out += in + "\"measured_share\": " + jsonNumber(t.measuredShare) + ",\n";
    out += in + "\"beats\": " + std::to_string(t.beats) + ",\n";
    out += in + "\"beats_per_second\": " + jsonNumber(t.beatsPerSecond) + ",\n";
    out += in + "\"beating\": " + jsonString(torsionDirectionName(t.direction)) + ",\n";
    out += in + "\"slow_phases_measured\": " + std::to_string(t.slowPhasesMeasured) + ",\n";
    out += in + "\"slow_phase_deg_s\": " + (measured ? jsonNumber(t.slowPhaseVelocity) : "null") +
           ",\n";
    // None is tested first because torsionGapText gives an empty string for it, which would read
    // as a reason without words.
    out += in + "\"not_measured_because\": " +
           (t.gap == TorsionGap::None ? "null" : jsonString(torsionGapText(t.gap))) + "\n";
    return out + indent + "}";
}

// `deg` holds the same stretch in degrees. Whether a figure is shown is decided from `s` alone, so
// a degree figure is never present where its pixel twin is null for want of a measurement.
std::string stretchJson(const NystagmusSummary& s, const std::optional<NystagmusSummary>& deg,
                        const TorsionSummary& torsion, const char* indent) {
    const std::string in = std::string(indent) + "  ";
    const bool measured = s.slowPhasesMeasured > 0;
    std::string out = "{\n";
    out += in + "\"first_frame\": " + std::to_string(s.fromFrame) + ",\n";
    // toFrame is one past the end: frames [0, 300) are written as first_frame 0 and last_frame
    // 299.
    out += in + "\"last_frame\": " + std::to_string(s.toFrame - 1) + ",\n";
    out += in + "\"seconds\": " + jsonNumber(s.seconds) + ",\n";
    out += in + "\"beats\": " + std::to_string(s.beats) + ",\n";
    out += in + "\"beats_per_second\": " + jsonNumber(s.beatsPerSecond) + ",\n";
    out += in + "\"beating\": " + jsonString(beatDirectionName(s.direction)) + ",\n";
    out += in + "\"slow_phases_measured\": " + std::to_string(s.slowPhasesMeasured) + ",\n";
    out += in + "\"slow_phase_horizontal_px_s\": " +
           (measured ? jsonNumber(s.slowPhaseHorizontal) : "null") + ",\n";
    out += in + "\"slow_phase_vertical_px_s\": " +
           (measured ? jsonNumber(s.slowPhaseVertical) : "null") + ",\n";
    out += in + "\"kind\": " + jsonString(nystagmusKindName(s.kind)) + ",\n";
    // The speed ratio goes with the shape, so an unknown shape makes both null.
    const bool shaped = s.shape != SlowPhaseShape::Unknown;
    out += in +
           "\"slow_phase_shape\": " + (shaped ? jsonString(slowPhaseShapeName(s.shape)) : "null") +
           ",\n";
    out += in +
           "\"slow_phase_speed_ratio\": " + (shaped ? jsonNumber(s.slowPhaseSpeedRatio) : "null") +
           ",\n";
    // The trend needs three slow phases at least.
    const bool trend = s.slowPhasesMeasured >= 3;
    out += in + "\"slow_phase_speed_first_px_s\": " +
           (trend ? jsonNumber(s.slowPhaseSpeedFirst) : "null") + ",\n";
    out += in + "\"slow_phase_speed_last_px_s\": " +
           (trend ? jsonNumber(s.slowPhaseSpeedLast) : "null") + ",\n";
    const bool pendular = s.kind == NystagmusKind::Pendular;
    out += in +
           "\"pendular_frequency_hz\": " + (pendular ? jsonNumber(s.pendularFrequency) : "null") +
           ",\n";
    out += in +
           "\"pendular_amplitude_px\": " + (pendular ? jsonNumber(s.pendularAmplitude) : "null") +
           ",\n";
    // In degrees: the same figures, null where the pixel one is or without a scale.
    const auto degrees = [&](bool shown, double value) {
        return deg && shown ? jsonNumber(value) : std::string("null");
    };
    // The argument is evaluated before `degrees` runs, so `deg` has to be tested here too before
    // it is dereferenced. The 0 is only a filler: without a scale the lambda returns null.
    out += in + "\"slow_phase_horizontal_deg_s\": " +
           degrees(measured, deg ? deg->slowPhaseHorizontal : 0) + ",\n";
    out += in +
           "\"slow_phase_vertical_deg_s\": " + degrees(measured, deg ? deg->slowPhaseVertical : 0) +
           ",\n";
    out += in + "\"slow_phase_speed_first_deg_s\": " +
           degrees(trend, deg ? deg->slowPhaseSpeedFirst : 0) + ",\n";
    out += in +
           "\"slow_phase_speed_last_deg_s\": " + degrees(trend, deg ? deg->slowPhaseSpeedLast : 0) +
           ",\n";
    out += in +
           "\"pendular_amplitude_deg\": " + degrees(pendular, deg ? deg->pendularAmplitude : 0) +
           ",\n";
    out += in + "\"lost_share\": " + jsonNumber(s.lostShare) + ",\n";
    // Passing `in` as the indent lines the nested object's closing brace up with its key.
    out += in + "\"torsion\": " + torsionJson(torsion, in) + "\n";
    return out + indent + "}";
}

}  // namespace

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    while (!text.empty()) {
        const char c = text.front();
        const std::size_t length = utf8Length(text);
        if (length == 0) {
            out += "\\ufffd";
            text.remove_prefix(1);
            continue;
        }
        // Testing the first byte is enough, since the bytes of a longer sequence are all 0x80 or
        // above and can't be mistaken for a quote, backslash or control character.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
            out += escaped;
        } else {
            out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return out + "\"";
}

std::string summaryJson(const RecordingFigures& f) {
    std::string out = "{\n";
    out += "  \"file\": " + jsonString(f.file) + ",\n";
    out += "  \"frames\": " + std::to_string(f.frames) + ",\n";
    out += "  \"fps\": " + jsonNumber(f.fps) + ",\n";
    out += "  \"degrees_from\": " + jsonString(f.degreesFrom) + ",\n";
    // Frame 0 is a valid reference, so only negative values become null.
    out += "  \"torsion_reference_frame\": " +
           (f.torsionReference >= 0 ? std::to_string(f.torsionReference) : "null") + ",\n";
    out += "  \"whole\": " + stretchJson(f.whole, f.wholeDegrees, f.wholeTorsion, "  ");
    // Without a range the key is left out, not written as null. From here on each key brings its
    // own leading comma, so an absent range leaves no stray one.
    if (f.range) {
        // A range without torsion figures is written from a default TorsionSummary: zero counts,
        // direction "none" and a null reason.
        out += ",\n  \"range\": " + stretchJson(*f.range, f.rangeDegrees,
                                                f.rangeTorsion.value_or(TorsionSummary{}), "  ");
    }
    out += ",\n  \"head_track\": " + std::string(f.headTrack ? "true" : "false");
    out += ",\n  \"positions\": [";
    for (std::size_t i = 0; i < f.positions.size(); ++i) {
        const PositionEntry& p = f.positions[i];
        // Unlike last_frame in a stretch, end_frame is exclusive here. The peaks' keys name no
        // unit because it varies by entry and is given in "unit".
        out += std::string(i ? "," : "") + "\n    {\"position\": " + jsonString(p.position) +
               ", \"first_frame\": " + std::to_string(p.firstFrame) +
               ", \"end_frame\": " + std::to_string(p.endFrame) +
               ", \"repeat\": " + std::to_string(p.repeat) +
               ", \"latency_s\": " + (p.latencySeconds ? jsonNumber(*p.latencySeconds) : "null") +
               ", \"nystagmus_s\": " + jsonNumber(p.nystagmusSeconds) +
               ", \"peak_slow_phase_horizontal\": " + jsonNumber(p.peakHorizontal) +
               ", \"peak_slow_phase_vertical\": " + jsonNumber(p.peakVertical) +
               ", \"unit\": " + jsonString(p.unit) +
               ", \"beats_per_s\": " + jsonNumber(p.beatsPerSecond) + ", \"beating\": [";
        for (std::size_t b = 0; b < p.beating.size(); ++b)
            out += std::string(b ? ", " : "") + jsonString(p.beating[b]);
        out += "], \"fatigue\": " + (p.fatigue ? jsonNumber(*p.fatigue) : "null") +
               ", \"pattern\": " + jsonString(p.pattern) + "}";
    }
    // An empty list closes on the same line, as [].
    out += f.positions.empty() ? "]" : "\n  ]";
    return out + "\n}\n";
}

}  // namespace tarvix
