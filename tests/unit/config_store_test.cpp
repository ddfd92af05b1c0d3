/*
 * Checks how the settings store reads, limits and writes its key and value lines. Most tests write
 * exact bytes to a file in a folder of their own, load them into a store and compare the values,
 * or save again and compare the file byte for byte. Saving gives one fixed form, with every key in
 * table order and CR LF ends, whatever the loaded file looked like. The last two tests need no
 * file: one covers the number parsing, the other a reader thread running against a writer.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "config/config_store.h"
#include "test_folder.h"

namespace fs = std::filesystem;
using namespace tarvix;

namespace {

class ConfigFileTest : public ::testing::Test {
  protected:
    tarvix::testing::TestFolder folder_{"tarvix_cfg_", false};
    // Bound while the fixture is being built, so folder_ must stay declared above it.
    const fs::path& dir_ = folder_.path();

    void SetUp() override { path_ = (dir_ / kConfigFileName).string(); }

    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a test calls load().
    void write(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }
    std::string read() const {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The key text already ends with its separator, as in "COM-PORT:", so the value follows
    // directly.
    static std::string line(int key, const std::string& value, const char* end = "\r\n") {
        return std::string(configKeyText(key)) + value + end;
    }
    static std::string defaultFile() {
        std::string out;
        for (int i = 0; i < kConfigKeyCount; ++i) out += line(i, std::string(configDefault(i)));
        return out;
    }

    std::string path_;
    ConfigStore store_;
};

}  // namespace

TEST_F(ConfigFileTest, MissingFileIsCreatedWithTheEighteenDefaultsInCrLf) {
    EXPECT_EQ(store_.load(path_), ConfigLoadResult::Created);
    const std::string text = read();
    EXPECT_EQ(text, defaultFile());
    // The literal 18 fixes the number of keys independently of kConfigKeyCount, which
    // defaultFile() uses itself.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 18);
    // rfind with position 0 can match only at the start, so this tests the first line of the file.
    EXPECT_EQ(text.rfind("(*)Interlace Filter:0\r\n", 0), 0u);
    EXPECT_EQ(store_.captureWidth(), 640);
    EXPECT_EQ(store_.captureHeight(), 480);
    for (int i = 0; i < kConfigKeyCount; ++i) EXPECT_EQ(store_.text(i), configDefault(i)) << i;
}

TEST_F(ConfigFileTest, EmptyFileGivesDefaultsAndStaysEmptyUntilSaved) {
    write("");
    // An existing file counts as loaded even with nothing in it; only a missing one is created.
    EXPECT_EQ(store_.load(path_), ConfigLoadResult::Loaded);
    EXPECT_EQ(read(), "");
    EXPECT_EQ(store_.text(kKeyIdHistory), configDefault(kKeyIdHistory));
    ASSERT_TRUE(store_.save(path_));
    EXPECT_EQ(read(), defaultFile());
}

TEST_F(ConfigFileTest, DamagedKeySixIsReportedAndTheFileIsUntouched) {
    // An empty value, a second digit and a trailing blank are each enough to make the whole load
    // fail, although the line before is good.
    for (const char* bad : {"", "10", "2 "}) {
        const std::string content = line(kKeyFps, "25") + line(kKeyDirection, bad);
        write(content);
        ConfigStore store;
        EXPECT_EQ(store.load(path_), ConfigLoadResult::Damaged) << '"' << bad << '"';
        EXPECT_EQ(read(), content);
    }
    EXPECT_EQ(configLoadDamagedMessage(),
              "LoadCon Tarvix2config.ini is destroyed.\ndelete the Tarvix2config.ini and run "
              "Tarvix2.exe.");
    EXPECT_EQ(configSaveDamagedMessage().rfind("SaveCon Tarvix2config.ini is destroyed.", 0), 0u);
}

TEST_F(ConfigFileTest, LineRulesOfTheReader) {
    write(line(kKeySaveFolder, "") +               // empty value counts as found
          "x" + line(kKeyBackupFolder, "/nope") +  // leading extra character: no key
          "some unknown line\n" +                  // ignored
          line(kKeyComPort, "3", "\n") +           // LF without CR
          line(kKeyComPort, "5") +                 // duplicate: last one wins
          line(kKeyCamera, " 9") +                 // leading blank is part of the value
          line(kKeyIpCamera, "http://127.0.0.1:8080/?action=stream", ""));  // no terminator
    ASSERT_EQ(store_.load(path_), ConfigLoadResult::Loaded);
    EXPECT_EQ(store_.text(kKeySaveFolder), "");
    // The key must start its line: after the extra "x" the line is ignored, and the folder keeps
    // its default instead of "/nope".
    EXPECT_EQ(store_.text(kKeyBackupFolder), "");
    EXPECT_EQ(store_.text(kKeyComPort), "5");
    EXPECT_EQ(store_.text(kKeyCamera), " 9");
    // The text keeps the blank, but the number scan skips it, so " 9" reads as 9.
    EXPECT_EQ(store_.intValue(kKeyCamera), 9);
    EXPECT_EQ(store_.text(kKeyIpCamera), "http://127.0.0.1:8080/?action=stream");
    EXPECT_EQ(store_.text(kKeyFps), "30");  // missing key takes its default
}

// Whole files from Windows, Unix and the old systems (CR alone), and files
// mixing them: every key is read (the camera address on the last line too),
// and the next save writes the same values with CR LF.
TEST_F(ConfigFileTest, EveryLineEndReadsTheSameEighteenValues) {
    // The direction needs a value that load() accepts, and the size needs two numbers for the
    // width and height checks. The other values carry their own key number, so a value stored
    // under the wrong key shows up.
    auto value = [](int key) -> std::string {
        if (key == kKeyCaptureSize) return "800,600";
        if (key == kKeyDirection) return "4";
        if (key == kKeyIpCamera) return "http://10.0.0.5:8080/?action=stream";
        return "v" + std::to_string(key);
    };
    // The expected file after saving is the same for every case, whatever ends were read.
    std::string crLfFile;
    for (int i = 0; i < kConfigKeyCount; ++i) crLfFile += line(i, value(i));
    struct Case {
        const char* what;
        std::vector<std::string> ends;  // used in turn, line by line
        bool lastLineEnded;
    };
    const Case cases[] = {
        {"CR LF", {"\r\n"}, true},
        {"LF", {"\n"}, true},
        {"CR alone", {"\r"}, true},
        {"CR alone, last line without an end", {"\r"}, false},
        {"mixed", {"\r", "\n", "\r\n"}, true},
        {"mixed, CR before LF and LF before CR", {"\n", "\r", "\r", "\n"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file;
        for (int i = 0; i < kConfigKeyCount; ++i) {
            const bool last = i == kConfigKeyCount - 1;
            file += line(i, value(i),
                         last && !c.lastLineEnded ? "" : c.ends[i % c.ends.size()].c_str());
        }
        write(file);
        ConfigStore store;
        ASSERT_EQ(store.load(path_), ConfigLoadResult::Loaded);
        for (int i = 0; i < kConfigKeyCount; ++i) EXPECT_EQ(store.text(i), value(i)) << i;
        EXPECT_EQ(store.captureWidth(), 800);
        EXPECT_EQ(store.captureHeight(), 600);
        ASSERT_TRUE(store.save(path_));
        EXPECT_EQ(read(), crLfFile);
    }
}

// A CR always ends a line: the file's own lines never hold one (values are
// written whole on one line), so a lone CR is an old system's line end.
TEST_F(ConfigFileTest, WhereALineEndsAroundCarriageReturns) {
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::pair<int, std::string>> values;
    };
    // Spelled out rather than built with line(), so that the exact bytes around each CR can be
    // seen in the cases.
    const std::string com = "COM-PORT:";
    const std::string camera = "Camera Number:";
    const std::string save = "SaveFolder:";
    const Case cases[] = {
        {"a lone CR inside a line splits it",
         save + "/a\r" + com + "7\r\n",
         {{kKeySaveFolder, "/a"}, {kKeyComPort, "7"}}},
        {"a lone CR ends the value before a second CR LF",
         com + "7\r\r\n" + camera + "3\r\n",
         {{kKeyComPort, "7"}, {kKeyCamera, "3"}}},
        {"LF then CR are two line ends, not one reversed pair",
         com + "7\n\r" + camera + "3",
         {{kKeyComPort, "7"}, {kKeyCamera, "3"}}},
        {"a CR that ends the file is a line end", com + "7\r", {{kKeyComPort, "7"}}},
        {"a key with nothing before its CR is found, empty",
         save + "\r" + com + "\r",
         {{kKeySaveFolder, ""}, {kKeyComPort, ""}}},
        {"a later line for the same key still wins",
         com + "3\r" + com + "5\n",
         {{kKeyComPort, "5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.file);
        ConfigStore store;
        ASSERT_EQ(store.load(path_), ConfigLoadResult::Loaded);
        // Going through load() also shows that an extra, empty line between two keys does no harm.
        for (const auto& [key, value] : c.values) EXPECT_EQ(store.text(key), value) << key;
        EXPECT_EQ(store.text(kKeyFps), "30");  // keys without a line keep their defaults
    }
}

TEST_F(ConfigFileTest, ReorderedKeysLoadAndAreWrittenBackInTableOrder) {
    std::string content;
    // The keys go in from last to first with an unknown line before each, so neither the order nor
    // the neighbours can help the reader.
    for (int i = kConfigKeyCount - 1; i >= 0; --i)
        content += "junk\r\n" + line(i, "v" + std::to_string(i));
    // The direction is key 6, and "v6" would make load() report damage, so its line is swapped for
    // a valid one.
    content.replace(content.find(line(kKeyDirection, "v6")), line(kKeyDirection, "v6").size(),
                    line(kKeyDirection, "4"));
    write(content);
    ASSERT_EQ(store_.load(path_), ConfigLoadResult::Loaded);
    ASSERT_TRUE(store_.save(path_));
    std::string expected;
    for (int i = 0; i < kConfigKeyCount; ++i)
        expected += line(i, i == kKeyDirection ? "4" : "v" + std::to_string(i));
    // The unknown lines are not kept: saving writes the known keys and nothing else.
    EXPECT_EQ(read(), expected);
    // No temporary file may stay beside the settings after a successful save.
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

TEST_F(ConfigFileTest, LongAndInvalidValuesAreCutSafely) {
    // 10 kB of 3-byte characters: the value is cut at 199 bytes on a character boundary.
    std::string japanese;
    while (japanese.size() < 10000) japanese += "\xE3\x81\x82";  // あ
    // The byte 0xFF never occurs in UTF-8, so there is no character to keep whole and the cut
    // falls at exactly 199 bytes.
    std::string invalid(300, '\xFF');
    write(line(kKeySaveFolder, japanese) + line(kKeyBackupFolder, invalid) +
          line(kKeyDirection, "3"));
    ASSERT_EQ(store_.load(path_), ConfigLoadResult::Loaded);
    // 199 bytes hold 66 characters of 3 bytes and one byte over, which is dropped: 66 * 3 = 198.
    EXPECT_EQ(store_.text(kKeySaveFolder).size(), 198u);  // 66 whole characters
    EXPECT_EQ(store_.text(kKeySaveFolder), japanese.substr(0, 198));
    EXPECT_EQ(store_.text(kKeyBackupFolder), invalid.substr(0, 199));
    // The rest of an overlong line must not be taken for a new line, and the lines after it must
    // still be read.
    EXPECT_EQ(store_.text(kKeyDirection), "3");
    // setText() applies the same limit as load(), so a value set by the program is no longer than
    // one read from a file.
    store_.setText(kKeyIpCamera, std::string(500, 'a'));
    EXPECT_EQ(store_.text(kKeyIpCamera).size(), 199u);
}

TEST_F(ConfigFileTest, SaveReportsFailureAndKeepsTheOldFile) {
    write(defaultFile());
    // The folder loses its write permission, not the file, so no new file can be created beside
    // the old one.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    const bool saved = store_.save(path_);
    // Restored before the checks, so that the file can be examined and the folder removed.
    fs::permissions(dir_, fs::perms::owner_all);
    if (::geteuid() != 0) {  // root may write anyway
        EXPECT_FALSE(saved);
        EXPECT_EQ(read(), defaultFile());
    }
    // Saving does not create a missing folder; it reports failure.
    EXPECT_FALSE(ConfigStore().save((dir_ / "missing" / "x.ini").string()));
}

TEST(ConfigIntegers, AccessorsFollowTheScanRules) {
    struct Case {
        const char* text;
        int first;
        int second;
    };
    // -1 stands for a number that is not there. The comma must follow the first number directly,
    // so "640 ,480" has no second, while a blank after the comma is skipped. A third number spoils
    // both results, and a number too large for int stops at 2147483647.
    const Case cases[] = {
        {"640,480", 640, 480},  {"30", 30, -1},     {"", -1, -1},
        {"abc", -1, -1},        {"640", 640, -1},   {"1,2,3", -1, -1},
        {" -7", -7, -1},        {"+12x", 12, -1},   {"640 ,480", 640, -1},
        {"640, 480", 640, 480}, {",480", -1, -1},   {"99999999999", 2147483647, -1},
        {"0,0", 0, 0},          {"200,x", 200, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseConfigInt(c.text), c.first) << c.text;
        EXPECT_EQ(parseConfigSecond(c.text), c.second) << c.text;
    }
}

TEST(ConfigConcurrency, ReadersNeverSeeAHalfWrittenValue) {
    ConfigStore store;
    // The two values differ in both letter and length, so a mixture of them, or a cut one, equals
    // neither.
    const std::string a(199, 'a');
    const std::string b(150, 'b');
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            const std::string v = store.text(kKeySaveFolder);
            // An empty value is let through too, for reads that come before the first setText().
            if (!v.empty() && v != a && v != b) ++torn;
        }
    });
    for (int i = 0; i < 200000; ++i) store.setText(kKeySaveFolder, (i % 2) ? a : b);
    stop = true;
    // The count is final only once the reader has ended.
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}
