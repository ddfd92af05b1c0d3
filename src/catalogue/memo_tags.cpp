#include "catalogue/memo_tags.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tarvix {

std::string memoSaveFailureText(const MemoTagResult& result) {
    char code[32];
    std::snprintf(code, sizeof code, "Fail code=%08x", result.saveCode);
    std::string why;
    if (result.error == ENOSPC || result.error == EDQUOT) {
        why = "the disk is full";
    } else if (result.error != 0) {
        why = std::strerror(result.error);
    } else {
        why = "the tags did not check out";
    }
    return "The memo could not be written into the recording: " + why + ".\n(" + code + ")";
}

}  // namespace tarvix
