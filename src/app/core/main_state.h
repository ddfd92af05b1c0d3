#pragma once
#include <atomic>
#include <optional>
#include <string>

#include "app/core/main_mode.h"
#include "video/camera_offset.h"

namespace tarvix {

// The state of the main window. Owned by the controller for the whole run and
// touched on the UI thread only. The review state shared with the playback
// worker is the PlaybackControl the controller is given; the recording
// worker's progress (its path and elapsed time) is read through its port.
struct MainState {
    MainMode mode = MainMode::Recording;  // zero until the window is created
    int currentId = 0;
    std::string playPath;        // the recording shown in Review
    std::string selectedPath;    // the selected row of the whole list
    std::string trimTargetPath;  // where a trim writes
    int barDrag = 0;             // what a press on the bar is dragging (0: nothing)
    int dragOffset = 0;          // pointer-to-handle distance while a handle is dragged
    // The left button went down on the window surface and is not released.
    bool buttonDown = false;
    int pressRegion = -1;  // hit region under the last left press; -1 after a release
    // A left press in Recording: where it went down (a release within one
    // pixel of it is a click), and the camera-offset drag it starts. The
    // drag has its own pressed flag, so a press at x = 0 drags as well.
    int dragAnchorX = 0;
    OffsetDrag offsetDrag{kOffsetKeyStep};
    // Last Space or 0 in Recording, on the millisecond clock.
    std::optional<long long> lastSpaceTimeMs;
    // The preview was started and not yet told to stop.
    bool previewRun = false;
    int startCountdown = 0;    // ticks left before a recording starts
    int restartCountdown = 0;  // ticks left before a recording restarts
    long tickCount = 0;        // main timer ticks since start
    int cameraCount = 0;       // cameras found at start-up
    // The running recording's failed write has been reported.
    bool writeFailureReported = false;
    // The examiner has been told that the catalogue could not be written.
    bool catalogueFailureTold = false;
};

}  // namespace tarvix
