#include "util/diagnostics_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "test_folder.h"

namespace tarvix {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DiagnosticsLog, LinesCarryTheTimeAndSurviveWithoutClose) {
    testing::TestFolder folder("log_", false);
    const std::string path = folder.path().string() + "/state/tarvix2/tarvix2.log";
    {
        RotatingFileLog log(path);
        log.write("camera lost");
        // Flushed per line: readable while the log is still open (a crash
        // right after the event must not lose it).
        const std::string text = readAll(path);
        ASSERT_EQ(text.size(), std::string("2026-12-15 09:36:16.123 camera lost\n").size());
        EXPECT_EQ(text.substr(24), "camera lost\n");
        EXPECT_EQ(text[4], '-');
        EXPECT_EQ(text[19], '.');
    }
}

TEST(DiagnosticsLog, RotatesAtItsBoundKeepingOneOlderFile) {
    testing::TestFolder folder("log_", false);
    const std::string path = folder.path().string() + "/tarvix2.log";
    RotatingFileLog log(path, 1000);
    for (int i = 0; i < 100; ++i) log.write("event number " + std::to_string(i));
    const auto size = std::filesystem::file_size(path);
    const auto older = std::filesystem::file_size(path + ".1");
    EXPECT_LE(size, 1000u);
    EXPECT_LE(older, 1000u);
    EXPECT_NE(readAll(path).find("event number 99\n"), std::string::npos);
}

TEST(DiagnosticsLog, ThreadsNeverMixTheirLines) {
    testing::TestFolder folder("log_", false);
    const std::string path = folder.path().string() + "/tarvix2.log";
    {
        RotatingFileLog log(path);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&log, t] {
                for (int i = 0; i < 200; ++i) log.write(std::string(50, char('a' + t)));
            });
        }
        for (auto& thread : threads) thread.join();
    }
    std::istringstream lines(readAll(path));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        const std::string body = line.substr(24);
        ASSERT_EQ(body, std::string(50, body[0]));
        ++count;
    }
    EXPECT_EQ(count, 800);
}

TEST(DiagnosticsLog, AFolderThatCannotBeMadeIsSkippedQuietly) {
    RotatingFileLog log("/proc/no-such-folder/tarvix2.log");
    EXPECT_NO_THROW(log.write("nobody reads this"));
    EXPECT_FALSE(std::filesystem::exists("/proc/no-such-folder/tarvix2.log"));
}

}  // namespace
}  // namespace tarvix
