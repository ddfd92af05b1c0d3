#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarvix {

// Splits an HTTP MJPEG stream -- the response head, a body that may be sent
// in chunks, and in it a multipart stream of pictures -- into its pictures,
// as the bytes arrive. Every buffer it keeps is bounded whatever the stream
// announces: a part that announces more than `kMaxPartBytes`, or sends more
// without a boundary, fails the stream before its bytes are kept, and heads
// and lines are bounded too. A failed stream stays failed; the connection is
// then closed and opened anew.
//
// Both kinds of part are understood: with a Content-Length (the usual
// camera) and without one (ended by the next boundary). The boundary is the
// first body line starting with "--": servers disagree on whether the
// declared boundary carries those dashes, and FFmpeg's own server declares
// none at all (application/octet-stream).
class MjpegStreamParser {
  public:
    // A JPEG of the largest decodable picture is far smaller; see jpeg_header.h.
    static constexpr std::size_t kMaxPartBytes = 16 * 1024 * 1024;
    static constexpr std::size_t kMaxHeadBytes = 16 * 1024;  // response head, part head
    static constexpr std::size_t kMaxLineBytes = 1024;       // boundary and chunk-size lines

    // Takes bytes from the front of `bytes` and returns how many it took. It
    // stops right after a part is complete (the rest is for the next call)
    // and takes nothing while a part is waiting or the stream has failed.
    std::size_t feed(std::span<const std::uint8_t> bytes);

    // True once the response head has been read (and was a 200).
    bool headComplete() const { return transport_ != Transport::Head; }
    bool hasPart() const { return hasPart_; }
    // The complete part's bytes; valid until `nextPart`.
    std::span<const std::uint8_t> part() const { return part_; }
    void nextPart();

    bool failed() const { return !failure_.empty(); }
    // What made the stream fail, for the diagnostics log.
    const std::string& failure() const { return failure_; }

  private:
    enum class Transport { Head, Identity, ChunkSize, ChunkData, ChunkEnd };
    enum class Multipart { Delimiter, DelimiterRest, PartHead, BodyByLength, BodyToDelimiter };

    std::size_t takeHead(std::span<const std::uint8_t> bytes);
    std::size_t takeChunkLine(std::span<const std::uint8_t> bytes, bool sizeLine);
    // The body layer: the multipart stream inside the HTTP body.
    std::size_t takeBody(std::span<const std::uint8_t> bytes);
    std::size_t takeBodyLine(std::span<const std::uint8_t> bytes);
    std::size_t takeBodyToDelimiter(std::span<const std::uint8_t> bytes);
    void endBodyLine();
    void fail(std::string why);

    Transport transport_ = Transport::Head;
    Multipart multipart_ = Multipart::Delimiter;
    std::string line_;  // the line being gathered (bounded)
    bool lineTooLong_ = false;
    std::size_t headBytes_ = 0;
    bool statusSeen_ = false;
    bool chunked_ = false;
    std::uint64_t chunkLeft_ = 0;
    std::string delimiter_;  // e.g. "--myboundary", learnt from the stream
    std::size_t partLength_ = 0;
    bool partHasLength_ = false;
    std::vector<std::uint8_t> part_;
    bool hasPart_ = false;
    std::string failure_;
};

}  // namespace tarvix
