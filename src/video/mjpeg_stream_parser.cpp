/*
 * Turns the bytes of an HTTP response into complete multipart parts through two nested state
 * machines. `feed` drives the outer one, which reads the response head and then passes the body
 * on, either directly or with the chunk framing taken off. `takeBody` drives the inner one, which
 * moves from boundary to part head to part data. A finished part sets `hasPart_`, which stops both
 * loops until the caller has read the part and called `nextPart`. A non-empty `failure_` stops
 * them for good, so each step reports trouble through `fail` and still returns the bytes it took.
 */
#include "video/mjpeg_stream_parser.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <utility>

namespace tarvix {
namespace {

// The result is a view into the caller's text, so it must not outlive it. The casts to unsigned
// char matter because std::isspace is undefined for negative char values, which stream bytes can
// give.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

// The bound is written as a sum because `text.size() - word.size()` would wrap round for a word
// longer than the text.
bool containsNoCase(std::string_view text, std::string_view word) {
    for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
        if (startsWithNoCase(text.substr(at), word)) return true;
    }
    return false;
}

// The value of a "Name: value" header line when the name matches.
std::optional<std::string_view> headerValue(std::string_view line, std::string_view name) {
    // The colon must follow the name directly, so "Content-Length-X: 5" does not pass for
    // "Content-Length". The value returned is a view into `line`.
    if (!startsWithNoCase(line, name) || line.size() <= name.size() || line[name.size()] != ':') {
        return std::nullopt;
    }
    return trimmed(line.substr(name.size() + 1));
}

// Decimal digits only; nothing for anything else or a value above `limit`
// (checked digit by digit, so no length overflows).
std::optional<std::uint64_t> parseDecimal(std::string_view text, std::uint64_t limit) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + std::uint64_t(c - '0');
        if (value > limit) return std::nullopt;
    }
    return value;
}

// Takes digits of either case without a prefix: "0x10" gives nothing, as 'x' is no digit. "1a2b"
// builds up as 1, 26, 418, 6699.
std::optional<std::uint64_t> parseHex(std::string_view text, std::uint64_t limit) {
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * 16 + std::uint64_t(digit);
        if (value > limit) return std::nullopt;
    }
    return value;
}

}  // namespace

// The first reason is kept, as later ones may only follow from it. `failed()` tests this string
// for being empty, so `why` must not be empty.
void MjpegStreamParser::fail(std::string why) {
    if (failure_.empty()) failure_ = std::move(why);
}

// Only the buffer and the flag are reset: `multipart_` already moved on when the part was
// completed, so the next `feed` carries on from there. Spans got from `part()` are invalid after
// this.
void MjpegStreamParser::nextPart() {
    part_.clear();
    hasPart_ = false;
}

std::size_t MjpegStreamParser::feed(std::span<const std::uint8_t> bytes) {
    std::size_t used = 0;
    // Each pass takes at least one byte, so the loop ends. The two flags are checked again every
    // time because a step can complete a part or fail in the middle of `bytes`.
    while (used < bytes.size() && !hasPart_ && !failed()) {
        const auto rest = bytes.subspan(used);
        switch (transport_) {
            case Transport::Head:
                used += takeHead(rest);
                break;
            case Transport::Identity:
                used += takeBody(rest);
                break;
            case Transport::ChunkSize:
                used += takeChunkLine(rest, true);
                break;
            case Transport::ChunkData: {
                // The slice ends with the chunk, which keeps the framing after it out of the part.
                // The minimum is taken in 64 bits because a chunk may announce more than a size_t
                // holds on a 32-bit build.
                const auto n = std::size_t(std::min<std::uint64_t>(chunkLeft_, rest.size()));
                const std::size_t taken = takeBody(rest.first(n));
                // `takeBody` stops early when a part completes, so only what it took is
                // subtracted. With 100 bytes left and a part ending after 60, `chunkLeft_` becomes
                // 40 and the next `feed` resumes inside the same chunk.
                chunkLeft_ -= taken;
                used += taken;
                if (chunkLeft_ == 0) transport_ = Transport::ChunkEnd;
                break;
            }
            case Transport::ChunkEnd:
                used += takeChunkLine(rest, false);
                break;
        }
    }
    return used;
}

// Gathers one line into line_ (without its CR LF); lines longer than the
// bound are cut and marked, never kept whole. Returns the bytes taken and
// sets `complete` when the line ended.
static std::size_t gatherLine(std::span<const std::uint8_t> bytes, std::string& line, bool& tooLong,
                              std::size_t bound, bool& complete) {
    complete = false;
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t('\n'));
    const std::size_t n = std::size_t(end - bytes.begin());
    // Bytes beyond the room are dropped but still count as taken, so the caller moves past them.
    // With a bound of 1024 and 1000 bytes gathered, 100 more without a line end add 24, set
    // `tooLong` and return 100.
    const std::size_t room = bound > line.size() ? bound - line.size() : 0;
    line.append(reinterpret_cast<const char*>(bytes.data()), std::min(n, room));
    if (n > room) tooLong = true;
    if (end == bytes.end()) return n;
    // The CR is removed only once the LF is there, so the pair may arrive in two calls. A bare LF
    // ends a line too.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    complete = true;
    return n + 1;
}

std::size_t MjpegStreamParser::takeHead(std::span<const std::uint8_t> bytes) {
    bool complete = false;
    const std::size_t taken = gatherLine(bytes, line_, lineTooLong_, kMaxHeadBytes, complete);
    // Counts the whole head, line ends included, and is checked before the line is complete, so a
    // head without any line end fails as well.
    headBytes_ += taken;
    if (headBytes_ > kMaxHeadBytes || lineTooLong_) {
        fail("response head longer than " + std::to_string(kMaxHeadBytes) + " bytes");
        return taken;
    }
    if (!complete) return taken;
    const std::string line = std::exchange(line_, {});
    if (!statusSeen_) {
        statusSeen_ = true;
        const std::string_view status = line;
        // "HTTP/1.1 200" is exactly 12 characters, with " 200" at index 8; the length test comes
        // first because `substr` throws when it starts past the end. On another status
        // `transport_` stays at Head, so `headComplete()` remains false.
        if (!startsWithNoCase(status, "HTTP/1.") || status.size() < 12 ||
            status.substr(8, 4) != " 200") {
            fail("not an HTTP 200 response: " + line.substr(0, 80));
        }
        return taken;
    }
    // The blank line ends the head, and only now is the transport chosen, since the
    // Transfer-Encoding header may stand anywhere before it.
    if (line.empty()) {
        headBytes_ = 0;
        transport_ = chunked_ ? Transport::ChunkSize : Transport::Identity;
        return taken;
    }
    if (auto value = headerValue(line, "Transfer-Encoding")) {
        chunked_ = containsNoCase(*value, "chunked");
    }
    return taken;
}

std::size_t MjpegStreamParser::takeChunkLine(std::span<const std::uint8_t> bytes, bool sizeLine) {
    bool complete = false;
    const std::size_t taken = gatherLine(bytes, line_, lineTooLong_, kMaxLineBytes, complete);
    if (!complete) return taken;
    const std::string line = std::exchange(line_, {});
    if (std::exchange(lineTooLong_, false)) {
        fail("chunk line too long");
    } else if (!sizeLine) {
        // The CR LF that closes a chunk's data.
        if (!line.empty()) fail("chunk data not followed by a line end");
        transport_ = Transport::ChunkSize;
    } else {
        // "1a2b" or "1a2b;extension"; the size of one chunk is no concern
        // (its data flows through), only a number too long to be one.
        const std::string_view digits = trimmed(std::string_view(line).substr(0, line.find(';')));
        const auto size = parseHex(digits, std::uint64_t(1) << 62);
        if (!size) {
            fail("bad chunk size line");
        } else if (*size == 0) {
            fail("stream ended");
        } else {
            chunkLeft_ = *size;
            transport_ = Transport::ChunkData;
        }
    }
    return taken;
}

std::size_t MjpegStreamParser::takeBody(std::span<const std::uint8_t> bytes) {
    std::size_t used = 0;
    while (used < bytes.size() && !hasPart_ && !failed()) {
        const auto rest = bytes.subspan(used);
        switch (multipart_) {
            case Multipart::Delimiter:
            case Multipart::DelimiterRest:
            case Multipart::PartHead:
                used += takeBodyLine(rest);
                break;
            case Multipart::BodyByLength: {
                // `partLength_` was held to `kMaxPartBytes` when the header was read, so `part_`
                // cannot grow past that here.
                const std::size_t n = std::min(partLength_ - part_.size(), rest.size());
                part_.insert(part_.end(), rest.begin(), rest.begin() + std::ptrdiff_t(n));
                used += n;
                if (part_.size() == partLength_) {
                    hasPart_ = true;
                    // The line end that usually follows the data is then read as an empty line and
                    // passed over in the Delimiter state.
                    multipart_ = Multipart::Delimiter;
                }
                break;
            }
            case Multipart::BodyToDelimiter:
                used += takeBodyToDelimiter(rest);
                break;
        }
    }
    return used;
}

std::size_t MjpegStreamParser::takeBodyLine(std::span<const std::uint8_t> bytes) {
    bool complete = false;
    // A part-head line may be as long as the whole head may be, so an overlong one trips the total
    // below before `endBodyLine` sees it.
    const std::size_t bound = multipart_ == Multipart::PartHead ? kMaxHeadBytes : kMaxLineBytes;
    const std::size_t taken = gatherLine(bytes, line_, lineTooLong_, bound, complete);
    if (multipart_ == Multipart::PartHead) {
        headBytes_ += taken;
        if (headBytes_ > kMaxHeadBytes) {
            fail("part head longer than " + std::to_string(kMaxHeadBytes) + " bytes");
            return taken;
        }
    }
    if (complete) endBodyLine();
    return taken;
}

void MjpegStreamParser::endBodyLine() {
    const std::string line = std::exchange(line_, {});
    const bool tooLong = std::exchange(lineTooLong_, false);
    switch (multipart_) {
        case Multipart::Delimiter: {
            // Lines before the first boundary, and the line end after a
            // part's data, are passed over; a cut line is never a boundary.
            const std::string_view text = trimmed(line);
            if (tooLong || text.size() < 3 || text.substr(0, 2) != "--") return;
            if (delimiter_.empty()) {
                // A closing boundary first: a stream without any part.
                if (text.ends_with("--")) {
                    fail("stream ended");
                    return;
                }
                delimiter_ = text;
            }
            // A boundary learnt just above matches itself here, so the first one opens a part head
            // like the later ones. Other lines starting with "--" are passed over.
            if (text == delimiter_) {
                multipart_ = Multipart::PartHead;
                headBytes_ = 0;
                partHasLength_ = false;
            } else if (text == delimiter_ + "--") {
                fail("stream ended");
            }
            return;
        }
        case Multipart::DelimiterRest:
            // What follows a boundary found at the end of a part's data.
            if (trimmed(line).substr(0, 2) == "--") {
                fail("stream ended");
                return;
            }
            // Anything else left on the boundary's line is ignored. The length flag is cleared for
            // each part, or a part without Content-Length would be cut at the previous part's
            // length.
            multipart_ = Multipart::PartHead;
            headBytes_ = 0;
            partHasLength_ = false;
            return;
        case Multipart::PartHead:
            if (line.empty()) {
                multipart_ = partHasLength_ ? Multipart::BodyByLength : Multipart::BodyToDelimiter;
                part_.clear();
                // Completed at once because BodyByLength runs only when there are more bytes,
                // which could hold the empty part back until the next `feed`.
                if (partHasLength_ && partLength_ == 0) {
                    hasPart_ = true;  // an empty part: refused later like any non-picture
                    multipart_ = Multipart::Delimiter;
                }
                return;
            }
            if (auto value = headerValue(line, "Content-Length")) {
                const auto length = parseDecimal(*value, kMaxPartBytes);
                if (!length) {
                    fail("part announces " + std::string(value->substr(0, 40)) +
                         " bytes; at most " + std::to_string(kMaxPartBytes) + " are read");
                    return;
                }
                partLength_ = std::size_t(*length);
                partHasLength_ = true;
            }
            return;
        // `takeBody` reads no lines in these states; the cases only complete the switch.
        case Multipart::BodyByLength:
        case Multipart::BodyToDelimiter:
            return;
    }
}

std::size_t MjpegStreamParser::takeBodyToDelimiter(std::span<const std::uint8_t> bytes) {
    // The part ends where a line starts with the boundary. The data is kept
    // up to the bound plus room for the boundary itself, then searched
    // again from just before the new bytes (a boundary may arrive split).
    const std::string marker = "\n" + delimiter_;
    // Room for the largest part, the CR before the line end, and the marker, which itself starts
    // with the LF.
    const std::size_t cap = kMaxPartBytes + marker.size() + 1;
    const std::size_t oldSize = part_.size();
    // `part_` is below the cap on entry, since reaching it without a boundary fails the stream, so
    // the subtraction cannot wrap.
    const std::size_t n = std::min(bytes.size(), cap - oldSize);
    part_.insert(part_.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
    const std::size_t from = oldSize > marker.size() ? oldSize - marker.size() : 0;
    const auto found = std::search(part_.begin() + std::ptrdiff_t(from), part_.end(),
                                   marker.begin(), marker.end());
    if (found == part_.end()) {
        if (part_.size() >= cap) {
            fail("part without a boundary within " + std::to_string(kMaxPartBytes) + " bytes");
        }
        return n;
    }
    const std::size_t markerAt = std::size_t(found - part_.begin());
    const std::size_t markerEnd = markerAt + marker.size();
    // Only the bytes up to the boundary's end are taken; the rest of its line goes to
    // DelimiterRest. With boundary "--b" (marker of 4), 10 bytes held ending in "\n-" and "-b\r\n"
    // arriving, the marker is found at 8 and ends at 12, so 2 bytes are taken and the part is cut
    // to 8, or 7 without its CR.
    const std::size_t taken = markerEnd > oldSize ? markerEnd - oldSize : 0;
    part_.resize(markerAt);
    if (!part_.empty() && part_.back() == '\r') part_.pop_back();
    // The cap's spare byte for a CR can hold data when the boundary follows a bare LF, so a part
    // may be one byte over the limit here.
    if (part_.size() > kMaxPartBytes) {
        fail("part longer than " + std::to_string(kMaxPartBytes) + " bytes");
        return taken;
    }
    hasPart_ = true;
    multipart_ = Multipart::DelimiterRest;
    return taken;
}

}  // namespace tarvix
