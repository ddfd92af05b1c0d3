#pragma once
#include <string>

#include "util/diagnostics_log.h"

namespace tarvix {

// What a recording file holds, read with FFmpeg's demuxer without decoding.
struct RecordingCheck {
    bool opens = false;     // a container with a video stream
    bool complete = false;  // its header gives the length the packets have
    long frames = 0;        // whole video frames (packets) in the file
};

// Cheap enough to run on every recording: reads packets, decodes nothing.
RecordingCheck checkRecording(const std::string& path);

// Makes an incomplete recording (a crash, a power cut) playable with every
// frame it holds: the packets are copied unchanged into a temporary file in
// the same folder (".<name>.repair", never taken for a recording), the copy
// is checked (frame count, read back by OpenCV), synced, and only then
// renamed over the original. On any failure the temporary file is removed
// and the original is left as it was. True when the file is complete
// afterwards.
bool repairRecording(const std::string& path, DiagnosticsLog& log = nullLog());

// The name of the temporary copy of `path` during a repair.
std::string repairCopyPath(const std::string& path);

}  // namespace tarvix
