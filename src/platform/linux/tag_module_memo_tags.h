#pragma once
#include <string>
#include <vector>

#include "catalogue/memo_tags.h"
#include "util/diagnostics_log.h"

namespace tarvix {

// The file name of the tag module, built beside the executable.
inline constexpr const char* kTagModuleFileName = "libtarvix_tags.so";

// The memo tags through the tag module, loaded for each operation from the
// first of `modulePlaces` where a file lies (see installed_files.h) and
// released after it, so a module replaced, installed or removed while the
// program runs is seen at the next operation. Safe to call from several
// threads: the module keeps what it loaded per thread. Every memo write is
// logged with its outcome (module "memo"; the memo's length, never its
// text: it may name the patient).
class TagModuleMemoTags final : public MemoTags {
  public:
    explicit TagModuleMemoTags(std::vector<std::string> modulePlaces,
                               DiagnosticsLog& log = nullLog())
        : modulePlaces_(std::move(modulePlaces)), log_(log) {}
    explicit TagModuleMemoTags(std::string modulePath, DiagnosticsLog& log = nullLog())
        : TagModuleMemoTags(std::vector<std::string>{std::move(modulePath)}, log) {}
    MemoTagResult readMemo(const std::filesystem::path& recording) override;
    MemoTagResult writeMemo(const std::filesystem::path& recording,
                            const std::string& memo) override;

  private:
    std::string modulePath() const;
    MemoTagResult writeTags(const std::filesystem::path& recording, const std::string& memo);

    std::vector<std::string> modulePlaces_;
    DiagnosticsLog& log_;
};

}  // namespace tarvix
