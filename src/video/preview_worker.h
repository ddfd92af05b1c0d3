#pragma once
#include <functional>

#include "app/core/worker_ports.h"
#include "util/diagnostics_log.h"
#include "video/frame_slot.h"
#include "video/worker_thread.h"

namespace tarvix {

// The live picture behind the new-ID keypad: the chosen camera scaled like a
// recording, with the head figure only (no posture mark, no boxes, no
// filter, no grid), shown smoothly scaled. It writes nothing. When it ends
// and no recording is about to start, the picture area turns light blue.
class PreviewWorker : public PreviewPort {
  public:
    // `recordingFollows` tells at the end whether a recording is about to
    // start (the controller's start countdown is running); `sensor` is told
    // to stop when the worker ends (may be null); `log` hears of camera gaps.
    PreviewWorker(FrameSlot& slot, SensorPort* sensor, std::function<bool()> recordingFollows,
                  DiagnosticsLog& log = nullLog());
    ~PreviewWorker() override = default;  // the thread member stops and joins first

    void start() override;
    void requestStop() override { thread_.requestStop(); }
    bool active() const override { return thread_.active(); }
    bool waitFinished(int timeoutMs) override { return thread_.waitFinished(timeoutMs); }

  private:
    void run();

    FrameSlot& slot_;
    SensorPort* sensor_;
    std::function<bool()> recordingFollows_;
    DiagnosticsLog& log_;
    WorkerThread thread_;  // last: joined before the members it uses go
};

// The picture area's colour after a preview that no recording follows.
inline constexpr std::uint32_t kPreviewEndFillRgb = 0xC8C8FF;  // red 200, green 200, blue 255

}  // namespace tarvix
