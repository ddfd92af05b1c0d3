#pragma once
#include <functional>
#include <string>

#include "util/geometry.h"
#include "util/worker_thread.h"
#include "video/frame_slot.h"
#include "video/playback_control.h"
#include "video/worker_ports.h"

namespace tarvix {

// Plays one recording into the picture area.
//
// The worker reads the file on its own thread and puts each frame into the
// frame slot (smooth scaling, the play mark while paused); it never touches a
// widget. Frames are paced against the clock from the last seek at the rate
// of key 2. The UI steers it through the commands of PlaybackControl (pause,
// seek target, range); the worker publishes the position and the frame
// count. At the end of the range it rewinds to the range start and waits
// there paused; at the end of the file it rewinds to frame 0 -- unless the
// examiner sent a command in the meantime, which wins. When it ends it shows
// the file's first frame with the play mark.
//
// `framePos` is the index of the frame on screen (0 for the first frame).
class PlaybackWorker final : public PlaybackPort {
  public:
    // `fpsKey` gives key 2 when playback starts; `log` hears of a playback
    // that did not stop.
    PlaybackWorker(PlaybackControl& control, FrameSlot& slot, const PictureGeometry& geometry,
                   std::function<int()> fpsKey, DiagnosticsLog& log = nullLog());

    // Plays `path`. A worker still running is stopped and waited for first,
    // so at most one plays; if it does not end within the bound, nothing new
    // starts.
    bool start(const std::string& path) override;
    void requestStop() override { thread_.requestStop(); }
    bool active() const override { return thread_.active(); }
    bool waitFinished(int timeoutMs) override { return thread_.waitFinished(timeoutMs); }
    void showFirstFrame(const std::string& path) override;

    // Tests only: called on the worker's thread between deciding on a
    // rewind and making it, to force a command into that moment.
    void setBeforeRewindHook(std::function<void()> hook) { beforeRewind_ = std::move(hook); }

  private:
    void run(const std::string& path);
    // The worker's hold at `frame`; false when a newer command won.
    bool rewind(int frame, std::uint64_t seenNumber);

    PlaybackControl& control_;
    FrameSlot& slot_;
    const PictureGeometry& geometry_;
    std::function<int()> fpsKey_;
    std::function<void()> beforeRewind_;
    DiagnosticsLog& log_;
    WorkerThread thread_{"playback", log_};  // last: joined before the members it uses go
};

// Shows the first frame of `path` with the play mark and publishes its frame
// count (a file that cannot be read shows a white picture with the mark and
// has 0 frames).
void showFirstFrame(const std::string& path, PlaybackControl& control, FrameSlot& slot);

}  // namespace tarvix
