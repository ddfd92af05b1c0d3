#pragma once
#include <filesystem>
#include <string>
#include "util/added_text.h"

namespace tarvix {

// Why a memo tag operation did not happen. Each fault has the examiner's
// message (memoTagMessage).
enum class MemoTagFault {
    None,
    ModuleMissing,  // the tag module could not be loaded
    ModuleTooOld,   // its version is below the one the program needs
    FileNotLoaded,  // the module could not read the recording
    ValueNotSet,    // the module refused the memo's value; nothing was saved
    SaveFailed,     // the module could not write the tags (see saveCode, error)
    // The recording was deleted, or another file renamed over its name,
    // while the tags were written into a copy of it: nothing was replaced.
    FileGone,
    FileChanged,
};

struct MemoTagResult {
    MemoTagFault fault = MemoTagFault::None;
    unsigned saveCode = 0;  // SaveFailed: the module's error code
    int error = 0;          // FileNotLoaded, SaveFailed: the errno behind it, 0 if none
    std::string memo;       // a read: the memo, empty when there is none
    bool ok() const { return fault == MemoTagFault::None; }
    // Whether the tags could not be used at all on this machine (no module,
    // or one too old), as opposed to a write into this file that failed.
    bool noTagsHere() const {
        return fault == MemoTagFault::ModuleMissing || fault == MemoTagFault::ModuleTooOld;
    }
};

// What went wrong in a failed save, as the examiner reads it: the disk
// full, or the system's reason, with the module's code for support
// ("Fail code=%08x").
std::string memoSaveFailureText(const MemoTagResult& result);

// The pieces of this program's own memo messages.
inline constexpr const char* kMemoNotWrittenText =
    TARVIX_ADDED_TEXT("The memo could not be written into the recording: ");
inline constexpr const char* kDiskFullReason = TARVIX_ADDED_TEXT("the disk is full");
inline constexpr const char* kTagsUncheckedReason = TARVIX_ADDED_TEXT("the tags did not check out");
inline constexpr const char* kMemoFileGoneReason = TARVIX_ADDED_TEXT(
    "the file is no longer there (another program removed or moved it meanwhile).");
inline constexpr const char* kMemoFileReplacedReason =
    TARVIX_ADDED_TEXT("another file took its name meanwhile. That file was left as it is.");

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
        case MemoTagFault::SaveFailed:
            return memoSaveFailureText(result);
        case MemoTagFault::FileGone:
            return std::string(kMemoNotWrittenText) + kMemoFileGoneReason;
        case MemoTagFault::FileChanged:
            return std::string(kMemoNotWrittenText) + kMemoFileReplacedReason;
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
