// The replacement of a recording by its tagged copy, at the moment between
// the copy and the rename: whatever another program did to the recording's
// name meanwhile (nothing, a file renamed over it, a delete), no file but
// the one the copy was made from is ever replaced or removed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "test_folder.h"
#include "util/file_replace.h"
#include "util/unique_fd.h"

namespace fs = std::filesystem;
using namespace tarvix;

namespace {

void put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(ReplaceIfStillSame, OnlyTheFileTheCopyWasMadeFromIsReplaced) {
    tarvix::testing::TestFolder folder("tarvix_replace_", false);
    const fs::path recording = folder.path() / "0000004220210301090503.wmv";
    const fs::path copy = folder.path() / ".0000004220210301090503.wmv.tags";
    const fs::path other = folder.path() / "other.wmv";
    struct Case {
        const char* what;
        // What happens to the recording's name after the copy was made.
        void (*meanwhile)(const fs::path& recording, const fs::path& other);
        ReplaceOutcome outcome;
        std::optional<std::string> atRecording;  // none: nothing there
        bool copyLeft;
    } cases[] = {
        {"nothing", [](const fs::path&, const fs::path&) {}, ReplaceOutcome::Replaced, "tagged",
         false},
        {"another file renamed over it",
         [](const fs::path& r, const fs::path& o) { fs::rename(o, r); },
         ReplaceOutcome::PathChanged, "someone else's", true},
        {"deleted", [](const fs::path& r, const fs::path&) { fs::remove(r); },
         ReplaceOutcome::PathGone, std::nullopt, true},
        {"deleted and made again by another program",
         [](const fs::path& r, const fs::path&) {
             fs::remove(r);
             put(r, "someone else's");
         },
         ReplaceOutcome::PathChanged, "someone else's", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(recording, "original");
        put(copy, "tagged");
        put(other, "someone else's");
        // Open while the copy is made, as the tag module holds it.
        const UniqueFd copied(::open(recording.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_GE(copied.get(), 0);
        c.meanwhile(recording, other);
        const ReplaceResult result =
            replaceIfStillSame(copy.string(), recording.string(), copied.get());
        EXPECT_EQ(result.outcome, c.outcome);
        if (c.atRecording) {
            EXPECT_EQ(text(recording), *c.atRecording);
        } else {
            EXPECT_FALSE(fs::exists(recording));
        }
        EXPECT_EQ(fs::exists(copy), c.copyLeft);
        if (c.copyLeft) {
            EXPECT_EQ(text(copy), "tagged");  // the caller's to remove
        }
        fs::remove(copy);
        fs::remove(other);
        fs::remove(recording);
    }
}
