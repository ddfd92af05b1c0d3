#pragma once
#include <functional>

#include <atomic>

#include "sensors/sensor_port.h"
#include "util/worker_thread.h"
#include "video/frame_slot.h"
#include "video/video_inputs.h"
#include "video/worker_ports.h"

namespace tarvix {

// The live picture behind the new-ID keypad: the chosen camera scaled like a
// recording, with the head figure only (no posture mark, no boxes, no
// filter, no grid), shown smoothly scaled. It writes nothing. When it ends
// and no recording is about to start, the picture area turns light blue.
class PreviewWorker : public PreviewPort {
  public:
    // `sensor` is told to stop when the worker ends.
    PreviewWorker(const VideoInputs& inputs, FrameSlot& slot, SensorPort& sensor);
    ~PreviewWorker() override = default;  // the thread member stops and joins first

    bool start() override;
    void requestStop() override { stop(false); }
    void handOverToRecording() override { stop(true); }
    bool active() const override { return thread_.active(); }
    bool waitFinished(int timeoutMs) override { return thread_.waitFinished(timeoutMs); }

  private:
    void run();
    void stop(bool recordingFollows);

    const VideoInputs inputs_;
    FrameSlot& slot_;
    SensorPort& sensor_;
    // Set with the stop request: the end leaves the last picture on screen.
    std::atomic<bool> recordingFollows_{false};
    WorkerThread thread_{"preview", inputs_.log};  // last: joined before the members it uses go
};

// The picture area's colour after a preview that no recording follows.
inline constexpr std::uint32_t kPreviewEndFillRgb = 0xC8C8FF;  // red 200, green 200, blue 255

}  // namespace tarvix
