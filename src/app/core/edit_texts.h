#pragma once
#include "util/added_text.h"

namespace tarvix {

// The examiner's messages of the operations on recordings.
inline constexpr const char* kEraseShownQuestion = "Erase the playing file. OK?";
inline constexpr const char* kEraseSelectedQuestion = "Erase the selected file. OK?";
// The Delete key on a row whose file is gone (followed by the path).
inline constexpr const char* kMissingFileQuestion =
    TARVIX_ADDED_TEXT("The file of this row is missing. Remove the row from the list?\n");
inline constexpr const char* kNothingSelectedText = "ファイルが選択されてません";
inline constexpr const char* kChangeIdRefusedText =
    "ファイルが選択されてないか、参照映像ファイルは変更できません";
inline constexpr const char* kSameLengthText = "same length, no change !";
inline constexpr const char* kNoHelpFileText = "no help-file.";
// The help page is there but nothing on this machine shows web pages: the
// examiner is given its path to open it by other means (followed by the path).
inline constexpr const char* kNoHelpViewerText = TARVIX_ADDED_TEXT(
    "No program to show the help page was found.\nOpen this file in a web browser:\n");
inline constexpr const char* kMemoCaption = "memo of ";
inline constexpr const char* kCameraAddressCaption =
    "IPカメラのアドレスを設定してください。   http://x.x.x.x:8080/?action=stream";
inline constexpr const char* kHelpPage = "Tarvix2_Help/tarvix.html";
// "%s can't be found." and "%s can't be deleted." with the path.
inline constexpr const char* kCannotBeFound = " can't be found.";
inline constexpr const char* kCannotBeDeleted = " can't be deleted.";
// Said when a copy did not complete; the examiner must know that nothing
// was lost and what to try.
inline constexpr const char* kCopyFailedText =
    TARVIX_ADDED_TEXT("The new file could not be made (");
inline constexpr const char* kCopyFailedTail =
    TARVIX_ADDED_TEXT(").\nThe original recording is unchanged and still listed.");
inline constexpr const char* kSaveAsFailedText =
    TARVIX_ADDED_TEXT("The copy could not be saved:\n");
// A file operation asked for while the last one (cancelled, or left running
// at a close that timed out) has not ended yet.
inline constexpr const char* kFileJobBusyText =
    TARVIX_ADDED_TEXT("The last file operation has not ended yet; try again in a moment.");
// What the progress dialog says runs.
inline constexpr const char* kMemoJobText = TARVIX_ADDED_TEXT("Writing the memo into ");
// After a memo that did not reach the file: the list agrees with the file.
inline constexpr const char* kMemoUnchangedTail =
    TARVIX_ADDED_TEXT("\nThe recording and its memo in the list are unchanged.");
inline constexpr const char* kCopyJobText = TARVIX_ADDED_TEXT("Copying to ");

}  // namespace tarvix
