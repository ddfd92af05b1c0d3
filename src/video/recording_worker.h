#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "app/core/worker_ports.h"
#include "util/diagnostics_log.h"
#include "video/frame_slot.h"
#include "video/worker_thread.h"

namespace tarvix {

// The recording worker: reads the chosen camera, brings every frame to the
// capture size, filters, burns in the date, the ID and the head figure,
// shows it through the frame slot and appends it to a new WMV2 file named
// after the ID and the start time -- until it is told to stop, or by itself
// after 108001 frames (one hour at 30 fps).
//
// A recording that wrote no frame is not passed off as one: `problem` says
// why, so the controller can tell the examiner. The writer is released
// before the worker counts as finished, so once `active` is false (or
// `waitFinished` returned true) the file is complete.
class RecordingWorker : public RecorderPort {
  public:
    static constexpr long kFrameLimit = 108000;  // stops once more than this were written

    // `sensor` is told to stop when the worker ends (may be null).
    // `frameLimit` is for tests only. `log` hears of camera gaps.
    RecordingWorker(FrameSlot& slot, SensorPort* sensor, long frameLimit = kFrameLimit,
                    DiagnosticsLog& log = nullLog());
    ~RecordingWorker() override = default;  // the thread member stops and joins first

    // Called on the worker's thread after the file is complete when the
    // frame limit ended the recording; the controller posts `stopRecording`
    // to its own thread. Set before `start`.
    void setFrameLimitHandler(std::function<void()> handler);

    void start(int id) override;
    void requestStop() override { thread_.requestStop(); }
    bool active() const override { return thread_.active(); }
    bool waitFinished(int timeoutMs) override { return thread_.waitFinished(timeoutMs); }
    std::string recordingPath() const override;
    int elapsedMs() const override { return elapsedMs_; }
    long framesWritten() const override { return framesWritten_; }

    // Of the current or last recording; final once the worker has finished.
    RecordingProblem problem() const override { return problem_; }

  private:
    void run(int id);
    void setPath(const std::string& path);

    FrameSlot& slot_;
    SensorPort* sensor_;
    const long frameLimit_;
    DiagnosticsLog& log_;
    std::function<void()> onFrameLimit_;
    mutable std::mutex pathMutex_;
    std::string path_;
    std::atomic<int> elapsedMs_{0};
    std::atomic<long> framesWritten_{0};
    std::atomic<RecordingProblem> problem_{RecordingProblem::None};
    WorkerThread thread_;  // last: joined before the members it uses go
};

}  // namespace tarvix
