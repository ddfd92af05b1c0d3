#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "app/core/geometry.h"
#include "video/frame_slot.h"
#include "video/playback_control.h"

namespace tarvix {

// Plays one recording into the picture area.
//
// The worker reads the file on its own thread and puts each frame into the
// frame slot (smooth scaling, the play mark while paused); it never touches a
// widget. Frames are paced against the clock from the last seek at the rate
// of key 2. The user-interface thread steers it through PlaybackControl
// (pause, seek target, range); the worker writes the position and the frame
// count. At the end of the range it rewinds to the range start and waits
// there paused; at the end of the file it rewinds to frame 0. When it ends it
// shows the file's first frame with the play mark.
//
// `framePos` is the index of the frame on screen (0 for the first frame).
class PlaybackWorker {
public:
    // `fpsKey` gives key 2 when playback starts.
    PlaybackWorker(PlaybackControl& control, FrameSlot& slot, const PictureGeometry& geometry,
                   std::function<int()> fpsKey);
    ~PlaybackWorker();
    PlaybackWorker(const PlaybackWorker&) = delete;
    PlaybackWorker& operator=(const PlaybackWorker&) = delete;

    // Plays `path`. A worker still running is stopped and joined first, so at
    // most one plays.
    void start(const std::string& path);
    // Asks the worker to end; it notices within one frame (sleeps wake at once).
    void requestStop();
    // True from start until the worker has ended (its last step included).
    bool active() const { return active_.load(); }
    // Waits up to timeoutMs for the worker to end and joins it. False when it
    // is still running.
    bool waitFinished(int timeoutMs);

private:
    void run(std::string path);
    // Sleeps up to `ms` or until a stop request; false when stopped.
    bool sleepUnlessStopped(int ms);
    void show(cv::Mat frame, bool playMark);
    void showStill(const std::string& path);

    PlaybackControl& control_;
    FrameSlot& slot_;
    const PictureGeometry& geometry_;
    std::function<int()> fpsKey_;

    std::thread thread_;
    std::atomic<bool> run_{false};
    std::atomic<bool> active_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
};

// Shows the first frame of `path` with the play mark and takes its frame
// count (a file that cannot be read shows a white picture with the mark and
// has 0 frames).
void showFirstFrame(const std::string& path, PlaybackControl& control, FrameSlot& slot);

}  // namespace tarvix
