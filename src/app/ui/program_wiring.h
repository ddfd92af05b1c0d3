#pragma once
#include <memory>

class QWidget;

#include "app/core/catalogue_port.h"
#include "app/core/main_controller.h"
#include "app/ui/catalogue_views.h"
#include "app/ui/eye_movement_window.h"
#include "app/ui/main_controls.h"
#include "backup/backup_worker.h"
#include "catalogue/memo_tags.h"
#include "config/config_store.h"
#include "config/program_folder.h"
#include "platform/linux/freedesktop_trash.h"
#include "platform/linux/tag_module_memo_tags.h"
#include "sensors/com_ports.h"
#include "sensors/gyrosc_receiver.h"
#include "sensors/head_orientation.h"
#include "sensors/serial_sensor_worker.h"
#include "util/diagnostics_log.h"
#include "util/file_job.h"
#include "util/geometry.h"
#include "video/camera_offset.h"
#include "video/catalogue_rebuild_worker.h"
#include "video/frame_slot.h"
#include "video/live_frame_queue.h"
#include "video/playback_control.h"
#include "video/playback_worker.h"
#include "video/preview_worker.h"
#include "video/recording_rewrite.h"
#include "video/recording_worker.h"
#include "video/video_file.h"

namespace tarvix {

class CTarvix2Dlg;

// The objects of one run that are not widgets. Each is made once here and
// handed to whoever reads or writes it; nothing is fetched from a
// process-wide singleton.
struct ProgramServices {
    ConfigStore settings;
    ProgramFolder programFolder;
    PictureGeometry geometry;
    PlaybackControl playback;
    HeadOrientation head;
    HeadModel headModel{};  // built when the window initialises
    CameraOffsetControl cameraOffset;
    // First of what writes to it: everything below may log.
    std::unique_ptr<DiagnosticsLog> log = std::make_unique<RotatingFileLog>(defaultLogPath());
    FrameSlot frameSlot;
    // The recording's stored pictures on their way to the eye window's
    // live trace; refused at once while no live trace is open.
    LiveFrameQueue liveFrames;
    FreedesktopTrash trash{*log};
    VideoFileLengthProbe lengthProbe;
    ComPortTable comPorts;  // TARVIX_COM_DEVICE may point it at other nodes
    // The memo tags, through the tag module beside the executable.
    std::unique_ptr<TagModuleMemoTags> memoTags;
};

// The controller's head port over the run's head orientation and model.
class HeadPortOver final : public HeadPort {
  public:
    HeadPortOver(HeadOrientation& head, HeadModel& model) : head_(head), model_(model) {}
    void setDirection(int direction) override;
    void armHeadingReset() override;
    void applyHeadingReset() override;
    void setStraightAhead() override;
    void buildHeadModel() override;
    void setHeadPreset(int n) override;
    void resetHeadingNow() override;
    std::uint64_t samplesReceived() const override { return head_.samplesCombined(); }

  private:
    HeadOrientation& head_;
    HeadModel& model_;
};

// The controller's camera port over the run's camera offset and the probe.
class CameraPortOver final : public CameraPort {
  public:
    explicit CameraPortOver(CameraOffsetControl& offset) : offset_(offset) {}
    void applyStartupOffset() override;
    int probeCameras() override;
    int stepOffset(int delta) override;

  private:
    CameraOffsetControl& offset_;
};

// The controller's view of the recordings on disk: the free space of the
// saving folder and the adoption of recordings without a row.
class RecordingStorageOver final : public RecordingStorage {
  public:
    RecordingStorageOver(ProgramServices& services, Catalogue& catalogue)
        : services_(services), catalogue_(catalogue) {}
    Room roomForRecording() override;
    AdoptionReport adoptRecordingsWithoutRow() override;
    void removeLeftoverWorkingFiles() override;

  private:
    std::string folder() const;

    ProgramServices& services_;
    Catalogue& catalogue_;
};

// The controller's rebuild port: the recording folder of the settings now,
// the rebuild dialog over the run's rebuild worker, the catalogue file in
// the program folder.
class CatalogueRebuildOver final : public CatalogueRebuildPort {
  public:
    CatalogueRebuildOver(ProgramServices& services, QWidget* window)
        : services_(services),
          window_(window),
          worker_(services.lengthProbe, *services.memoTags, *services.log) {}
    bool hasRecordings() override;
    bool runRebuildDialog(const std::string& message) override;

  private:
    ProgramServices& services_;
    QWidget* window_;
    CatalogueRebuildWorker worker_;  // last: joins before the rest goes
};

// Everything the main window runs on, in the order it is built and (in
// reverse) torn down: services, controls, catalogue, workers, controller.
struct Program {
    ~Program();

    std::unique_ptr<ProgramServices> services;
    MainControls controls;
    std::unique_ptr<CatalogueViews> catalogue;
    std::unique_ptr<HeadPortOver> head;
    std::unique_ptr<CameraPortOver> camera;
    std::unique_ptr<RecordingStorageOver> storage;
    std::unique_ptr<CatalogueRebuildOver> rebuild;
    std::unique_ptr<BackupWorker> backup;
    // The worker of the file operations that may take seconds (memo tag,
    // save as, reference copy).
    std::unique_ptr<FileJob> fileJob;
    // Before the video workers, which stop the serial worker as they end.
    std::unique_ptr<SerialSensorWorker> serial;
    std::unique_ptr<GyrOscReceiver> phone;
    std::unique_ptr<RecordingWorker> recorder;
    std::unique_ptr<PreviewWorker> preview;
    std::unique_ptr<PlaybackWorker> playback;
    // The copy dialog's worker (trim and ID rewrite).
    std::unique_ptr<RecordingRewriter> rewriter;
    std::unique_ptr<MainController> controller;
    // Follows Review; hidden until the examiner asks for it. It asks the
    // controller and writes to the log, so it goes first.
    std::unique_ptr<EyeMovementWindow> eyeWindow;
};

// The one place that wires the program: builds the services, the window's
// controls, the catalogue with its views, the workers and the controller
// whole, with every port present, and connects the catalogue's and the
// workers' reports to the controller (on the UI thread).
std::unique_ptr<Program> wireProgram(CTarvix2Dlg& window);

}  // namespace tarvix
