#pragma once
#include <string>

#include "catalogue/memo_tags.h"

namespace tarvix {

// The file name of the tag module, built beside the executable.
inline constexpr const char* kTagModuleFileName = "libtarvix_tags.so";

// The memo tags through the tag module, loaded from `modulePath` (normally
// the executable's folder + kTagModuleFileName) for each operation and
// released after it, so a module replaced or removed while the program runs
// is seen at the next operation. Safe to call from several threads: the
// module keeps what it loaded per thread.
class TagModuleMemoTags final : public MemoTags {
  public:
    explicit TagModuleMemoTags(std::string modulePath) : modulePath_(std::move(modulePath)) {}
    MemoTagResult readMemo(const std::filesystem::path& recording) override;
    MemoTagResult writeMemo(const std::filesystem::path& recording,
                            const std::string& memo) override;

  private:
    std::string modulePath_;
};

}  // namespace tarvix
