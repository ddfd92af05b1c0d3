#pragma once
#include <cstdio>
#include <filesystem>
#include <string>

namespace tarvix {

// Why a memo tag operation did not happen. Each fault has the examiner's
// message (memoTagMessage).
enum class MemoTagFault {
    None,
    ModuleMissing,  // the tag module could not be loaded
    ModuleTooOld,   // its version is below the one the program needs
    FileNotLoaded,  // the module could not read the recording
    ValueNotSet,    // the module refused the memo's value; nothing was saved
    SaveFailed,     // the module could not write the tags (see saveCode)
};

struct MemoTagResult {
    MemoTagFault fault = MemoTagFault::None;
    unsigned saveCode = 0;  // SaveFailed: the module's error code
    std::string memo;       // a read: the memo, empty when there is none
    bool ok() const { return fault == MemoTagFault::None; }
};

// The message that tells the examiner about `result`'s fault ("" for none).
inline std::string memoTagMessage(const MemoTagResult& result) {
    switch (result.fault) {
        case MemoTagFault::None:
            return "";
        case MemoTagFault::ModuleMissing:
            return "mp3infpをロードできませんでした";
        case MemoTagFault::ModuleTooOld:
            return "mp3infp v2.43以上が必要です";
        case MemoTagFault::FileNotLoaded:
            return "ロード失敗";
        case MemoTagFault::ValueNotSet:
            return "メモをタグに設定できませんでした";
        case MemoTagFault::SaveFailed: {
            char text[32];
            std::snprintf(text, sizeof text, "Fail code=%08x", result.saveCode);
            return text;
        }
    }
    return "";
}

// The memo tag inside a recording file: the one way the program reads and
// writes it (the catalogue rebuild reads it, the memo command writes it).
// Calls may come from a worker thread; an implementation shows no message
// itself, the caller decides how to tell the examiner.
class MemoTags {
  public:
    virtual ~MemoTags() = default;
    virtual MemoTagResult readMemo(const std::filesystem::path& recording) = 0;
    virtual MemoTagResult writeMemo(const std::filesystem::path& recording,
                                    const std::string& memo) = 0;
};

}  // namespace tarvix
