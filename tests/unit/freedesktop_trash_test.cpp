/*
 * Moves real files to the trash through FreedesktopTrash and checks the result on disk and in the
 * log. The fixture gives each test its own home, data and working folders by changing the
 * environment and the current directory, which belong to the whole process. SetUp therefore saves
 * the old values first, and TearDown puts them back before it deletes the folders.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "lines_log.h"
#include "platform/linux/freedesktop_trash.h"

namespace fs = std::filesystem;
using namespace tarvix;

namespace {

// Points HOME and XDG_DATA_HOME into a private folder for one test and puts
// them back afterwards.
class TrashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name keep test programs running at the same time out of each other's
        // folders.
        root_ = fs::temp_directory_path() /
                ("tarvix_trash_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "home");
        fs::create_directories(root_ / "work");
        save("HOME", home_);
        save("XDG_DATA_HOME", dataHome_);
        ::setenv("HOME", (root_ / "home").c_str(), 1);
        // Only the path is set; the folder is not created, so the first move has to cope with its
        // absence.
        dataDir_ = root_ / "home" / "data-not-made-yet";
        ::setenv("XDG_DATA_HOME", dataDir_.c_str(), 1);
        previousDir_ = fs::current_path();
        fs::current_path(root_ / "work");
    }
    void TearDown() override {
        // Leaves the working folder before it is deleted, so the process does not stay in a
        // directory that no longer exists.
        fs::current_path(previousDir_);
        restore("HOME", home_);
        restore("XDG_DATA_HOME", dataHome_);
        fs::remove_all(root_);
    }
    static void save(const char* name, std::optional<std::string>& into) {
        // Copies the text, because a later setenv may invalidate the pointer from getenv. An unset
        // variable leaves the optional empty, and restore then unsets it again instead of setting
        // it to an empty text.
        if (const char* v = std::getenv(name)) into = v;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

    fs::path root_;
    fs::path dataDir_;
    fs::path previousDir_;
    std::optional<std::string> home_;
    std::optional<std::string> dataHome_;
};

TEST_F(TrashTest, FileLandsInTheUsersTrashEvenWhenTheDataFolderIsMissing) {
    const fs::path file = root_ / "work" / "0000004220210301090503.wmv";
    // The temporary stream closes at the end of the statement, so the text is written before the
    // move.
    std::ofstream(file) << "partial recording";
    tarvix::testing::LinesLog log;
    FreedesktopTrash trash(log);
    ASSERT_TRUE(trash.moveToTrash(file.string()));
    EXPECT_FALSE(fs::exists(file));
    const fs::path trashed = dataDir_ / "Trash" / "files" / file.filename();
    ASSERT_TRUE(fs::exists(trashed));
    std::ifstream in(trashed);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "partial recording");
    EXPECT_TRUE(fs::exists(dataDir_ / "Trash" / "info" / "0000004220210301090503.wmv.trashinfo"));
    // Not the fallback of a missing data folder: nothing beside the working folder.
    EXPECT_FALSE(fs::exists(root_ / "work" / "files"));
    // The action trail names both places.
    EXPECT_EQ(log.formatted(), std::vector<std::string>{"INFO  trash   moved to the trash: " +
                                                        file.string() + " -> " + trashed.string()});
}

TEST_F(TrashTest, MissingFileIsAFailureAndLoggedAsOne) {
    tarvix::testing::LinesLog log;
    FreedesktopTrash trash(log);
    const std::string missing = (root_ / "work" / "nothing.wmv").string();
    EXPECT_FALSE(trash.moveToTrash(missing));
    EXPECT_EQ(log.formatted(), std::vector<std::string>{"WARN  trash   not moved to the trash: " +
                                                        missing + ": no such file"});
}

TEST_F(TrashTest, SameNameTwiceKeepsBoth) {
    FreedesktopTrash trash;
    const fs::path file = root_ / "work" / "a.wmv";
    std::ofstream(file) << "1";
    ASSERT_TRUE(trash.moveToTrash(file.string()));
    // The first move took the file away, so this creates a new one under the same name while its
    // namesake is in the trash.
    std::ofstream(file) << "2";
    ASSERT_TRUE(trash.moveToTrash(file.string()));
    int n = 0;
    // Counts entries only; the name given to the second file is left open.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dataDir_ / "Trash" / "files")) ++n;
    EXPECT_EQ(n, 2);
}

}  // namespace
