#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace tarvix::testing {

// A fresh folder for one test, named after the test so parallel runs never
// share one, removed afterwards. With `enter` it is also the current
// directory while the test runs, with its own "gazou", as the program sees
// its folder at start.
class TestFolder {
  public:
    TestFolder(const std::string& prefix, bool enter) : entered_(enter) {
        path_ = std::filesystem::temp_directory_path() /
                (prefix + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(enter ? path_ / "gazou" : path_);
        if (enter) {
            previous_ = std::filesystem::current_path();
            std::filesystem::current_path(path_);
        }
    }
    ~TestFolder() {
        if (entered_) std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
    bool entered_;
};

}  // namespace tarvix::testing
