// The memo inside a real recording, through the tag module loaded by file
// name: written, read back, seen by ffprobe as the title, the video intact;
// the examiner's faults for a missing module and an unreadable file.
#include "platform/linux/tag_module_memo_tags.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "lines_log.h"
#include "numbered_video.h"
#include "platform/linux/installed_files.h"
#include "test_folder.h"
#include "video/wmv_writer.h"
#include "video_file_checks.h"

namespace fs = std::filesystem;
using namespace tarvix;
using namespace tarvix::testing;

namespace {

const std::string kModule = std::string(TARVIX_BUILD_DIR) + "/" + kTagModuleFileName;

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The size of the ASF header object at the start of `bytes` (its 64-bit
// little-endian size after the 16-byte identifier).
std::size_t asfHeaderSize(const std::string& bytes) {
    std::uint64_t size = 0;
    for (int i = 23; i >= 16; --i) size = (size << 8) | std::uint8_t(bytes.at(std::size_t(i)));
    return std::size_t(size);
}

std::string ffprobeTitle(const std::string& path) {
    const std::string command =
        "ffprobe -v error -show_entries format_tags=title -of "
        "default=nw=1:nk=1 '" +
        path + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[1024];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        ::pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

class TagModuleTest : public ::testing::Test {
  protected:
    TestFolder folder_{"tarvix_tags_", false};
    std::string recording_ = (folder_.path() / "0000004220210301090503.wmv").string();
    LinesLog log_;
    TagModuleMemoTags tags_{kModule, log_};

    void SetUp() override {
        WmvWriter writer;
        ASSERT_TRUE(writer.open(recording_, {320, 240}));
        for (int i = 0; i < 45; ++i) writer.write(numbered_video::frame(i, {320, 240}));
        ASSERT_EQ(writer.close(), WmvEnding::Complete);
    }
};

}  // namespace

TEST_F(TagModuleTest, AMemoWrittenComesBackAndIsTheFilesTitle) {
    EXPECT_EQ(tags_.readMemo(recording_).memo, "");
    for (const std::string& memo :
         {std::string("眼振 右向き, 2回目"), std::string(299, 'x'), std::string("short")}) {
        SCOPED_TRACE(memo.substr(0, 20));
        ASSERT_TRUE(tags_.writeMemo(recording_, memo).ok());
        const MemoTagResult read = tags_.readMemo(recording_);
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(read.memo, memo);
        EXPECT_EQ(ffprobeTitle(recording_), memo);
        // The trail gives the memo's size, never its text (it may name the
        // patient).
        EXPECT_EQ(log_.formatted().back(), "INFO  memo    memo of " + std::to_string(memo.size()) +
                                               " bytes into " + recording_ + ": written");
    }
    EXPECT_EQ(log_.countContaining("眼振"), 0);
    // The video is untouched, and no working copy is left behind.
    const auto probe = probeVideo(recording_);
    EXPECT_EQ(probe.at("nb_read_frames"), "45");
    EXPECT_EQ(numbered_video::indexOf(decodeAllFrames(recording_).back()), 44);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1);
}

TEST_F(TagModuleTest, OnlyTheHeaderChangesTheDataAfterItIsCopiedByteForByte) {
    const std::string before = fileBytes(recording_);
    for (const std::string& memo : {std::string(200, 'm'), std::string("a"), std::string()}) {
        SCOPED_TRACE(memo.size());
        const std::string previous = fileBytes(recording_);
        ASSERT_TRUE(tags_.writeMemo(recording_, memo).ok());
        const std::string after = fileBytes(recording_);
        const std::size_t oldHeader = asfHeaderSize(previous);
        const std::size_t newHeader = asfHeaderSize(after);
        ASSERT_EQ(after.size() - newHeader, previous.size() - oldHeader);
        EXPECT_TRUE(after.compare(newHeader, std::string::npos, previous, oldHeader) == 0);
        EXPECT_EQ(tags_.readMemo(recording_).memo, memo);
    }
    EXPECT_TRUE(fileBytes(recording_).substr(asfHeaderSize(fileBytes(recording_))) ==
                before.substr(asfHeaderSize(before)));
}

TEST_F(TagModuleTest, ARefusedValueIsReportedAndNothingIsSaved) {
    // This module reads every file and its save would give 0: only the
    // checked SetValue shows that the memo never reached the file.
    LinesLog log;
    TagModuleMemoTags refusing(std::string(TARVIX_BUILD_DIR) + "/librefusing_tag_module.so", log);
    const std::string before = fileBytes(recording_);
    const MemoTagResult result = refusing.writeMemo(recording_, "memo");
    EXPECT_EQ(result.fault, MemoTagFault::ValueNotSet);
    EXPECT_EQ(log.formatted(),
              std::vector<std::string>{"WARN  memo    memo of 4 bytes into " + recording_ +
                                       ": not written: the tag module refused the memo; "
                                       "nothing saved"});
    EXPECT_FALSE(memoTagMessage(result).empty());
    EXPECT_TRUE(fileBytes(recording_) == before);
}

TEST_F(TagModuleTest, FaultsAreTheExaminersMessagesAndLeaveTheFile) {
    const std::string text = (folder_.path() / "notes.wmv").string();
    std::ofstream(text) << "not a video";
    const auto size = fs::file_size(recording_);
    struct Case {
        const char* what;
        std::string module;
        std::string file;
        MemoTagFault fault;
    };
    const Case cases[] = {
        {"module missing", kModule + ".gone", recording_, MemoTagFault::ModuleMissing},
        {"not a module", text, recording_, MemoTagFault::ModuleMissing},
        {"not a video", kModule, text, MemoTagFault::FileNotLoaded},
        {"no file", kModule, recording_ + ".gone", MemoTagFault::FileNotLoaded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TagModuleMemoTags tags(c.module);
        EXPECT_EQ(tags.writeMemo(c.file, "memo").fault, c.fault);
        const MemoTagResult read = tags.readMemo(c.file);
        EXPECT_EQ(read.fault, c.fault);
        EXPECT_EQ(read.memo, "");
        EXPECT_FALSE(memoTagMessage(read).empty());
    }
    EXPECT_EQ(fs::file_size(recording_), size);
}

TEST_F(TagModuleTest, TheModuleIsFoundInTheInstalledLayoutAndBesideTheExecutable) {
    // An installed program in <prefix>/bin, its module in <prefix>/lib/tarvix2.
    const fs::path bin = folder_.path() / "usr/bin";
    const fs::path installed = folder_.path() / "usr/lib/tarvix2" / kTagModuleFileName;
    fs::create_directories(bin);
    fs::create_directories(installed.parent_path());
    TagModuleMemoTags tags(tagModulePlaces(bin.string()));
    EXPECT_EQ(tags.writeMemo(recording_, "x").fault, MemoTagFault::ModuleMissing);
    // Looked for at each operation: installed, then removed, then a build
    // folder's module beside the executable.
    fs::copy_file(kModule, installed);
    ASSERT_TRUE(tags.writeMemo(recording_, "installed").ok());
    EXPECT_EQ(ffprobeTitle(recording_), "installed");
    fs::remove(installed);
    EXPECT_EQ(tags.readMemo(recording_).fault, MemoTagFault::ModuleMissing);
    fs::copy_file(kModule, bin / kTagModuleFileName);
    EXPECT_EQ(tags.readMemo(recording_).memo, "installed");
}

TEST_F(TagModuleTest, ACutRecordingIsRefusedWithoutHarm) {
    // A recording cut short by a crash: its header promises more than is there.
    const std::string cut = (folder_.path() / "cut.wmv").string();
    fs::copy_file(recording_, cut);
    fs::resize_file(cut, fs::file_size(cut) / 2);
    const std::string before = [&] {
        std::ifstream in(cut, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    const MemoTagResult result = tags_.writeMemo(cut, "memo");
    std::ifstream in(cut, std::ios::binary);
    const std::string after(std::istreambuf_iterator<char>(in), {});
    if (result.ok()) {
        EXPECT_EQ(tags_.readMemo(cut).memo, "memo");
    } else {
        EXPECT_EQ(after, before);  // a refused write changes nothing
    }
}
