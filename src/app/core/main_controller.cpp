/*
 * Builds the shared context and the feature controllers on top of it, then steers them by the
 * current mode. A mode change passes through the transition table, is stored in the context and
 * ends with the view showing the matching control set. Timer ticks and repaints read that stored
 * mode to choose which feature controller acts. The feature controllers reach back only through
 * callbacks, which is why the order of construction matters here.
 */
#include "app/core/main_controller.h"

#include <chrono>
#include <stdexcept>

#include "catalogue/recording_names.h"
#include "config/config_store.h"
#include "config/settings.h"

namespace tarvix {
namespace {

// Hands back the reference it was given, so the constructor can check the ports inside its
// initialiser list, before MainFeatures dereferences them. A port added to MainPorts must be added
// to this array by hand, or a null one goes unnoticed.
const MainPorts& requireAllPorts(const MainPorts& ports) {
    // Absent services are null objects, never null pointers: the controllers
    // call every port without asking.
    const void* all[] = {ports.catalogue, ports.trash,   ports.recorder, ports.preview,
                         ports.playback,  ports.sensor,  ports.phone,    ports.head,
                         ports.camera,    ports.rebuild, ports.storage,  ports.backup,
                         ports.memoTags,  ports.fileJob};
    for (const void* port : all) {
        if (!port) throw std::invalid_argument("MainController: a port is missing");
    }
    return ports;
}

// The steady clock never jumps when the system time is set. Its value is no time of day; only
// differences between two readings mean something.
long long steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool trimOwnerMatches(const MainState& state) {
    // Only recordings in a "gazou" folder carry their owner in the name the
    // way the trim expects; anything else counts as belonging to ID 0.
    const std::string& path = state.playPath;
    // With no recording shown the path is empty and the owner stays 0, so the result is true for
    // current ID 0 and false for, say, 55.
    int owner = 0;
    if (path.size() > 10 && path.find(kRecordingFolderName) != std::string::npos) {
        owner = parseRecordingName(fileNameOf(path));
    }
    return owner == state.currentId;
}

}  // namespace

// Members are built in the order the struct declares them, not the order written here: review and
// headInput must stay ahead of the controllers that take them. The restart callback names
// recording before it exists, so it may run only after construction. It also captures this, which
// ties it to this object's address. The popup callback is captured by copy because the parameter
// may refer to a temporary.
MainFeatures::MainFeatures(
    MainContext& c, const MainPorts& p,
    const std::function<void(const PopupMenu&, std::optional<MenuPoint>)>& showPopupMenu)
    : review(c, *p.playback, *p.preview, *p.catalogue),
      headInput(c, *p.sensor, *p.phone, *p.head, *p.camera,
                [this] { recording.restartRecording(); }),
      recording(c,
                {*p.recorder, *p.preview, *p.playback, *p.sensor, *p.head, *p.storage, *p.catalogue,
                 *p.trash},
                review, headInput),
      edits(c, {*p.catalogue, *p.trash, *p.preview, *p.memoTags, *p.fileJob}, review),
      storage(c, {*p.catalogue, *p.backup, *p.rebuild, *p.storage, *p.preview}),
      pointer(c, review, headInput, edits,
              [showPopupMenu](MenuPoint at) { showPopupMenu(pictureMenu(), at); }) {}

// context_ must stay declared before features_, since the feature controllers receive a reference
// to it. The two empty braces start the state and the layout at their defaults.
MainController::MainController(MainView& view, ConfigStore& config, const MainPorts& ports,
                               const MainShared& shared)
    : context_{view,
               config,
               shared.playback,
               shared.geometry,
               shared.programFolder,
               shared.log,
               {},
               {},
               steadyMilliseconds,
               [this](ModeEvent event) { changeMode(event); }},
      features_(
          context_, requireAllPorts(ports),
          [this](const PopupMenu& menu, std::optional<MenuPoint> at) { showPopupMenu(menu, at); }) {
}

void MainController::changeMode(ModeEvent event) {
    const ModeTransition& transition = transitionOf(event);
    // `from` is a set of mode bits, so one transition may start from several modes. An unexpected
    // start is logged, yet the mode still changes.
    if (!(transition.from & modeBit(context_.state.mode))) {
        context_.log.warn("mode", std::string(transition.name) + " in mode " +
                                      std::to_string(modeIndex(context_.state.mode)) +
                                      ", which the transition table does not expect");
    }
    setMode(transition.to);
}

void MainController::setMode(MainMode mode) {
    // Stored before the calls below, so whatever they read from the context is already the new
    // mode.
    context_.state.mode = mode;
    // Leaving Recording ends the watch; entering it (a new source) starts
    // the watch afresh.
    features_.headInput.restartWatch();
    applyModeLayout(mode);
}

// The conditions are worked out only at this call. A change of current ID, shown recording or
// sensor setting reaches the controls at the next mode change or repaint.
void MainController::applyModeLayout(MainMode mode) {
    ModeConditions c;
    c.trimOwnerMatches = trimOwnerMatches(context_.state);
    const SensorModeSetting sensor = sensorMode(context_.config);
    c.sensorModeHas1 = sensor.mentions(SensorMode::Board);
    c.sensorModeHas0 = sensor.mentions(SensorMode::Manual);
    context_.view.showModeLayout(modeLayout(mode, c));
}

void MainController::relayout() {
    MainContext& c = context_;
    c.layout = layoutWindow(c.view.clientWidth(), c.view.clientHeight(), c.config.captureWidth(),
                            c.config.captureHeight());
    // The geometry published and the controls placed come from the same layout, so picture and
    // window agree.
    c.geometry.publish(c.layout.geometry());
    c.view.placeControls(c.layout);
}

void MainController::repaint() {
    MainContext& c = context_;
    relayout();
    applyModeLayout(c.state.mode);
    switch (c.state.mode) {
        case MainMode::Recording:
            if (!sensorMode(c.config).is(SensorMode::Manual)) {
                features_.headInput.drawPortIndicator();
            }
            break;
        case MainMode::Ready:
        case MainMode::AllList:
            c.view.drawNumberBox(ControlId::IdDisplay, c.state.currentId);
            break;
        case MainMode::Review:
            // The picture keeps the frame last shown, so it is not reloaded here.
            c.view.drawNumberBox(ControlId::IdDisplay, c.state.currentId);
            features_.review.drawBar(BarForm::Normal);
            break;
    }
    features_.storage.repaintRowCount();
}

void MainController::tick() {
    ++context_.state.tickCount;
    // The count above rises in every mode, also in the whole list, where a tick does nothing else.
    switch (context_.state.mode) {
        case MainMode::Recording:
            features_.recording.tickRecording();
            break;
        case MainMode::Ready:
            features_.recording.tickReady();
            break;
        case MainMode::Review:
            features_.review.tick();
            break;
        case MainMode::AllList:
            break;
    }
}

void MainController::wholeList() {
    // Stopping only asks; the wait that follows gives the workers a bounded time to end before the
    // picture is cleared and the mode changes.
    features_.recording.stopVideoWorkers(false);
    features_.recording.waitForVideoWorkers(kHandOverWaitMs);
    context_.view.stopMainTimer();
    context_.view.fillPictureWhite();
    changeMode(ModeEvent::WholeListOpens);
    features_.storage.fillLengths();
    context_.view.drawNumberBox(ControlId::IdDisplay, context_.state.currentId);
}

}  // namespace tarvix
