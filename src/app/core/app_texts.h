#pragma once
#include "util/added_text.h"

namespace tarvix {

inline constexpr const char* kWindowTitle = "Tarvix2(IPcamera) Version4.6 - 2020/12/05";
inline constexpr const char* kNowRunningText = "Now running !";

inline constexpr const char* kListSaveFailedText = "list_text open err";
// Said after kListSaveFailedText, once, with the first failed write of the
// catalogue: the examiner must know the list is behind, and that no
// recording is lost by it.
inline constexpr const char* kListSaveFailedMeaning = TARVIX_ADDED_TEXT(
    "\n\nThe list of recordings (Tarvix2list.txt) could not be saved. The recordings "
    "themselves are safe in their folder. The program tries again after every change, and "
    "recordings missing from the list are added at the next start.");
// The saving folder cannot take a recording of a few minutes.
inline constexpr const char* kNoRoomText = TARVIX_ADDED_TEXT(
    "The saving folder has too little free space for a recording (less than about 3 "
    "minutes of video).\nFree some space or choose another saving folder, then press "
    "Start capture again.\nFolder: ");
inline constexpr const char* kNoFolderText = TARVIX_ADDED_TEXT(
    "The saving folder does not exist or cannot be reached (a disk that is not "
    "connected?).\nConnect it or choose another saving folder, then press Start capture "
    "again.\nFolder: ");
// Over the picture and in the message when a recording's file stopped taking
// frames (a full or failing disk).
inline constexpr const char* kWriteFailedText =
    TARVIX_ADDED_TEXT("RECORDING STOPPED: the video file could not be written (");
inline constexpr const char* kWriteFailedTail = TARVIX_ADDED_TEXT(
    ").\nWhat was recorded until then is kept and listed. Free some space before the next "
    "recording.");
inline constexpr const char* kRebuildOfferText =
    "Tarvix2list.txt(video files)がありませんので、作ります。";
// The rebuild dialog's message when it is a command, and after a new saving
// folder was chosen.
inline constexpr const char* kRebuildCommandText = "Tarvix2list.txt に Video を登録します。";
inline constexpr const char* kRebuildNewFolderText =
    "Tarvix2list.txt(video files) に Video を登録します。";
// Over the picture while the head sensor has sent nothing for about a
// second: the figure on screen and in the file stands still at its last pose.
inline constexpr const char* kHeadBoardQuietText =
    TARVIX_ADDED_TEXT("NO HEAD DATA from the motion board - the head figure is not moving");
inline constexpr const char* kHeadPhoneQuietText =
    TARVIX_ADDED_TEXT("NO HEAD DATA from the phone - the head figure is not moving");
// Over the picture while the board sends only packets that cannot be read:
// the figure stands still rather than follow noise.
inline constexpr const char* kHeadBoardUnreadableText = TARVIX_ADDED_TEXT(
    "UNREADABLE HEAD DATA: the motion board sends unreadable data - the head figure is not "
    "moving");
inline constexpr const char* kTrashFailedText =
    TARVIX_ADDED_TEXT("Could not move the file to the trash:\n");
// A worker that did not start because its last run has not ended (a camera
// or a disk that does not answer): nothing runs, and the window says so
// rather than look as if it recorded or played.
inline constexpr const char* kRecordingNotStartedText = TARVIX_ADDED_TEXT(
    "The recording did not start: the last recording is still being finished (a camera or "
    "disk that does not answer?).\nNothing is being recorded. Press Start capture again in a "
    "moment.");
inline constexpr const char* kPreviewNotStartedText = TARVIX_ADDED_TEXT(
    "The camera picture did not start: the last camera reader has not ended yet.\nThe picture "
    "is not live. Press Start capture again in a moment.");
inline constexpr const char* kPlaybackNotStartedText = TARVIX_ADDED_TEXT(
    "The recording cannot be played yet: the last playback has not ended.\nClick the picture "
    "again in a moment.");

}  // namespace tarvix
