#include "util/diagnostics_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "lines_log.h"
#include "test_folder.h"
#include "util/program_version.h"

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
        log.warn("camera", "camera lost");
        // Flushed per line: readable while the log is still open (a crash
        // right after the event must not lose it).
        const std::string text = readAll(path);
        ASSERT_EQ(text.size(),
                  std::string("2026-12-15 09:36:16.123 WARN  camera  camera lost\n").size());
        EXPECT_EQ(text.substr(24), "WARN  camera  camera lost\n");
        EXPECT_EQ(text[4], '-');
        EXPECT_EQ(text[19], '.');
    }
}

// Time, level, module and event split at blanks, whatever the module's
// length; an event's own line break never starts a line without a time.
TEST(DiagnosticsLog, ALineIsLevelModuleAndEventInFixedColumns) {
    struct Case {
        LogLevel level;
        const char* module;
        const char* event;
        const char* line;
    };
    const Case cases[] = {
        {LogLevel::Info, "record", "stopped: 3 frames", "INFO  record  stopped: 3 frames"},
        {LogLevel::Warn, "trash", "not moved", "WARN  trash   not moved"},
        {LogLevel::Error, "encoder", "stuck", "ERROR encoder stuck"},
        {LogLevel::Info, "a-long-module", "x", "INFO  a-long-module x"},
        {LogLevel::Warn, "memo", "two\nlines\r", "WARN  memo    two lines "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(logLineText(c.level, c.module, c.event), c.line);
    }
    // The same line in the file, after its time stamp.
    testing::TestFolder folder("log_", false);
    const std::string path = folder.path().string() + "/tarvix2.log";
    RotatingFileLog log(path);
    log.error("catalogue", "catalogue could not be written");
    EXPECT_EQ(readAll(path).substr(24), "ERROR catalogue catalogue could not be written\n");
}

TEST(DiagnosticsLog, RotatesAtItsBoundKeepingOneOlderFile) {
    testing::TestFolder folder("log_", false);
    const std::string path = folder.path().string() + "/tarvix2.log";
    RotatingFileLog log(path, 1000);
    for (int i = 0; i < 100; ++i) log.info("main", "event number " + std::to_string(i));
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
                for (int i = 0; i < 200; ++i) log.info("main", std::string(50, char('a' + t)));
            });
        }
        for (auto& thread : threads) thread.join();
    }
    std::istringstream lines(readAll(path));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ASSERT_EQ(line.substr(24, 14), "INFO  main    ");
        const std::string body = line.substr(38);
        ASSERT_EQ(body, std::string(50, body[0]));
        ++count;
    }
    EXPECT_EQ(count, 800);
}

// The first line of a run names what support must know before reading the
// rest: the version, the build, and where the settings and files are.
TEST(DiagnosticsLog, TheRunHeaderNamesVersionBuildSettingsAndFolder) {
    testing::LinesLog log;
    writeRunHeader(log, "/srv/exam/Tarvix2config.ini", "/srv/exam");
    ASSERT_EQ(log.formatted().size(), 1u);
    const std::string line = log.formatted()[0];
    EXPECT_EQ(line, std::string("INFO  program started: Tarvix2 ") + programVersion() + ", build " +
                        programBuild() +
                        ", settings /srv/exam/Tarvix2config.ini, program folder /srv/exam");
    // The version as CMake sets it, and a build that names its type and
    // compiler (not an empty or made-up text).
    EXPECT_TRUE(std::string(programVersion()).find('.') != std::string::npos) << programVersion();
    const std::string build = programBuild();
    EXPECT_TRUE(build.starts_with("RelWithDebInfo") || build.starts_with("Debug") ||
                build.starts_with("Release") || build.starts_with("MinSizeRel"))
        << build;
    EXPECT_TRUE(build.find("GCC ") != std::string::npos ||
                build.find("Clang ") != std::string::npos)
        << build;
}

TEST(DiagnosticsLog, AFolderThatCannotBeMadeIsSkippedQuietly) {
    RotatingFileLog log("/proc/no-such-folder/tarvix2.log");
    EXPECT_NO_THROW(log.info("main", "nobody reads this"));
    EXPECT_FALSE(std::filesystem::exists("/proc/no-such-folder/tarvix2.log"));
}

}  // namespace
}  // namespace tarvix
