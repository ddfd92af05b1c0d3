#pragma once
#include <string>

namespace tarvix {

// How the main controller sees the video workers. Each port is one worker
// kind: at most one worker of a kind runs; `requestStop` reaches the worker
// it was meant for; `start` is refused (false, nothing started) while the
// kind's last run has not ended; `active` is "the handle field is not empty";
// `waitFinished` joins with a bounded wait (shutdown and hand-overs never
// hang on a stalled camera). The workers implement their ports themselves;
// the controller's tests use fakes.

// Why a recording holds no frame (None when it holds at least one, and
// while it is still running).
enum class RecordingProblem {
    None,
    NoPath,                // no file name could be made (folder path too long)
    CameraNotOpen,         // the camera or stream did not open
    WriterNotOpen,         // the file could not be created (missing folder, no space)
    NoFrameOfCaptureSize,  // frames came, none of the capture size (e.g. 352 x 288 at 640 x 480)
    NoFrameDelivered,      // the camera opened but delivered nothing before the stop
};

class RecorderPort {
  public:
    virtual ~RecorderPort() = default;
    // Starts a recording of `id`; the worker builds its own path. False when
    // the last recording's run has not ended (nothing started).
    virtual bool start(int id) = 0;
    virtual void requestStop() = 0;
    virtual bool active() const = 0;
    virtual bool waitFinished(int timeoutMs) = 0;
    // Path of the current or last recording ("" before the first).
    virtual std::string recordingPath() const = 0;
    virtual int elapsedMs() const = 0;
    // Frames stored in the current or last file (known to be on the disk).
    virtual long framesWritten() const = 0;
    // Whether writing the current or last file failed (a full disk); the
    // recording then ends by itself, keeping the frames stored before.
    virtual bool writeFailed() const = 0;
    // The system's reason ("No space left on device"); empty without a failure.
    virtual std::string writeFailure() const = 0;
    // Why the last recording wrote no frame; final once it has finished.
    virtual RecordingProblem problem() const = 0;
};

class PreviewPort {
  public:
    virtual ~PreviewPort() = default;
    // False when the last preview's run has not ended (nothing started).
    virtual bool start() = 0;
    // Stops; the picture area then turns light blue (no recording follows).
    virtual void requestStop() = 0;
    // Stops and leaves the last picture for the recording that follows.
    virtual void handOverToRecording() = 0;
    virtual bool active() const = 0;
    virtual bool waitFinished(int timeoutMs) = 0;
};

class PlaybackPort {
  public:
    virtual ~PlaybackPort() = default;
    // False when the last playback did not end in time (nothing started).
    virtual bool start(const std::string& path) = 0;
    virtual void requestStop() = 0;
    virtual bool active() const = 0;
    virtual bool waitFinished(int timeoutMs) = 0;
    // Shows the first frame of `path` in the picture as a still (no worker
    // left running).
    virtual void showFirstFrame(const std::string& path) = 0;
};

}  // namespace tarvix
