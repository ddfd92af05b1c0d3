/*
 * Turns a failed save's errno and module code into the one message that memoTagMessage returns for
 * SaveFailed.
 */
#include "catalogue/memo_tags.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tarvix {

std::string memoSaveFailureText(const MemoTagResult& result) {
    char code[32];
    std::snprintf(code, sizeof code, "Fail code=%08x", result.saveCode);
    std::string why;
    // An exhausted quota (EDQUOT) also reads as a full disk, though the disk itself may have room.
    if (result.error == ENOSPC || result.error == EDQUOT) {
        why = kDiskFullReason;
    } else if (result.error != 0) {
        why = std::strerror(result.error);
    } else {
        why = kTagsUncheckedReason;
    }
    return kMemoNotWrittenText + why + ".\n(" + code + ")";
}

}  // namespace tarvix
