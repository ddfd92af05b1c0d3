/*
 * Turns head tracks into text and back, names the track file beside its recording, and cuts out a
 * range of frames. copyHeadTrackCut runs the whole path: readHeadTrack loads the source's track,
 * parseHeadTrack keeps the rows parseRow accepts, cutHeadTrack renumbers those in range through
 * headTrackLine, and the text is written atomically. headTrackLine and parseRow must agree on
 * field order and words, so a change to the row format belongs in both.
 */
#include "catalogue/head_track.h"

#include <charconv>
#include <fstream>
#include <iterator>

#include "util/atomic_file.h"

namespace tarvix {
namespace {

// Two hours at 60 frames a second are 432 000 rows of about 60 bytes: a
// file far larger is no track of this program's.
constexpr std::size_t kLargestTrackBytes = 64u << 20;

void appendFixed(std::string& out, double value, int decimals) {
    char text[40];
    const auto done =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    // A value that does not fit the 40 characters adds nothing; its field stays empty and parseRow
    // then refuses the row.
    out.append(text, done.ec == std::errc() ? done.ptr : text);
}

// The next comma-separated field of `line` from `at` (moved past it).
std::string_view nextField(std::string_view line, std::size_t& at) {
    if (at > line.size()) return {};
    const std::size_t comma = line.find(',', at);
    const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
    const std::string_view field = line.substr(at, end - at);
    // After the last field this is line.size() + 1, which tells a used-up line from one that ends
    // in a comma and still has an empty field to give.
    at = end + 1;
    return field;
}

template <typename T>
bool parseNumber(std::string_view field, T& value) {
    if (field.empty()) return false;
    const auto done = std::from_chars(field.data(), field.data() + field.size(), value);
    // The number must fill the whole field: "12x" and " 12" are refused, as is a value out of the
    // range of T.
    return done.ec == std::errc() && done.ptr == field.data() + field.size();
}

bool knownSource(std::string_view word) {
    return word == "board" || word == "phone" || word == "preset" || word == "none";
}

std::optional<HeadTrackRow> parseRow(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    HeadTrackRow row;
    std::size_t at = 0;
    if (!parseNumber(nextField(line, at), row.frame) || row.frame < 0) return std::nullopt;
    if (!parseNumber(nextField(line, at), row.timeS)) return std::nullopt;
    const std::string_view source = nextField(line, at);
    if (!knownSource(source)) return std::nullopt;
    row.source = std::string(source);
    const std::string_view posture = nextField(line, at);
    if (posture != "supine" && posture != "seated") return std::nullopt;
    row.posture = std::string(posture);
    for (float* component : {&row.w, &row.x, &row.y, &row.z}) {
        if (!parseNumber(nextField(line, at), *component)) return std::nullopt;
    }
    // The eighth field of a full row leaves `at` at line.size() + 1; a smaller value means another
    // comma followed it, even with nothing behind.
    if (at <= line.size()) return std::nullopt;  // more fields than a row has
    return row;
}

}  // namespace

std::string headTrackPath(const std::string& recordingPath) {
    const std::size_t slash = recordingPath.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (nameStart >= recordingPath.size()) return {};
    const std::size_t dot = recordingPath.rfind('.');
    // A dot counts only after the first character of the name: "/v/12.wmv" gives "/v/12.head.csv",
    // while "/v.1/rec" and "/v/.rec" keep their whole name before the suffix.
    const std::size_t stemEnd =
        dot == std::string::npos || dot <= nameStart ? recordingPath.size() : dot;
    return recordingPath.substr(0, stemEnd) + kHeadTrackSuffix;
}

bool isHeadTrackName(std::string_view name) {
    const std::string_view suffix = kHeadTrackSuffix;
    return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
}

std::string headTrackLine(const HeadTrackRow& row) {
    std::string line = std::to_string(row.frame);
    line += ',';
    appendFixed(line, row.timeS, 3);
    line += ',';
    // An unknown source is written as "none", and below any posture but "seated" as "supine",
    // because parseRow would drop a row with another word.
    line += knownSource(row.source) ? row.source : std::string("none");
    line += row.posture == "seated" ? ",seated" : ",supine";
    for (const float component : {row.w, row.x, row.y, row.z}) {
        line += ',';
        appendFixed(line, component, 6);
    }
    line += '\n';
    return line;
}

std::optional<std::vector<HeadTrackRow>> parseHeadTrack(std::string_view text) {
    const std::size_t firstEnd = text.find('\n');
    std::string_view header = text.substr(0, firstEnd);
    if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
    if (header != kHeadTrackHeader) return std::nullopt;
    std::vector<HeadTrackRow> rows;
    // A header without a line end is still a track, one with no rows, so the result is an empty
    // list and not nothing.
    std::size_t at = firstEnd == std::string_view::npos ? text.size() : firstEnd + 1;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        // A last line without its '\n' was being written when the program
        // stopped: it may be cut anywhere, so it is left out.
        if (end == std::string_view::npos) break;
        if (const std::optional<HeadTrackRow> row = parseRow(text.substr(at, end - at)))
            rows.push_back(*row);
        at = end + 1;
    }
    return rows;
}

std::string cutHeadTrack(const std::vector<HeadTrackRow>& rows, long first, long count,
                         double framesPerSecond) {
    std::string text = std::string(kHeadTrackHeader) + "\n";
    for (const HeadTrackRow& row : rows) {
        // With first 100, count 50 and 25 frames a second, frame 110 becomes frame 10 at 0.4 s and
        // frame 150 is left out. Frames missing from the source stay missing: numbers are shifted,
        // not counted anew.
        if (row.frame < first || row.frame >= first + count) continue;
        HeadTrackRow moved = row;
        moved.frame = row.frame - first;
        moved.timeS = framesPerSecond > 0 ? double(moved.frame) / framesPerSecond : 0;
        text += headTrackLine(moved);
    }
    return text;
}

std::optional<std::vector<HeadTrackRow>> readHeadTrack(const std::string& recordingPath) {
    const std::string path = headTrackPath(recordingPath);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    char piece[1 << 16];
    // The last, shorter piece makes read fail but still has a gcount above 0, so it is appended
    // before the loop ends. The size is tested per piece, which bounds the memory a huge file can
    // take.
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        text.append(piece, std::size_t(in.gcount()));
        if (text.size() > kLargestTrackBytes) return std::nullopt;
    }
    return parseHeadTrack(text);
}

bool copyHeadTrackCut(const std::string& source, const std::string& destination, long first,
                      long count, double framesPerSecond) {
    const std::optional<std::vector<HeadTrackRow>> rows = readHeadTrack(source);
    // A track that cannot be opened, is too large or has another header counts as none here, and
    // nothing is written for the destination.
    if (!rows) return true;
    const std::string path = headTrackPath(destination);
    return !path.empty() &&
           writeFileAtomically(path, cutHeadTrack(*rows, first, count, framesPerSecond));
}

}  // namespace tarvix
