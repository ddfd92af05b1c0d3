#pragma once

namespace tarvix {

inline constexpr const char* kWindowTitle = "Tarvix2(IPcamera) Version4.6 - 2020/12/05";
inline constexpr const char* kNowRunningText = "Now running !";

inline constexpr const char* kListSaveFailedText = "list_text open err";
inline constexpr const char* kRebuildOfferText =
    "Tarvix2list.txt(video files)がありませんので、作ります。";
// Shown when no recorder is plugged in: the examiner must not believe the
// patient is being recorded.
inline constexpr const char* kNoRecorderText =
    "Recording is not available in this build: nothing is being recorded.";
inline constexpr const char* kTrashFailedText = "Could not move the file to the trash:\n";

}  // namespace tarvix
