#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "config/config_store.h"
#include "test_folder.h"

namespace fs = std::filesystem;
using namespace tarvix;

namespace {

class ConfigFileTest : public ::testing::Test {
protected:
    tarvix::testing::TestFolder folder_{"tarvix_cfg_", false};
    const fs::path& dir_ = folder_.path();

    void SetUp() override {
        path_ = (dir_ / kConfigFileName).string();
    }

    void write(const std::string& bytes) {
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    std::string read() const {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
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
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 18);
    EXPECT_EQ(text.rfind("(*)Interlace Filter:0\r\n", 0), 0u);
    EXPECT_EQ(store_.captureWidth(), 640);
    EXPECT_EQ(store_.captureHeight(), 480);
    for (int i = 0; i < kConfigKeyCount; ++i) EXPECT_EQ(store_.text(i), configDefault(i)) << i;
}

TEST_F(ConfigFileTest, EmptyFileGivesDefaultsAndStaysEmptyUntilSaved) {
    write("");
    EXPECT_EQ(store_.load(path_), ConfigLoadResult::Loaded);
    EXPECT_EQ(read(), "");
    EXPECT_EQ(store_.text(kKeyIdHistory), configDefault(kKeyIdHistory));
    ASSERT_TRUE(store_.save(path_));
    EXPECT_EQ(read(), defaultFile());
}

TEST_F(ConfigFileTest, DamagedKeySixIsReportedAndTheFileIsUntouched) {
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
    write(line(kKeySaveFolder, "") +                       // empty value counts as found
          "x" + line(kKeyBackupFolder, "/nope") +          // leading extra character: no key
          "some unknown line\n" +                          // ignored
          line(kKeyComPort, "3", "\n") +                   // LF without CR
          line(kKeyComPort, "5") +                         // duplicate: last one wins
          line(kKeyCamera, " 9") +                         // leading blank is part of the value
          line(kKeyIpCamera, "http://127.0.0.1:8080/?action=stream", ""));  // no terminator
    ASSERT_EQ(store_.load(path_), ConfigLoadResult::Loaded);
    EXPECT_EQ(store_.text(kKeySaveFolder), "");
    EXPECT_EQ(store_.text(kKeyBackupFolder), "");
    EXPECT_EQ(store_.text(kKeyComPort), "5");
    EXPECT_EQ(store_.text(kKeyCamera), " 9");
    EXPECT_EQ(store_.intValue(kKeyCamera), 9);
    EXPECT_EQ(store_.text(kKeyIpCamera), "http://127.0.0.1:8080/?action=stream");
    EXPECT_EQ(store_.text(kKeyFps), "30");  // missing key takes its default
}

TEST_F(ConfigFileTest, ReorderedKeysLoadAndAreWrittenBackInTableOrder) {
    std::string content;
    for (int i = kConfigKeyCount - 1; i >= 0; --i) content += "junk\r\n" + line(i, "v" + std::to_string(i));
    content.replace(content.find(line(kKeyDirection, "v6")), line(kKeyDirection, "v6").size(),
                    line(kKeyDirection, "4"));
    write(content);
    ASSERT_EQ(store_.load(path_), ConfigLoadResult::Loaded);
    ASSERT_TRUE(store_.save(path_));
    std::string expected;
    for (int i = 0; i < kConfigKeyCount; ++i)
        expected += line(i, i == kKeyDirection ? "4" : "v" + std::to_string(i));
    EXPECT_EQ(read(), expected);
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

TEST_F(ConfigFileTest, LongAndInvalidValuesAreCutSafely) {
    // 10 kB of 3-byte characters: the value is cut at 199 bytes on a character boundary.
    std::string japanese;
    while (japanese.size() < 10000) japanese += "\xE3\x81\x82";  // あ
    std::string invalid(300, '\xFF');
    write(line(kKeySaveFolder, japanese) + line(kKeyBackupFolder, invalid) +
          line(kKeyDirection, "3"));
    ASSERT_EQ(store_.load(path_), ConfigLoadResult::Loaded);
    EXPECT_EQ(store_.text(kKeySaveFolder).size(), 198u);  // 66 whole characters
    EXPECT_EQ(store_.text(kKeySaveFolder), japanese.substr(0, 198));
    EXPECT_EQ(store_.text(kKeyBackupFolder), invalid.substr(0, 199));
    EXPECT_EQ(store_.text(kKeyDirection), "3");
    store_.setText(kKeyIpCamera, std::string(500, 'a'));
    EXPECT_EQ(store_.text(kKeyIpCamera).size(), 199u);
}

TEST_F(ConfigFileTest, SaveReportsFailureAndKeepsTheOldFile) {
    write(defaultFile());
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    const bool saved = store_.save(path_);
    fs::permissions(dir_, fs::perms::owner_all);
    if (::geteuid() != 0) {  // root may write anyway
        EXPECT_FALSE(saved);
        EXPECT_EQ(read(), defaultFile());
    }
    EXPECT_FALSE(ConfigStore().save((dir_ / "missing" / "x.ini").string()));
}

TEST(ConfigIntegers, AccessorsFollowTheScanRules) {
    struct Case {
        const char* text;
        int first;
        int second;
    };
    const Case cases[] = {
        {"640,480", 640, 480}, {"30", 30, -1},        {"", -1, -1},
        {"abc", -1, -1},       {"640", 640, -1},      {"1,2,3", -1, -1},
        {" -7", -7, -1},       {"+12x", 12, -1},      {"640 ,480", 640, -1},
        {"640, 480", 640, 480}, {",480", -1, -1},     {"99999999999", 2147483647, -1},
        {"0,0", 0, 0},         {"200,x", 200, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseConfigInt(c.text), c.first) << c.text;
        EXPECT_EQ(parseConfigSecond(c.text), c.second) << c.text;
    }
}

TEST(ConfigConcurrency, ReadersNeverSeeAHalfWrittenValue) {
    ConfigStore store;
    const std::string a(199, 'a');
    const std::string b(150, 'b');
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            const std::string v = store.text(kKeySaveFolder);
            if (!v.empty() && v != a && v != b) ++torn;
        }
    });
    for (int i = 0; i < 200000; ++i) store.setText(kKeySaveFolder, (i % 2) ? a : b);
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}
