#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "sensors/sensor_port.h"
#include "util/worker_thread.h"
#include "video/frame_slot.h"
#include "video/live_frame_queue.h"
#include "video/video_inputs.h"
#include "video/worker_ports.h"

namespace tarvix {

// The recording worker: reads the chosen camera, brings every frame to the
// capture size, filters, burns in the date, the ID and the head figure,
// shows it through the frame slot and appends it to a new WMV2 file named
// after the ID and the start time -- until it is told to stop, or by itself
// after 108001 frames (one hour at 30 fps).
//
// A recording that wrote no frame is not passed off as one: `problem` says
// why, so the controller can tell the examiner. A write that fails (a full
// disk) ends the recording by itself; `writeFailed` and `writeFailure` say
// so from the moment the failure is seen (the controller polls them), and
// the file keeps the frames stored before. The writer is released
// before the worker counts as finished, so once `active` is false (or
// `waitFinished` returned true) the file is complete.
class RecordingWorker : public RecorderPort {
  public:
    static constexpr long kFrameLimit = 108000;  // stops once more than this were written

    // `sensor` is told to stop when the worker ends. `frameLimit` is for
    // tests only.
    RecordingWorker(const VideoInputs& inputs, FrameSlot& slot, SensorPort& sensor,
                    long frameLimit = kFrameLimit);
    ~RecordingWorker() override = default;  // the thread member stops and joins first

    // Called on the worker's thread after the file is complete when the
    // frame limit ended the recording; the controller posts `stopRecording`
    // to its own thread. Set before `start`.
    void setFrameLimitHandler(std::function<void()> handler);
    // Every picture stored is offered there too (shared, not copied; the
    // queue never makes the recording wait). Set before `start`.
    void setLiveFrames(LiveFrameQueue* frames) { liveFrames_ = frames; }

    bool start(int id) override;
    void requestStop() override { thread_.requestStop(); }
    bool active() const override { return thread_.active(); }
    bool waitFinished(int timeoutMs) override { return thread_.waitFinished(timeoutMs); }
    std::string recordingPath() const override;
    int elapsedMs() const override { return elapsedMs_; }
    // Frames known to be stored in the file (synced about once a second).
    long framesWritten() const override { return framesWritten_; }
    bool writeFailed() const override { return writeFailed_; }
    std::string writeFailure() const override;

    // Of the current or last recording; final once the worker has finished.
    RecordingProblem problem() const override { return problem_; }

  private:
    void run(int id);
    void setPath(const std::string& path);
    // The first failed write and its reason (later ones add nothing).
    void noteWriteFailure(const std::string& reason);

    const VideoInputs inputs_;
    FrameSlot& slot_;
    SensorPort& sensor_;
    const long frameLimit_;
    std::function<void()> onFrameLimit_;
    LiveFrameQueue* liveFrames_ = nullptr;
    mutable std::mutex pathMutex_;
    std::string path_;
    std::string writeFailure_;
    std::atomic<int> elapsedMs_{0};
    std::atomic<long> framesWritten_{0};
    std::atomic<bool> writeFailed_{false};
    std::atomic<RecordingProblem> problem_{RecordingProblem::None};
    WorkerThread thread_{"recording worker",
                         inputs_.log};  // last: joined before the members it uses go
};

}  // namespace tarvix
