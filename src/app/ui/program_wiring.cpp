#include "app/ui/program_wiring.h"

#include <QCoreApplication>

#include <filesystem>

#include "app/dialogs/cmake_db.h"
#include "app/ui/tarvix2_dlg.h"
#include "catalogue/catalogue_rebuild.h"
#include "catalogue/leftover_copies.h"
#include "catalogue/recording_names.h"
#include "config/settings.h"
#include "platform/linux/installed_files.h"
#include "platform/linux/v4l2_camera_control.h"
#include "sensors/manual_head.h"
#include "util/program_version.h"
#include "video/camera_source.h"
#include "video/recording_space.h"

namespace tarvix {

void HeadPortOver::setDirection(int direction) {
    head_.setDirection(direction);
}
void HeadPortOver::armHeadingReset() {
    head_.armHeadingReset();
}
void HeadPortOver::applyHeadingReset() {
    head_.applyHeadingReset();
}
void HeadPortOver::setStraightAhead() {
    tarvix::setHeadPreset(head_, 5);
}
void HeadPortOver::buildHeadModel() {
    // Before the first video worker starts; the workers read it from then on.
    model_ = tarvix::buildHeadModel();
}
void HeadPortOver::setHeadPreset(int n) {
    tarvix::setHeadPreset(head_, n);
}
void HeadPortOver::resetHeadingNow() {
    head_.resetHeadingNow();
}

void CameraPortOver::applyStartupOffset() {
    offset_.startUp();
}
int CameraPortOver::probeCameras() {
    return tarvix::probeCameras();
}
int CameraPortOver::stepOffset(int delta) {
    offset_.step(delta);
    return offset_.record().offset;
}

std::string RecordingStorageOver::folder() const {
    return recordingFolder(services_.settings, services_.programFolder);
}

RecordingStorage::Room RecordingStorageOver::roomForRecording() {
    const std::string where = folder();
    std::error_code ec;
    if (!std::filesystem::is_directory(where, ec)) return Room::NoFolder;
    const cv::Size size(services_.settings.captureWidth(), services_.settings.captureHeight());
    return folderHasRoomForRecording(where, size, *services_.log) ? Room::Enough : Room::TooLittle;
}

AdoptionReport RecordingStorageOver::adoptRecordingsWithoutRow() {
    // The catalogue's own length probe, so the whole list measures the same.
    return tarvix::adoptRecordingsWithoutRow(catalogue_, folder(), services_.lengthProbe,
                                             *services_.log);
}

void RecordingStorageOver::removeLeftoverWorkingFiles() {
    // The job's own note first: a save as may have written into any folder.
    removeJournalledWorkingFile(defaultFileJobJournal(), *services_.log);
    tarvix::removeLeftoverWorkingFiles(folder(), *services_.log);
}

bool CatalogueRebuildOver::hasRecordings() {
    return tarvix::hasRecordings(recordingFolder(services_.settings, services_.programFolder));
}

bool CatalogueRebuildOver::runRebuildDialog(const std::string& message) {
    CMakeDB dialog(window_, message, worker_,
                   recordingFolder(services_.settings, services_.programFolder),
                   services_.programFolder.get() + "/" + kCatalogueFileName);
    dialog.exec();
    return dialog.rebuilt();
}

Program::~Program() {
    // The eye window's analysis stops (joined, bounded) while the
    // controller and the log it uses are still there.
    eyeWindow.reset();
    // Workers end before the frame slot, the controls and the state they
    // use; the list views' selection reports reach the controller, so the
    // catalogue and its models go while the controller is still there.
    recorder.reset();
    preview.reset();
    playback.reset();
    backup.reset();
    fileJob.reset();   // a job still writing is waited for: it never leaves half a file
    rewriter.reset();  // a copy stops and removes its unfinished file
    rebuild.reset();
    serial.reset();
    phone.reset();
    catalogue.reset();
    controller.reset();
}

std::unique_ptr<Program> wireProgram(CTarvix2Dlg& window) {
    auto program = std::make_unique<Program>();
    program->services = std::make_unique<ProgramServices>();
    ProgramServices& s = *program->services;
    // The program folder is the current directory from here on (the window
    // captures it when it initialises); the settings file is read there.
    std::error_code ec;
    const std::string folder = std::filesystem::current_path(ec).string();
    writeRunHeader(*s.log, folder + "/" + kConfigFileName, folder);
    s.cameraOffset.setLibrary(std::make_unique<V4l2CameraControl>());
    s.memoTags = std::make_unique<TagModuleMemoTags>(
        tagModulePlaces(QCoreApplication::applicationDirPath().toStdString()), *s.log);

    program->controls = createMainControls(&window, s.frameSlot, s.geometry);
    const MainControls& c = program->controls;
    program->catalogue = std::make_unique<CatalogueViews>(
        s.programFolder, s.lengthProbe, c.list(ControlId::AllList), c.list(ControlId::IdList),
        c.list(ControlId::ReferenceList));
    program->head = std::make_unique<HeadPortOver>(s.head, s.headModel);
    program->camera = std::make_unique<CameraPortOver>(s.cameraOffset);
    program->storage = std::make_unique<RecordingStorageOver>(s, program->catalogue->catalogue());
    program->rebuild = std::make_unique<CatalogueRebuildOver>(s, &window);
    program->backup = std::make_unique<BackupWorker>(*s.log);
    program->fileJob = std::make_unique<FileJob>(*s.log);
    {
        const std::string journal = defaultFileJobJournal();
        std::error_code noFolder;  // then the journal's write is told in the log
        std::filesystem::create_directories(std::filesystem::path(journal).parent_path(), noFolder);
        program->fileJob->setJournal(journal);
    }
    program->rewriter = std::make_unique<RecordingRewriter>(*s.log);

    program->serial = std::make_unique<SerialSensorWorker>(s.settings, s.head, s.comPorts, *s.log);
    program->phone = std::make_unique<GyrOscReceiver>(s.head, *s.log);
    // A failed receive is told to the examiner; the receiver's thread may
    // not show a box itself.
    program->phone->setErrorHandler([&window](const std::string& text) {
        window.postToUiThread([&window, text] { window.showMessage(text); });
    });

    const VideoInputs inputs{s.settings, s.programFolder, s.head, s.headModel, *s.log};
    program->recorder = std::make_unique<RecordingWorker>(inputs, s.frameSlot, *program->serial);
    program->recorder->setLiveFrames(&s.liveFrames);
    program->preview = std::make_unique<PreviewWorker>(inputs, s.frameSlot, *program->serial);
    ConfigStore& settings = s.settings;
    program->playback = std::make_unique<PlaybackWorker>(
        s.playback, s.frameSlot, s.geometry, [&settings] { return framesPerSecond(settings); },
        *s.log);

    MainPorts ports;
    ports.catalogue = program->catalogue.get();
    ports.trash = &s.trash;
    ports.recorder = program->recorder.get();
    ports.preview = program->preview.get();
    ports.playback = program->playback.get();
    ports.sensor = program->serial.get();
    ports.phone = program->phone.get();
    ports.head = program->head.get();
    ports.camera = program->camera.get();
    ports.rebuild = program->rebuild.get();
    ports.backup = program->backup.get();
    ports.storage = program->storage.get();
    ports.memoTags = s.memoTags.get();
    ports.fileJob = program->fileJob.get();
    program->controller = std::make_unique<MainController>(
        window, s.settings, ports, MainShared{s.playback, s.geometry, s.programFolder, *s.log});

    MainController& controller = *program->controller;
    // Called on the worker's thread once the hour-long file is complete.
    program->recorder->setFrameLimitHandler([&window, &controller] {
        window.postToUiThread(
            [&controller] { controller.features().recording.recordingReachedItsLimit(); });
    });
    Catalogue& catalogue = program->catalogue->catalogue();
    catalogue.setCountListener(
        [&controller](int rows) { controller.features().storage.catalogueCountChanged(rows); });
    // Called on the catalogue's writer thread for a write in the background.
    catalogue.setSaveFailureListener([&window, &controller] {
        window.postToUiThread(
            [&controller] { controller.features().storage.catalogueSaveFailed(); });
    });

    EyeWindowPorts eye;
    eye.reviewPosition = [&controller] { return controller.features().review.reviewPosition(); };
    eye.seek = [&controller](int frame) { controller.features().review.seekToFrame(frame); };
    eye.surroundings = [&window] { return window.placementSurroundings(); };
    RecordingWorker& recorder = *program->recorder;
    eye.recordingPath = [&recorder]() -> std::optional<std::string> {
        if (!recorder.active()) return std::nullopt;
        std::string path = recorder.recordingPath();
        if (path.empty()) return std::nullopt;  // not named yet, or no name at all
        return path;
    };
    eye.liveFrames = &s.liveFrames;
    program->eyeWindow = std::make_unique<EyeMovementWindow>(&window, std::move(eye),
                                                             defaultEyeCacheFolder(), *s.log);
    return program;
}

}  // namespace tarvix
