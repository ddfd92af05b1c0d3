#include <gtest/gtest.h>

#include "video/http_url.h"
#include "video/video_library_logs.h"

using namespace tarvix;
using namespace std::chrono_literals;

TEST(VideoLibraryLogs, EveryAddressInALineLosesItsPassword) {
    struct Case {
        const char* line;
        const char* masked;
    };
    const Case cases[] = {
        {"[NULL @ 0x5620] Opening 'https://user:sekret@127.0.0.1:5557/stream' for reading",
         "[NULL @ 0x5620] Opening 'https://user:***@127.0.0.1:5557/stream' for reading"},
        {"rtsp://u:p@h", "rtsp://u:***@h"},
        {"rtsp://u:p@w@h/x?a=b@c", "rtsp://u:***@h/x?a=b@c"},
        {"a rtsp://u:p@h/ and http://v:q@k?x and ftp://w:r@m#f",
         "a rtsp://u:***@h/ and http://v:***@k?x and ftp://w:***@m#f"},
        {"name only: rtsp://admin@10.0.0.2/", "name only: rtsp://admin:***@10.0.0.2/"},
        {"\"rtsp://u:p@h\"", "\"rtsp://u:***@h\""},
        {"no password: tcp://127.0.0.1:9?timeout=0 failed",
         "no password: tcp://127.0.0.1:9?timeout=0 failed"},
        {"path at sign: http://10.0.0.2/a@b", "path at sign: http://10.0.0.2/a@b"},
        {"mail a@b, then rtsp://u:p@h", "mail a@b, then rtsp://u:***@h"},
        {"://u:p@h", "://u:***@h"},
        {"ends in ://", "ends in ://"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(maskAddressPasswords(c.line), c.masked) << c.line;
}

TEST(VideoLibraryLogs, ARepeatedLineIsWrittenOncePerQuietPeriod) {
    using Clock = RepeatedLineFilter::Clock;
    RepeatedLineFilter filter(60s);
    const Clock::time_point t0{};
    // The object address differs at every attempt; the line is the same.
    EXPECT_TRUE(filter.admit("[tcp @ 0x55ba1c1d1b80] Connection refused\n", t0));
    EXPECT_FALSE(filter.admit("[tcp @ 0x55ba1c1ff800] Connection refused\n", t0 + 200ms));
    EXPECT_FALSE(filter.admit("[tcp @ 0x55ba1c1ff800] Connection refused\n", t0 + 59s));
    EXPECT_TRUE(filter.admit("[tls @ 0x55ba1c1ff800] IO error: End of file\n", t0 + 59s));
    EXPECT_TRUE(filter.admit("[tcp @ 0x55ba1c1d0000] Connection refused\n", t0 + 61s));
    EXPECT_FALSE(filter.admit("[tcp @ 0x55ba1c1d0000] Connection refused\n", t0 + 62s));
    // Numbers that are no object address still tell lines apart.
    EXPECT_TRUE(filter.admit("size 640x480\n", t0));
    EXPECT_TRUE(filter.admit("size 640x481\n", t0));
}

TEST(VideoLibraryLogs, TheFilterForgetsItsOldestLineWhenFull) {
    using Clock = RepeatedLineFilter::Clock;
    RepeatedLineFilter filter(60s);
    const Clock::time_point t0{};
    for (std::size_t i = 0; i < RepeatedLineFilter::kRemembered; ++i) {
        ASSERT_TRUE(filter.admit("line " + std::to_string(i), t0 + std::chrono::milliseconds(i)));
    }
    EXPECT_TRUE(filter.admit("one more", t0 + 1s));
    EXPECT_TRUE(filter.admit("line 0", t0 + 1s));  // the oldest was forgotten
    EXPECT_FALSE(filter.admit("line 5", t0 + 1s));
}
