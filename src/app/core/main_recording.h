#pragma once
#include <string>

#include "app/core/catalogue_port.h"
#include "app/core/main_context.h"
#include "app/core/main_head_input.h"
#include "app/core/main_ports.h"
#include "app/core/main_review.h"
#include "platform/core/trash.h"
#include "sensors/sensor_port.h"
#include "video/worker_ports.h"

namespace tarvix {

// Ticks of the 100 ms main timer before a recording starts after the preview
// has ended, and before a restarted recording starts after the old one ended.
inline constexpr int kStartCountdownTicks = 5;
inline constexpr int kRestartCountdownTicks = 3;

// The ports the recording flow drives.
struct RecordingPorts {
    RecorderPort& recorder;
    PreviewPort& preview;
    PlaybackPort& playback;
    SerialSensorPort& sensor;
    HeadPort& head;
    RecordingStorage& storage;
    CataloguePort& catalogue;
    Trash& trash;
};

// The capture flow: the preview with the ID keypad, the countdown to the
// recording, its stop, restart and failures, and the ends of the video
// workers when the window closes.
class RecordingFlow {
  public:
    RecordingFlow(MainContext& context, const RecordingPorts& ports, ReviewController& review,
                  HeadInputController& headInput)
        : c_(context), p_(ports), review_(review), headInput_(headInput) {}

    void startCaptureFlow();
    void stopRecording();
    void restartRecording();
    // The recording worker stopped itself at its frame limit (posted to the
    // UI thread): ends in Review as if stop had been pressed.
    void recordingReachedItsLimit();
    // A camera menu command: the choice is stored; while recording, the
    // recording restarts on the new camera.
    void cameraChosen(int command);
    // The timer's ticks in Recording and in Ready.
    void tickRecording();
    void tickReady();

    // Quit: every video worker stopped and waited for, then the window closes.
    void quit();
    // The window's close box: like quit, but the preview is left to the shutdown.
    void closeBox();
    // SIGTERM, SIGINT or SIGHUP (a logout or a shutdown of the machine): a
    // running recording is kept and listed as if stop had been pressed,
    // then the program closes like Quit.
    void endBySignal();
    // The playback and the preview told to stop; the recorder too when
    // `recorderToo`.
    void stopVideoWorkers(bool recorderToo);
    // Waits (bounded by `timeoutMs` each) until the video workers are gone.
    void waitForVideoWorkers(int timeoutMs);
    // The shutdown: a recording that was not stopped is not kept.
    void discardUnstoppedRecording();

  private:
    // Starts the sensor and a recording of currentId; false when the
    // recorder refused (told and logged, back in Ready with nothing running).
    bool startRecordingWorker();
    void recordingNotStarted();
    // Why a recording cannot start now ("" when it can): asked when the
    // examiner confirms the keypad, which then stays open.
    std::string refusalToStart();
    // The recording's file stopped taking frames: warn at once, stop and
    // list what was stored.
    void recordingWriteFailed();
    // A stopped recording with no frame in its file: no row, the empty file
    // to the trash, and the examiner told why.
    void dropEmptyRecording(const std::string& path, RecordingProblem problem);
    void drawRecordingTime();
    // Moves a recording's file to the trash (nothing for an empty path or a
    // file that is not there) and reports a move that failed.
    void discardFile(const std::string& path);

    MainContext& c_;
    RecordingPorts p_;
    ReviewController& review_;
    HeadInputController& headInput_;
};

}  // namespace tarvix
