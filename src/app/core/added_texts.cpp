/*
 * Collects the program's own added texts from several headers into one list, ordered by falling
 * length, and lends callers a read-only view of it. The list is built on the first call and shared
 * by later ones, so the sorting is done once.
 */
#include "app/core/added_texts.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/core/app_texts.h"
#include "app/core/edit_texts.h"
#include "app/core/recording_messages.h"
#include "backup/backup_texts.h"
#include "catalogue/memo_rules.h"
#include "catalogue/memo_tags.h"
#include "config/config_store.h"

namespace tarvix {

// The span points into the function's static vector, which nothing changes once it is built, so
// callers may keep the view while the program runs.
std::span<const char* const> addedTexts() {
    static const std::vector<const char*> texts = [] {
        // The list is kept by hand: a constant newly marked as an added text is found only after
        // it is named here too.
        std::vector<const char*> all{kListSaveFailedMeaning, kNoRoomText,
                                     kNoFolderText,          kWriteFailedText,
                                     kWriteFailedTail,       kHeadBoardQuietText,
                                     kHeadPhoneQuietText,    kHeadBoardUnreadableText,
                                     kTrashFailedText,       kRecordingNotStartedText,
                                     kPreviewNotStartedText, kPlaybackNotStartedText,
                                     kMissingFileQuestion,   kNoHelpViewerText,
                                     kCopyFailedText,        kCopyFailedTail,
                                     kSaveAsFailedText,      kFileJobBusyText,
                                     kMemoJobText,           kMemoUnchangedTail,
                                     kCopyJobText,           kBackupStillRunningText,
                                     kFolderPathTooLongText, kBackupDriveGoneReason,
                                     kSameDiskText,          kSameDiskTail,
                                     kNothingRecordedText,   kNotListedTail,
                                     kNoPathReason,          kCameraNotOpenReason,
                                     kWriterNotOpenReason,   kNoFrameOfSizeReason,
                                     kNoPictureReason,       kAdoptedText,
                                     kRepairedText,          kMemoNotWrittenText,
                                     kDiskFullReason,        kTagsUncheckedReason,
                                     kMemoFileGoneReason,    kMemoFileReplacedReason,
                                     kNotBackedUpText,       kBackupAgainTail,
                                     kMemoTooLongText,       kMemoTooLongTail,
                                     kMemoSeparatorText,     kConfigNotWrittenTail,
                                     kMemoOneLineText,       kMemoControlText,
                                     kMemoNotUtf8Text};
        // A text contained in another is shorter, so it comes after it. Lengths count bytes: 5, 9,
        // 5 become 9, 5, 5, the equal ones in their listed order. The comparison must stay a
        // strict >, since sorting needs equal lengths to compare false both ways.
        std::stable_sort(all.begin(), all.end(), [](const char* a, const char* b) {
            return std::strlen(a) > std::strlen(b);
        });
        return all;
    }();
    return texts;
}

}  // namespace tarvix
