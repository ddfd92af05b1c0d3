// Hostile camera streams through the stream parser, the JPEG header reader,
// the JPEG decoder and the address parser. Beyond "no crash, no undefined behaviour" it
// checks the promises the camera reader relies on: no part is ever larger
// than the bound, the parser's kept bytes stay bounded, a failed stream
// takes nothing more, and the same bytes give the same parts however they
// are split.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
// Before fuzz_check.h, whose check macro would rename a member of OpenCV's.
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "video/http_url.h"
#include "video/jpeg_decode.h"
#include "video/jpeg_header.h"
#include "video/mjpeg_stream_parser.h"

namespace {

using namespace tarvix;

struct Outcome {
    std::vector<std::string> parts;
    bool failed = false;
};

Outcome parseInSteps(const std::string& stream, std::size_t step) {
    MjpegStreamParser parser;
    Outcome out;
    std::size_t at = 0;
    while (at < stream.size()) {
        const std::size_t n = std::min(step, stream.size() - at);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.data() + at);
        const std::size_t used = parser.feed({bytes, n});
        check(used <= n);
        // While a part without a length is searched for its boundary, the
        // boundary line may still be in the kept bytes.
        check(parser.part().size() <=
              MjpegStreamParser::kMaxPartBytes + MjpegStreamParser::kMaxLineBytes + 2);
        if (parser.hasPart()) {
            const auto part = parser.part();
            check(part.size() <= MjpegStreamParser::kMaxPartBytes);
            out.parts.emplace_back(part.begin(), part.end());
            parser.nextPart();
        } else if (parser.failed()) {
            check(!parser.failure().empty());
            check(parser.feed({bytes, n}) == 0);  // a failed stream stays failed
            break;
        } else {
            check(used == n);  // without a part or a failure every byte is taken
        }
        at += used;
    }
    out.failed = parser.failed();
    return out;
}

void checkJpeg(const std::string& bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto size = jpegPictureSize({data, bytes.size()});
    if (!size) return;
    check(bytes.size() >= 4 && data[0] == 0xFF && data[1] == 0xD8);
    check(size->width > 0 && size->height > 0 && size->width <= 65535 && size->height <= 65535);
    if (isDecodablePictureSize(*size)) {
        check(std::int64_t(size->width) * size->height <= kMaxPicturePixels);
    }
    // The decoder on what the camera reader would give it (small pictures
    // only, to keep the fuzzer quick): a picture of the announced size, or
    // none at all.
    if (std::int64_t(size->width) * size->height > 256 * 256) return;
    cv::Mat frame;
    const JpegDecodeResult decoded = decodeJpeg({data, bytes.size()}, frame);
    if (decoded.outcome == JpegDecodeResult::Outcome::Failed) {
        check(frame.empty());
    } else {
        check(frame.type() == CV_8UC3);
        check(frame.cols == size->width && frame.rows == size->height);
        check((decoded.outcome == JpegDecodeResult::Outcome::Damaged) == !decoded.damage.empty());
    }
}

void checkUrl(const std::string& text) {
    urlForLog(text);
    const auto url = parseHttpUrl(text);
    if (!url) return;
    check(isHttpUrl(text));
    check(!url->host.empty() && !url->target.empty() && url->target.front() == '/');
    const int port = std::atoi(url->port.c_str());
    check(port >= 1 && port <= 65535);
    for (char c : url->target) check(static_cast<unsigned char>(c) > 0x20 && c != 0x7F);
    const std::string encoded = base64(url->userInfo);
    check(encoded.size() == (url->userInfo.size() + 2) / 3 * 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::size_t step = in.ConsumeIntegralInRange<std::size_t>(1, 4096);
    const bool withHead = in.ConsumeBool();
    const std::string body = in.ConsumeRemainingBytesAsString();
    // Often behind a valid head, so that the body layers are reached.
    const std::string stream =
        withHead ? "HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace\r\n\r\n" + body
                 : body;

    const Outcome whole = parseInSteps(stream, stream.size() + 1);
    const Outcome split = parseInSteps(stream, step);
    check(whole.parts == split.parts);
    check(whole.failed == split.failed);

    checkJpeg(body);
    for (const auto& part : whole.parts) checkJpeg(part);
    checkUrl(body);
    return 0;
}
