#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>

#include "catalogue/recording_names.h"
#include "config/config_store.h"
#include "config/program_folder.h"

namespace fs = std::filesystem;
using namespace tarvix;

namespace {

std::tm localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// The recording folder from key 16 and the program folder, and the paths in it.
class RecordingFolderTest : public ::testing::Test {
  protected:
    std::string saveFolder;           // key 16
    std::string programFolder = "/";  // where "gazou" is
    std::string path(int id, const std::tm& start) const {
        return makeRecordingPath(recordingFolder(saveFolder, programFolder), id, start);
    }
};

TEST_F(RecordingFolderTest, FolderFromKey16OrProgramFolder) {
    const std::tm start = localTime(2021, 3, 1, 9, 5, 3);
    programFolder = "/exam";
    saveFolder = "";
    EXPECT_EQ(recordingFolder(saveFolder, programFolder), "/exam/gazou");
    EXPECT_EQ(path(42, start), "/exam/gazou/0000004220210301090503.wmv");

    saveFolder = "/rec";
    EXPECT_EQ(recordingFolder(saveFolder, programFolder), "/rec");
    EXPECT_EQ(path(42, start), "/rec/0000004220210301090503.wmv");

    saveFolder = "/rec/";  // chosen with a trailing separator
    EXPECT_EQ(path(42, start), "/rec/0000004220210301090503.wmv");
    saveFolder = "/";
    EXPECT_EQ(path(42, start), "/0000004220210301090503.wmv");
}

TEST_F(RecordingFolderTest, PathsOver300BytesAreRefusedNotCut) {
    const std::tm start = localTime(2020, 12, 5, 14, 30, 7);
    // A folder of 273 bytes gives exactly 300 bytes: "/" and the 26-byte name.
    const std::string folder273 = "/" + std::string(272, 'f');
    saveFolder = "";
    programFolder = folder273.substr(0, 273 - 6);  // + "/gazou"
    EXPECT_EQ(path(12345678, start).size(), 300u);
    programFolder = folder273.substr(0, 274 - 6);
    EXPECT_EQ(path(12345678, start), "");
    // Multi-byte folder names count in bytes: 91 three-byte characters.
    std::string wide = "/";
    for (int i = 0; i < 91; ++i) wide += "\xE9\x8C\xB2";
    programFolder = wide;  // 274 bytes + "/gazou" + "/" + name
    EXPECT_EQ(path(12345678, start), "");
}

TEST_F(RecordingFolderTest, IdsAndTimesThatWouldNotMakeAName) {
    programFolder = "/exam";
    saveFolder = "";
    const std::tm start = localTime(2021, 3, 1, 9, 5, 3);
    EXPECT_EQ(path(0, start), "/exam/gazou/0000000020210301090503.wmv");
    EXPECT_EQ(path(99999999, start), "/exam/gazou/9999999920210301090503.wmv");
    EXPECT_EQ(path(100000000, start), "");
    EXPECT_EQ(path(-1, start), "");
    EXPECT_EQ(path(42, localTime(2021, 13, 1, 9, 5, 3)), "");
    EXPECT_EQ(path(42, localTime(10000, 1, 1, 0, 0, 0)), "");
}

// The system cuts a path at a NUL byte, so the file checked or written would
// not be the file named: such paths are never handed out.
TEST_F(RecordingFolderTest, NoPathWithANulByte) {
    using namespace std::string_literals;
    saveFolder = "/rec\0/etc"s;
    EXPECT_EQ(path(42, localTime(2021, 3, 1, 9, 5, 3)), "");

    const std::string named = "/rec\0/x/0000004220210301090503.wmv"s;
    EXPECT_EQ(referenceCopyPath(named), std::nullopt);
    EXPECT_EQ(pathWithId(named, 77), "");
    EXPECT_THROW(trimmedCopyPath(named, 0), TrimNameError);
}

TEST(RecordingName, ParsesTheWorkedExample) {
    RecordingName f;
    std::string label;
    EXPECT_EQ(parseRecordingName("0000004220210301090503.wmv", &f, &label), 42);
    EXPECT_EQ(label, "00000042 2021-03-01 09:05");
    EXPECT_EQ(label.size(), 25u);
    EXPECT_EQ(f.year, 2021);
    EXPECT_EQ(f.month, 3);
    EXPECT_EQ(f.day, 1);
    EXPECT_EQ(f.hour, 9);
    EXPECT_EQ(f.minute, 5);
    EXPECT_EQ(f.second, 3);
    EXPECT_EQ(f.rest, ".wmv");

    EXPECT_EQ(parseRecordingName("1234567820201205143007.avi", &f, &label), 12345678);
    EXPECT_EQ(label, "12345678 2020-12-05 14:30");
    EXPECT_EQ(f.rest, ".avi");
}

TEST(RecordingName, RejectsAndPartialNames) {
    struct Case {
        std::string name;
        int id;
    };
    const Case cases[] = {
        {"abc", -1},
        {"abcd", -1},
        {"abcde", 0},  // no digits: nothing read
        {"12ab"
         "0301090503.wmv",
         12},                                 // stops at the first non-digit
        {"00000042/20210301090503.wmv", -1},  // a separator is never a name
        {"-0000042"
         "20210301090503.wmv",
         0},  // no sign: IDs are never negative
        {"0000004220210301090503.wmv" + std::string(23, 'x'), 42},  // 49 bytes
        {"0000004220210301090503.wmv" + std::string(24, 'x'), -1},  // 50 bytes
    };
    for (const auto& c : cases) {
        std::string label = "unset";
        EXPECT_EQ(parseRecordingName(c.name, nullptr, &label), c.id) << c.name;
        if (c.id == -1) {
            EXPECT_EQ(label, "unset") << c.name;
        }
    }
}

TEST(RecordingName, FileNameAndIdOfName) {
    EXPECT_EQ(fileNameOf("/data/gazou/0000004220210301090503.wmv"), "0000004220210301090503.wmv");
    EXPECT_EQ(fileNameOf("0000004220210301090503.wmv"), "0000004220210301090503.wmv");
    EXPECT_EQ(fileNameOf("/data/gazou/"), "");

    EXPECT_EQ(idOfName("0000004220210301090503.wmv"), 42);
    EXPECT_EQ(idOfName("99000000"), 99000000);
    EXPECT_EQ(idOfName("123456789"), 12345678);  // only the first eight characters
    EXPECT_EQ(idOfName("12x45678"), 12);
    EXPECT_EQ(idOfName(""), 0);
}

TEST(RecordingName, ReferenceNames) {
    EXPECT_TRUE(isReferenceName("/r/9900000020210301090503.wmv"));
    EXPECT_TRUE(isReferenceName("9123456720210301090503.wmv"));
    EXPECT_FALSE(isReferenceName("/r/0900000020210301090503.wmv"));
    EXPECT_FALSE(isReferenceName("900000020210301090503.wmv"));  // 25 characters

    EXPECT_EQ(referenceCopyPath("/rec/0000004220210301090503.wmv"),
              "/rec/9900000020210301090503.wmv");
    EXPECT_EQ(referenceCopyPath("/rec/sub/1234567820201205143007.avi"),
              "/rec/sub/9900000020201205143007.avi");
    EXPECT_EQ(referenceCopyPath("/rec/0000004219990301090503.wmv"), std::nullopt);  // year 1999
    EXPECT_EQ(referenceCopyPath("/rec/0000004220210301090503.mp4"), std::nullopt);

    // '2' sits 18 places before the end, but the name is too short to hold
    // the ID: replacing there would rename a folder, not the file.
    std::string shortName = "/data/archive/recordings/x/12.wmv";
    shortName[shortName.size() - 18] = '2';
    ASSERT_GE(shortName.size(), 26u);
    EXPECT_EQ(referenceCopyPath(shortName), std::nullopt);

    const std::string longPath = "/" + std::string(274, 'd') + "/0000004220210301090503.wmv";
    EXPECT_EQ(longPath.size(), 302u);
    EXPECT_EQ(referenceCopyPath(longPath), std::nullopt);
}

TEST(RecordingName, PathWithAnotherId) {
    EXPECT_EQ(pathWithId("/rec/0000004220210301090503.wmv", 77), "/rec/0000007720210301090503.wmv");
    EXPECT_EQ(pathWithId("0000004220210301090503.wmv", 99999999), "9999999920210301090503.wmv");
    EXPECT_EQ(pathWithId("/rec/short.wmv", 77), "");
    EXPECT_EQ(pathWithId("/rec/0000004220210301090503.wmv", 100000000), "");
    EXPECT_EQ(pathWithId("/rec/0000004220210301090503.wmv", -5), "");
}

// Trimmed copies are named in a real temporary folder, in a fixed time zone
// with daylight saving, so midnight, new year and the clock change all occur
// in local time as the system sees it.
class TrimmedCopyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        hadTz_ = tz != nullptr;
        if (hadTz_) savedTz_ = tz;
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        dir_ = fs::temp_directory_path() /
               ("tarvix_trim_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        if (hadTz_) {
            setenv("TZ", savedTz_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    std::string path(const std::string& name) const { return dir_.string() + "/" + name; }
    void touch(const std::string& name) const { std::ofstream(path(name)) << "x"; }

    fs::path dir_;

  private:
    bool hadTz_ = false;
    std::string savedTz_;
};

TEST_F(TrimmedCopyTest, MovesTheStartTimeOnInLocalTime) {
    struct Case {
        const char* source;
        int offset;
        const char* expected;
    };
    const Case cases[] = {
        {"0000004220210301090503.wmv", 0, "0000004220210301090504.wmv"},  // 0 means one second
        {"0000004220210301090503.wmv", 125, "0000004220210301090708.wmv"},
        {"0000004220210301090503.wmv", -5, "0000004220210301090503.wmv"},  // nothing added
        {"0000004220201231235959.wmv", 1, "0000004220210101000000.wmv"},   // new year
        {"0000004220210301235959.wmv", 0, "0000004220210302000000.wmv"},   // midnight
        {"0000004220210228235959.wmv", 1, "0000004220210301000000.wmv"},
        {"0000004220200228235959.wmv", 1, "0000004220200229000000.wmv"},  // leap day
        {"0000004220210328015959.wmv", 1, "0000004220210328030000.wmv"},  // clocks go forward
        {"9900000020210301090503.avi", 3600, "9900000020210301100503.wmv"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimmedCopyPath(path(c.source), c.offset), path(c.expected)) << c.source;
    }
}

TEST_F(TrimmedCopyTest, NeverNamesAnExistingFile) {
    touch("0000004220210301090503.wmv");
    touch("0000004220210301090504.wmv");
    touch("0000004220210301090505.wmv");
    fs::create_directory(path("0000004220210301090506.wmv"));  // a folder counts as taken
    fs::create_symlink(path("missing"), path("0000004220210301090507.wmv"));  // so does a link
    EXPECT_EQ(trimmedCopyPath(path("0000004220210301090503.wmv"), 0),
              path("0000004220210301090508.wmv"));
    // A negative offset keeps the source's own time, which is taken by the source.
    EXPECT_EQ(trimmedCopyPath(path("0000004220210301090503.wmv"), -1),
              path("0000004220210301090508.wmv"));
    // The search for a free name continues across midnight as well.
    touch("0000004220211231235959.wmv");
    touch("0000004220220101000000.wmv");
    EXPECT_EQ(trimmedCopyPath(path("0000004220211231235958.wmv"), 1),
              path("0000004220220101000001.wmv"));
}

TEST_F(TrimmedCopyTest, RefusesNamesItCannotRead) {
    const char* bad[] = {
        "0000004220211301090503.wmv",  // month 13
        "0000004220210300090503.wmv",  // day 0
        "0000004220210301240503.wmv",  // hour 24
        "0000004220210301096003.wmv",  // minute 60
        "0000004220210301090560.wmv",  // second 60
        "0000004219690301090503.wmv",  // before 1970
        "00000042202103010905.wmv",    // too short for a recording name
        "0000004220210301x90503.wmv",  // not digits
        "notarecording.wmv",
    };
    for (const char* name : bad) {
        EXPECT_THROW(trimmedCopyPath(path(name), 0), TrimNameError) << name;
    }
    EXPECT_THROW(trimmedCopyPath(path("0000004220210301090503.wmv" + std::string(24, 'x')), 0),
                 TrimNameError);
    EXPECT_THROW(trimmedCopyPath("/" + std::string(274, 'd') + "/0000004220210301090503.wmv", 0),
                 TrimNameError);
}

TEST(LengthText, WholeSecondsAndMinutes) {
    struct Case {
        float seconds;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, " 01s"},   {0.5f, " 00s"},    {7.0f, " 07s"},      {59.9f, " 59s"},
        {60.0f, "1m00s"}, {125.9f, "2m05s"}, {3725.2f, "62m05s"},
    };
    for (const auto& c : cases) EXPECT_EQ(lengthText(c.seconds), c.text) << c.seconds;
}

TEST(LengthText, UnmeasurableLengthsGetTheUnknownText) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float s : {nan, inf, -inf, -1.0f, 3.0e9f}) {
        EXPECT_EQ(lengthText(s), kUnknownLengthText) << s;
    }
    EXPECT_NE(std::string(kUnknownLengthText), "0");  // "0" would mean "not measured yet"

    struct Case {
        double frames;
        double fps;
        std::string text;
    };
    const double dnan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {300, 30, " 10s"},
        {0, 30, " 01s"},
        {3600, 29.97, "2m00s"},
        {100, 0, kUnknownLengthText},  // a file that does not open
        {0, 0, kUnknownLengthText},
        {-1, 0, kUnknownLengthText},
        {100, -30, kUnknownLengthText},
        {100, dnan, kUnknownLengthText},
        {dnan, 30, kUnknownLengthText},
        {-5, 30, kUnknownLengthText},
        {1e300, 30, kUnknownLengthText},
        {100, 1e-300, kUnknownLengthText},  // no float rate, so no division
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lengthTextOf(c.frames, c.fps), c.text) << c.frames << " / " << c.fps;
    }
}

TEST(RememberId, KeepsTheLastTenDistinctIdsNewestFirst) {
    const std::string def(configDefault(kKeyIdHistory));
    struct Case {
        std::string history;
        std::string id;
        std::string expected;
    };
    const Case cases[] = {
        {def, "00000555",
         "00000555,00000111,00000222,00000333,00000444,00000666,00000777,00000888,00000999,"
         "00000123"},
        {def, "12345678",
         "12345678,00000111,00000222,00000333,00000444,00000555,00000666,00000777,00000888,"
         "00000999"},
        {def, "00000123",
         "00000123,00000111,00000222,00000333,00000444,00000555,00000666,00000777,00000888,"
         "00000999"},
        {def, "00000111", def},
        {def, "00000000", def},
        {def, "0055", def},      // part of an entry is not an ID
        {def, "0000,555", def},  // would break the list apart
        {"", "12345678", "12345678"},
        {"00000042", "00000042", "00000042"},
        {"00000042,00000043", "00000043", "00000043,00000042"},
    };
    for (const auto& c : cases) {
        const std::string result = rememberId(c.history, c.id);
        EXPECT_EQ(result, c.expected) << c.history << " + " << c.id;
        EXPECT_LE(result.size(), kIdHistoryMaxBytes);
    }
}

}  // namespace
