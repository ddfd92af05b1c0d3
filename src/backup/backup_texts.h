#pragma once

namespace tarvix {

inline constexpr const char* kNoBackupFolderText = "バックアップフォルダーが未設定です";
inline constexpr const char* kYearIsTheLimitText = "年単位のバックアップが限度です";
inline constexpr const char* kBackupHeading = "<BackUp> from local to remote";
inline constexpr const char* kBackupFolderTitle = "Folder for Backup : ";
inline constexpr const char* kSavingFolderTitle = "Folder for Saving : ";
// A second backup while the first still copies would share nothing with it,
// but two copies to one drive only slow each other down.
inline constexpr const char* kBackupStillRunningText =
    "A backup is still copying. Wait until it has finished, then start the next one.";
// The configuration keeps at most 199 bytes: a longer path would be cut and
// then name another folder.
inline constexpr const char* kFolderPathTooLongText =
    "The path of this folder is too long (more than 199 bytes). Choose a folder with a "
    "shorter path.\n";

}  // namespace tarvix
