#pragma once
#include <string>

#include "video/recording_adoption.h"
#include "video/worker_ports.h"

namespace tarvix {

// What the examiner is told when a recording stops without a single frame
// in its file: that nothing was recorded, why, and what to check, so an
// examination is never believed to be on file when it is not.
std::string emptyRecordingMessage(RecordingProblem problem);

// What the examiner is told when recordings without a row were adopted at
// start (at least one).
std::string adoptionMessage(const AdoptionReport& report);

// The pieces of those messages, for the list of texts this program adds.
extern const char* const kNothingRecordedText;
extern const char* const kNotListedTail;
extern const char* const kNoPathReason;
extern const char* const kCameraNotOpenReason;
extern const char* const kWriterNotOpenReason;
extern const char* const kNoFrameOfSizeReason;
extern const char* const kNoPictureReason;
extern const char* const kAdoptedText;
extern const char* const kRepairedText;

}  // namespace tarvix
