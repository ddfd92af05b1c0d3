#pragma once

namespace tarvix {

inline constexpr const char* kWindowTitle = "Tarvix2(IPcamera) Version4.6 - 2020/12/05";
inline constexpr const char* kNowRunningText = "Now running !";
inline constexpr const char* kRecordingFolderName = "gazou";
inline constexpr const char* kConfigSaveFailedText = "SaveCon Tarvix2config.ini could not be written.";

}  // namespace tarvix
