/*
 * Joins fixed text pieces with the values passed in to make two messages for the examiner, one for
 * a recording that ended empty and one for recordings adopted at start. The pieces are constants
 * that the header also declares, so a changed wording shows up wherever they are listed.
 */
#include "app/core/recording_messages.h"

#include "util/added_text.h"

namespace tarvix {

// The line break ending this piece and the one opening the tail put the reason on a line of its
// own.
const char* const kNothingRecordedText = TARVIX_ADDED_TEXT("Nothing was recorded.\n");
const char* const kNotListedTail = TARVIX_ADDED_TEXT("\nThe recording was not added to the list.");
const char* const kNoPathReason =
    TARVIX_ADDED_TEXT("No file name could be made in the saving folder (its path is too long).");
const char* const kCameraNotOpenReason = TARVIX_ADDED_TEXT(
    "The camera did not open. Check the camera choice and that the camera is connected.");
const char* const kWriterNotOpenReason = TARVIX_ADDED_TEXT(
    "The video file could not be created. Check that the saving folder "
    "exists and that the disk has space.");
const char* const kNoFrameOfSizeReason = TARVIX_ADDED_TEXT(
    "The camera's pictures do not fit the capture size in the settings, so "
    "none could be written.");
const char* const kNoPictureReason = TARVIX_ADDED_TEXT("The camera delivered no picture.");
// Opens with a space because the count is joined directly in front of it.
const char* const kAdoptedText = TARVIX_ADDED_TEXT(
    " recording(s) found in the recording folder were not in the list and have been added");
const char* const kRepairedText =
    TARVIX_ADDED_TEXT(" cut short by a crash or power failure, made playable again");

namespace {

const char* reasonOf(RecordingProblem problem) {
    switch (problem) {
        case RecordingProblem::NoPath:
            return kNoPathReason;
        case RecordingProblem::CameraNotOpen:
            return kCameraNotOpenReason;
        case RecordingProblem::WriterNotOpen:
            return kWriterNotOpenReason;
        case RecordingProblem::NoFrameOfCaptureSize:
            return kNoFrameOfSizeReason;
        // Both fall through to the general no-picture text, so even None gives a complete message.
        case RecordingProblem::NoFrameDelivered:
        case RecordingProblem::None:
            break;
    }
    return kNoPictureReason;
}

}  // namespace

std::string emptyRecordingMessage(RecordingProblem problem) {
    return std::string(kNothingRecordedText) + reasonOf(problem) + kNotListedTail;
}

std::string adoptionMessage(const AdoptionReport& report) {
    std::string text = std::to_string(report.adopted) + kAdoptedText;
    // With 3 adopted and 1 repaired the text ends "have been added (1 cut short by a crash or
    // power failure, made playable again)."; with 0 repaired the bracket is left out.
    if (report.repaired > 0) text += " (" + std::to_string(report.repaired) + kRepairedText + ")";
    return text + ".";
}

}  // namespace tarvix
