#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "hostile_stream_servers.h"
#include "video/http_url.h"
#include "video/jpeg_header.h"
#include "video/mjpeg_stream_parser.h"

using namespace tarvix;
using namespace tarvix::testing;

namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string encodeJpeg(int width, int height, bool progressive = false) {
    std::vector<unsigned char> bytes;
    cv::imencode(".jpg", cv::Mat(height, width, CV_8UC3, cv::Scalar(10, 200, 30)), bytes,
                 {cv::IMWRITE_JPEG_PROGRESSIVE, progressive ? 1 : 0});
    return std::string(bytes.begin(), bytes.end());
}

struct Parsed {
    std::vector<std::string> parts;
    bool failed = false;
    std::string failure;
};

// Feeds `stream` in pieces of `step` bytes (0: all at once), taking each
// part as it completes.
Parsed parse(std::string_view stream, std::size_t step = 0) {
    MjpegStreamParser parser;
    Parsed out;
    std::size_t at = 0;
    while (at < stream.size() && !parser.failed()) {
        const std::size_t n = step == 0 ? stream.size() - at : std::min(step, stream.size() - at);
        std::size_t used = 0;
        while (used < n && !parser.failed()) {
            used += parser.feed(bytesOf(stream.substr(at + used, n - used)));
            if (parser.hasPart()) {
                const auto part = parser.part();
                out.parts.emplace_back(part.begin(), part.end());
                parser.nextPart();
            }
        }
        at += n;
    }
    out.failed = parser.failed();
    out.failure = parser.failure();
    return out;
}

std::string chunked(std::string_view body, std::size_t chunk) {
    std::string out;
    char size[32];
    for (std::size_t at = 0; at < body.size(); at += chunk) {
        const std::size_t n = std::min(chunk, body.size() - at);
        std::snprintf(size, sizeof size, "%zx\r\n", n);
        out += size;
        out += body.substr(at, n);
        out += "\r\n";
    }
    return out;
}

}  // namespace

TEST(JpegHeader, ReadsThePictureSizeBeforeDecoding) {
    for (bool progressive : {false, true}) {
        const auto size = jpegPictureSize(bytesOf(encodeJpeg(320, 240, progressive)));
        ASSERT_TRUE(size.has_value()) << progressive;
        EXPECT_EQ(size->width, 320);
        EXPECT_EQ(size->height, 240);
    }
    const auto giant = jpegPictureSize(bytesOf(jpegAnnouncing(16000, 16000)));
    ASSERT_TRUE(giant.has_value());
    EXPECT_EQ(giant->width, 16000);
    EXPECT_FALSE(isDecodablePictureSize(*giant));
}

TEST(JpegHeader, GarbageAndCutPicturesHaveNoSize) {
    const std::string jpeg = encodeJpeg(64, 48);
    const std::size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    const std::vector<std::string> cases = {
        "",
        "\xFF\xD8",
        "GIF89a....",
        jpeg.substr(0, sof + 6),                     // cut inside the frame header
        jpeg.substr(0, sof),                         // cut before it
        std::string("\xFF\xD8\xFF\xDA\x00\x02", 6),  // scan before any frame header
        std::string("\xFF\xD8\xFF\xE0\x00\x01", 6),  // a length below its own two bytes
        std::string("\xFF\xD8\xFF\xE0\xFF\xFF", 6),  // a length beyond the data
        std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x00\x01\x00\x03", 12),  // height 0
        std::string("\xFF\xD8\x12\x34", 4),  // no marker where one must be
    };
    for (const auto& c : cases) EXPECT_FALSE(jpegPictureSize(bytesOf(c)).has_value()) << c.size();
}

TEST(JpegHeader, DecodableSizesAreBoundedBySideAndArea) {
    struct Case {
        int width, height;
        bool decodable;
    };
    for (const Case c : {Case{640, 480, true}, Case{3840, 2160, true}, Case{4096, 4096, true},
                         Case{8192, 2048, true}, Case{8193, 100, false}, Case{100, 8193, false},
                         Case{8192, 2049, false}, Case{16000, 16000, false}, Case{0, 10, false}}) {
        EXPECT_EQ(isDecodablePictureSize({c.width, c.height}), c.decodable)
            << c.width << " x " << c.height;
    }
}

TEST(MjpegStreamParser, SplitsPartsWithAndWithoutLengthHoweverTheBytesArrive) {
    const std::string a = encodeJpeg(32, 24);
    const std::string b = encodeJpeg(16, 16);
    // The usual camera: parts with a length, boundary declared in the head.
    const std::string withLength =
        std::string(kMultipartHead) + partWithLength(a) + partWithLength(b) + partWithLength(a);
    // Parts ended only by the next boundary, preceded by a preamble line.
    const std::string withoutLength =
        "HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=\"frame\"\r\n\r\n"
        "preamble\r\n--frame\r\nContent-Type: image/jpeg\r\n\r\n" +
        a + "\r\n--frame\r\nContent-Type: image/jpeg\r\n\r\n" + b + "\r\n--frame\r\n\r\n" + a +
        "\r\n--frame\r\n";
    // FFmpeg's server: chunked, no declared boundary, bare LF line ends in
    // the part head are tolerated too.
    const std::string ffmpegBody =
        "--ffmpeg\r\nContent-type: image/jpeg\nContent-length: " + std::to_string(a.size()) +
        "\r\n\r\n" + a +
        "\r\n--ffmpeg\r\nContent-type: image/jpeg\r\nContent-length: " + std::to_string(b.size()) +
        "\r\n\r\n" + b +
        "\r\n--ffmpeg\r\nContent-type: image/jpeg\r\nContent-length: " + std::to_string(a.size()) +
        "\r\n\r\n" + a + "\r\n--ffmpeg\r\n";
    const std::string ffmpeg =
        "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nTransfer-Encoding: "
        "chunked\r\n\r\n" +
        chunked(ffmpegBody, 777);

    for (const auto* stream : {&withLength, &withoutLength, &ffmpeg}) {
        for (std::size_t step :
             {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(4096)}) {
            SCOPED_TRACE("stream " + stream->substr(0, 40) + " step " + std::to_string(step));
            const Parsed parsed = parse(*stream, step);
            EXPECT_FALSE(parsed.failed) << parsed.failure;
            ASSERT_EQ(parsed.parts.size(), 3u);
            EXPECT_EQ(parsed.parts[0], a);
            EXPECT_EQ(parsed.parts[1], b);
            EXPECT_EQ(parsed.parts[2], a);
        }
    }
}

TEST(MjpegStreamParser, HostileOrBrokenStreamsFailWithoutKeepingWhatTheyAnnounce) {
    const std::string head(kMultipartHead);
    const std::string flood(MjpegStreamParser::kMaxPartBytes + 100, 'x');
    struct Case {
        std::string name;
        std::string stream;
    };
    const std::vector<Case> cases = {
        {"2 GiB announced", head + "--hostile\r\nContent-Length: 2147483648\r\n\r\n" + "\xFF\xD8"},
        {"length beyond 64 bits",
         head + "--hostile\r\nContent-Length: 99999999999999999999999\r\n\r\n"},
        {"length that is no number", head + "--hostile\r\nContent-Length: 12ab\r\n\r\n"},
        {"no boundary in a part without length", head + "--hostile\r\n\r\n" + flood},
        {"endless part head", head + "--hostile\r\n" + std::string(20000, 'h')},
        {"endless response head", "HTTP/1.0 200 OK\r\n" + std::string(20000, 'h')},
        {"not found", "HTTP/1.0 404 Not Found\r\n\r\n--hostile\r\n"},
        {"not HTTP", "\xFF\xD8\xFF\xE0 a bare JPEG\r\n"},
        {"bad chunk size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"},
        {"chunk size beyond 64 bits",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfffffffffffffffffffff\r\n"},
        {"chunk data too long",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n"},
        {"last chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
        {"closing boundary", head + "--hostile--\r\n"},
    };
    for (const auto& c : cases) {
        const Parsed parsed = parse(c.stream, 4096);
        EXPECT_TRUE(parsed.failed) << c.name;
        EXPECT_TRUE(parsed.parts.empty()) << c.name;
        EXPECT_FALSE(parsed.failure.empty()) << c.name;
    }
}

TEST(MjpegStreamParser, AnnouncedLengthIsNotReservedBeforeTheBytesCome) {
    // A part at the bound is accepted, but only what arrived is kept.
    MjpegStreamParser parser;
    const std::string stream = std::string(kMultipartHead) + "--hostile\r\nContent-Length: " +
                               std::to_string(MjpegStreamParser::kMaxPartBytes) + "\r\n\r\nabc";
    EXPECT_EQ(parser.feed(bytesOf(stream)), stream.size());
    EXPECT_FALSE(parser.failed());
    EXPECT_FALSE(parser.hasPart());
    EXPECT_EQ(parser.part().size(), 3u);
}

TEST(HttpUrl, ParsesWhatARequestNeeds) {
    struct Case {
        std::string url;
        bool valid;
        std::string host, port, target, userInfo;
    };
    const std::vector<Case> cases = {
        {"http://127.0.0.1:8080/?action=stream", true, "127.0.0.1", "8080", "/?action=stream", ""},
        {"HTTP://cam.local/video.mjpg", true, "cam.local", "80", "/video.mjpg", ""},
        {"http://cam.local?x=1", true, "cam.local", "80", "/?x=1", ""},
        {"http://admin:se@cret@10.0.0.2:81/", true, "10.0.0.2", "81", "/", "admin:se@cret"},
        {"http://[::1]:8080/s", true, "::1", "8080", "/s", ""},
        {"http://[::1]", true, "::1", "80", "/", ""},
        {"http://", false, "", "", "", ""},
        {"http://:8080/", false, "", "", "", ""},
        {"http://host:0/", false, "", "", "", ""},
        {"http://host:65536/", false, "", "", "", ""},
        {"http://host:80a/", false, "", "", "", ""},
        {"http://host:123456/", false, "", "", "", ""},
        {"http://[::1/", false, "", "", "", ""},
        {"http://[::1]x/", false, "", "", "", ""},
        {"http://host/a b", false, "", "", "", ""},
        {"http://host/\r\nX-Injected: 1", false, "", "", "", ""},
        {"https://host/", false, "", "", "", ""},
        {"rtsp://host/", false, "", "", "", ""},
    };
    for (const auto& c : cases) {
        const auto url = parseHttpUrl(c.url);
        ASSERT_EQ(url.has_value(), c.valid) << c.url;
        if (!url) continue;
        EXPECT_EQ(url->host, c.host) << c.url;
        EXPECT_EQ(url->port, c.port) << c.url;
        EXPECT_EQ(url->target, c.target) << c.url;
        EXPECT_EQ(url->userInfo, c.userInfo) << c.url;
    }
}

TEST(HttpUrl, LogTextHidesThePasswordAndBase64MatchesTheStandard) {
    EXPECT_EQ(urlForLog("http://admin:secret@10.0.0.2/s?p=1"), "http://admin:***@10.0.0.2/s?p=1");
    EXPECT_EQ(urlForLog("http://10.0.0.2/a@b"), "http://10.0.0.2/a@b");
    EXPECT_EQ(urlForLog("rtsp://u:p@h/"), "rtsp://u:***@h/");
    EXPECT_EQ(urlForLog("0"), "0");
    EXPECT_EQ(base64(""), "");
    EXPECT_EQ(base64("f"), "Zg==");
    EXPECT_EQ(base64("fo"), "Zm8=");
    EXPECT_EQ(base64("foo"), "Zm9v");
    EXPECT_EQ(base64("Aladdin:open sesame"), "QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
}
