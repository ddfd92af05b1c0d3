/*
 * Turns the outcome of a failed recording or of an adoption run into the text shown to the
 * examiner, without touching any state.
 */
#include "app/core/recording_messages.h"

namespace tarvix {
namespace {

const char* reasonOf(RecordingProblem problem) {
    switch (problem) {
        case RecordingProblem::NoPath:
            return "No file name could be made in the saving folder (its path is too long).";
        case RecordingProblem::CameraNotOpen:
            return "The camera did not open. Check the camera choice and that the camera is "
                   "connected.";
        case RecordingProblem::WriterNotOpen:
            return "The video file could not be created. Check that the saving folder exists "
                   "and that the disk has space.";
        case RecordingProblem::NoFrameOfCaptureSize:
            return "The camera's pictures do not fit the capture size in the settings, so none "
                   "could be written.";
        // None shares the general text after the switch, so a caller that passes it still gets a
        // complete sentence.
        case RecordingProblem::NoFrameDelivered:
        case RecordingProblem::None:
            break;
    }
    return "The camera delivered no picture.";
}

}  // namespace

std::string emptyRecordingMessage(RecordingProblem problem) {
    return std::string("Nothing was recorded.\n") + reasonOf(problem) +
           "\nThe recording was not added to the list.";
}

// The closing full stop is added last because the repaired part is optional: 3 adopted and 1
// repaired ends in "have been added (1 cut short by a crash or power failure, made playable
// again).", with 0 repaired it ends in "have been added."
std::string adoptionMessage(const AdoptionReport& report) {
    std::string text = std::to_string(report.adopted) +
                       " recording(s) found in the recording folder were not in the list and "
                       "have been added";
    if (report.repaired > 0) {
        text += " (" + std::to_string(report.repaired) +
                " cut short by a crash or power failure, made playable again)";
    }
    return text + ".";
}

}  // namespace tarvix
