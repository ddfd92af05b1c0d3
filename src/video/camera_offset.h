#pragma once
#include <memory>

#include "video/camera_control.h"

namespace tarvix {

inline constexpr int kOffsetMin = 1;
inline constexpr int kOffsetMax = 115;
inline constexpr int kOffsetAtStart = 57;
inline constexpr int kOffsetSecondValue = 4;
// Offset steps: arrow keys everywhere and a drag in the main window move it
// by 5, a drag across the keypad's entry display by 10.
inline constexpr int kOffsetKeyStep = 5;
inline constexpr int kOffsetKeypadDragStep = 10;
// A drag takes a step once it has moved this many pixels since the last one.
inline constexpr int kOffsetDragPixels = 16;

struct CameraOffset {
    int device = 0;
    int offset = kOffsetAtStart;
    int secondValue = kOffsetSecondValue;
    bool libraryFailed = false;
};

int clampOffset(int offset);

// Sends the record to the library: nothing once the library has failed;
// otherwise init, and only when that succeeds setOffset and finish (whose
// results do not matter). A failed init is remembered for the whole run.
void applyCameraOffset(CameraOffset& record, CameraControlLibrary* library);

// The offset record and the library, one object for the run (owned where the
// program is wired). All calls come from the UI thread.
class CameraOffsetControl {
  public:
    void setLibrary(std::unique_ptr<CameraControlLibrary> library);
    // Start-up: device 0, offset 57, second value 4, applied.
    void startUp();
    // Changes the offset by `delta`, kept within 1..115, and applies it.
    void step(int delta);
    const CameraOffset& record() const { return record_; }

  private:
    CameraOffset record_;
    std::unique_ptr<CameraControlLibrary> library_;
};

// Turns a horizontal drag into offset changes: a move of kOffsetDragPixels
// or more to the right lowers the offset by `step`, to the left raises it;
// smaller moves add up until they pass the threshold.
class OffsetDrag {
  public:
    explicit OffsetDrag(int step) : step_(step) {}
    void press(int x);
    void end() { active_ = false; }
    bool active() const { return active_; }
    // The offset change for a move to `x` (0 when below the threshold or
    // when no drag is active).
    int move(int x);

  private:
    int step_;
    bool active_ = false;
    int lastX_ = 0;
};

}  // namespace tarvix
