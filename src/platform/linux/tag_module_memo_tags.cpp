#include "platform/linux/tag_module_memo_tags.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tagmodule/tag_module.h"
#include "util/text.h"

namespace tarvix {
namespace {

// The oldest module version whose tags the program understands (2.43).
constexpr int kMinimumVersion = 0x0243;
// A memo read from a file is cut to the catalogue's field size.
constexpr std::size_t kMaxReadMemoBytes = 300;

// The entry points' types, from the module's own header (only declared
// there for the program: it never links the module).
using GetVer = decltype(&mp3infp_GetVer);
using Load = decltype(&mp3infp_Load);
using GetType = decltype(&mp3infp_GetType);
using GetValue = decltype(&mp3infp_GetValue);
using SetValue = decltype(&mp3infp_SetValue);
using Save = decltype(&mp3infp_Save);
using LastErrno = decltype(&tarvix_tags_LastErrno);

// One loading of the module, released when it goes out of scope.
class Module {
  public:
    explicit Module(const std::string& path)
        : handle_(path.empty() ? nullptr : ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~Module() {
        if (handle_) ::dlclose(handle_);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    bool loaded() const { return handle_ != nullptr; }
    template <typename F>
    F entry(const char* name) const {
        return reinterpret_cast<F>(::dlsym(handle_, name));
    }

  private:
    void* handle_;
};

struct Entries {
    Load load = nullptr;
    GetType getType = nullptr;
    GetValue getValue = nullptr;
    SetValue setValue = nullptr;
    Save save = nullptr;
    LastErrno lastErrno = nullptr;  // optional: older modules have none
};

// The preparation both operations share: version, entry points, the file
// loaded. A fault leaves `entries` unusable.
MemoTagFault prepare(const Module& module, const std::filesystem::path& recording,
                     Entries& entries) {
    if (!module.loaded()) return MemoTagFault::ModuleMissing;
    // A module without a version entry is accepted.
    if (const auto version = module.entry<GetVer>("mp3infp_GetVer");
        version && version() < kMinimumVersion) {
        return MemoTagFault::ModuleTooOld;
    }
    entries.load = module.entry<Load>("mp3infp_Load");
    entries.getType = module.entry<GetType>("mp3infp_GetType");
    entries.getValue = module.entry<GetValue>("mp3infp_GetValue");
    entries.setValue = module.entry<SetValue>("mp3infp_SetValue");
    entries.save = module.entry<Save>("mp3infp_Save");
    entries.lastErrno = module.entry<LastErrno>("tarvix_tags_LastErrno");
    // A module without its entry points cannot read the file either.
    if (!entries.load || !entries.getType || !entries.getValue || !entries.setValue ||
        !entries.save || entries.load(nullptr, recording.c_str()) != 0) {
        return MemoTagFault::FileNotLoaded;
    }
    return MemoTagFault::None;
}

}  // namespace

std::string TagModuleMemoTags::modulePath() const {
    for (const std::string& place : modulePlaces_) {
        std::error_code ec;
        if (std::filesystem::exists(place, ec)) return place;
    }
    // None there: the first place, whose failed loading says "missing".
    return modulePlaces_.empty() ? std::string() : modulePlaces_.front();
}

MemoTagResult TagModuleMemoTags::readMemo(const std::filesystem::path& recording) {
    Module module(modulePath());
    Entries entries;
    MemoTagResult result;
    result.fault = prepare(module, recording, entries);
    if (!result.ok()) return result;
    switch (entries.getType()) {
        case 2:
        case 3:
        case 4:
        case 5:
        case 7:
        case 8:
        case 9: {
            char* text = nullptr;
            if (entries.getValue("INAM", &text) && text) {
                result.memo = cutUtf8(text, kMaxReadMemoBytes);
            }
            break;
        }
        default:
            break;
    }
    return result;
}

namespace {

// A fault as support reads it (the examiner's texts are for the examiner).
std::string faultText(const MemoTagResult& result) {
    switch (result.fault) {
        case MemoTagFault::None:
            return "none";
        case MemoTagFault::ModuleMissing:
            return "the tag module could not be loaded";
        case MemoTagFault::ModuleTooOld:
            return "the tag module is too old";
        case MemoTagFault::FileNotLoaded:
            return "the tag module could not read the recording";
        case MemoTagFault::ValueNotSet:
            return "the tag module refused the memo; nothing saved";
        case MemoTagFault::SaveFailed:
            return "the tags could not be saved (code " + std::to_string(result.saveCode) + ")";
        case MemoTagFault::FileGone:
            return "the recording was removed while its copy was made; nothing replaced";
        case MemoTagFault::FileChanged:
            return "another file took the recording's name while its copy was made; that file "
                   "was left as it is";
    }
    return "unknown";
}

}  // namespace

MemoTagResult TagModuleMemoTags::writeMemo(const std::filesystem::path& recording,
                                           const std::string& memo) {
    const MemoTagResult result = writeTags(recording, memo);
    const std::string what =
        "memo of " + std::to_string(memo.size()) + " bytes into " + recording.string();
    if (result.ok()) {
        log_.info("memo", what + ": written");
    } else {
        const std::string error = result.error == 0 ? std::string()
                                                    : " (errno " + std::to_string(result.error) +
                                                          ": " + std::strerror(result.error) + ")";
        log_.warn("memo", what + ": not written: " + faultText(result) + error);
    }
    return result;
}

MemoTagResult TagModuleMemoTags::writeTags(const std::filesystem::path& recording,
                                           const std::string& memo) {
    Module module(modulePath());
    Entries entries;
    MemoTagResult result;
    result.fault = prepare(module, recording, entries);
    if (!result.ok()) return result;
    // A value the module refuses is reported, and nothing is saved: the
    // examiner must not be told the memo is in the file when it is not.
    bool set = true;
    switch (entries.getType()) {
        case 3:
            set = entries.setValue("ISBJ", "") != 0 && entries.setValue("INAM", memo.c_str()) != 0;
            break;
        case 4:
        case 5:
        case 7:
        case 8:
        case 9:
            set = entries.setValue("INAM", memo.c_str()) != 0;
            break;
        default:
            break;
    }
    if (!set) {
        result.fault = MemoTagFault::ValueNotSet;
        return result;
    }
    if (const unsigned code = entries.save(recording.c_str()); code != 0) {
        result.saveCode = code;
        result.error = entries.lastErrno ? entries.lastErrno() : 0;
        switch (code) {
            case TARVIX_TAGS_FILE_GONE:
                result.fault = MemoTagFault::FileGone;
                break;
            case TARVIX_TAGS_FILE_CHANGED:
                result.fault = MemoTagFault::FileChanged;
                break;
            case TARVIX_TAGS_NO_SPACE:
                result.fault = MemoTagFault::SaveFailed;
                if (result.error == 0) result.error = ENOSPC;
                break;
            default:
                result.fault = MemoTagFault::SaveFailed;
                break;
        }
    }
    return result;
}

}  // namespace tarvix
