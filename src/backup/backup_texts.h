#pragma once
#include <string>
#include "util/added_text.h"

namespace tarvix {

inline constexpr const char* kNoBackupFolderText = "バックアップフォルダーが未設定です";
inline constexpr const char* kYearIsTheLimitText = "年単位のバックアップが限度です";
inline constexpr const char* kBackupHeading = "<BackUp> from local to remote";
inline constexpr const char* kBackupFolderTitle = "Folder for Backup : ";
inline constexpr const char* kSavingFolderTitle = "Folder for Saving : ";
// A second backup while the first still copies would share nothing with it,
// but two copies to one drive only slow each other down.
inline constexpr const char* kBackupStillRunningText = TARVIX_ADDED_TEXT(
    "A backup is still copying. Wait until it has finished, then start the next one.");
// The configuration keeps at most 199 bytes: a longer path would be cut and
// then name another folder.
inline constexpr const char* kFolderPathTooLongText = TARVIX_ADDED_TEXT(
    "The path of this folder is too long (more than 199 bytes). Choose a folder with a "
    "shorter path.\n");

// Why the files after an unplugged or unmounted backup drive were not copied:
// its mount point is then a folder of the system disk, and copies there
// would protect nothing.
inline constexpr const char* kBackupDriveGoneReason = TARVIX_ADDED_TEXT(
    "the backup folder is no longer on the drive the backup started on (unplugged or "
    "unmounted?): nothing more was copied");
// After a backup that could not copy everything: what was not copied, and
// what to do.
inline constexpr const char* kNotBackedUpText =
    TARVIX_ADDED_TEXT(" recording(s) could NOT be copied to the backup folder:\n");
inline constexpr const char* kBackupAgainTail = TARVIX_ADDED_TEXT(
    "\n\nCheck the backup drive (connected? free space?) and run the same backup again: files "
    "already copied are kept, only the missing ones are copied.");
// Asked before a backup into a folder on the recordings' own disk (a drive
// not plugged in leaves its mount point as a folder of the system disk).
inline constexpr const char* kSameDiskText =
    TARVIX_ADDED_TEXT("The backup folder is on the same disk as the recordings:\n");
inline constexpr const char* kSameDiskTail = TARVIX_ADDED_TEXT(
    "\n\nA backup there does not protect the recordings if that disk fails. Is the backup "
    "drive connected?\n\nOK: back up there anyway. Cancel: no backup.");
inline std::string backupOnSameDiskText(const std::string& folder) {
    return kSameDiskText + folder + kSameDiskTail;
}

}  // namespace tarvix
