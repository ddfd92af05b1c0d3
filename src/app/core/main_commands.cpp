#include <stdexcept>

#include "app/core/main_controller.h"
#include "video/camera_source.h"

// The window's commands: what each menu item does, and the menus' showing.
namespace tarvix {

namespace mc = menu_command;

void MainController::addCommand(int command, std::function<void()> action) {
    if (!commands_.emplace(command, std::move(action)).second) {
        throw std::logic_error("window command registered twice: " + std::to_string(command));
    }
}

void MainController::registerCommands() {
    addCommand(mc::kAbout, [this] { about(); });
    addCommand(mc::kBackup, [this] { backupCommand(); });
    addCommand(mc::kBackupFolder, [this] { chooseBackupFolderCommand(); });
    addCommand(mc::kSavingFolder, [this] { chooseSavingFolderCommand(); });
    addCommand(mc::kRebuildCatalogue, [this] { rebuildCatalogueCommand(); });
    addCommand(mc::kEyeMovement, [this] { view_.showEyeMovement(); });
    addCommand(mc::kHeadInputManual, [this] { chooseManualHead(); });
    addCommand(mc::kHeadInputBoard, [this] { chooseBoard(); });
    addCommand(mc::kHeadInputPhone, [this] { choosePhone(); });
    for (int command = mc::kDirectionFirst; command <= mc::kDirectionLast; ++command) {
        const int direction = command - mc::kDirectionFirst + 1;
        addCommand(command, [this, direction] { chooseDirection(direction); });
    }
    for (const CameraMenuEntry& entry : kCameraMenuEntries) {
        const int command = entry.commandId;
        addCommand(command, [this, command] { cameraChosen(command); });
    }
}

void MainController::runCommand(int command) {
    const auto found = commands_.find(command);
    if (found != commands_.end()) found->second();
}

PopupMenu MainController::menuButtonMenuNow() const {
    MenuChoices choices;
    choices.sensorMode = config_.text(kKeySensorMode);
    choices.sensorDirection = config_.text(kKeyDirection);
    choices.cameraValue = config_.intValue(kKeyCamera);
    choices.ipAddress = config_.text(kKeyIpCamera);
    choices.cameraCount = state_.cameraCount;
    return menuButtonMenu(state_.mode, choices);
}

void MainController::showPopupMenu(const PopupMenu& menu, std::optional<MenuPoint> at) {
    const int chosen = view_.runPopupMenu(menu, at);
    if (chosen != 0) runCommand(chosen);
}

void MainController::menuButton() {
    showPopupMenu(menuButtonMenuNow());
}

void MainController::rightButtonDown(int x, int y) {
    if (state_.mode == MainMode::Review && hitRegionAt(x, y) == kHitPicture) {
        showPopupMenu(pictureMenu(), MenuPoint{x, y});
    }
}

void MainController::listRightClick(CatalogueListKind list, int row) {
    if (row < 0) return;  // the empty part of a list
    if (const std::optional<PopupMenu> menu = listRowMenu(list, state_.mode)) showPopupMenu(*menu);
}

void MainController::cameraChosen(int command) {
    const std::optional<bool> takesEffectNow =
        chooseCamera(config_, command, state_.mode == MainMode::Review);
    // Only a running recording switches at once: it restarts on the new
    // camera. In Ready and the whole list no recorder runs, and a restart
    // left armed there would later throw away the next recording; a running
    // preview keeps its camera until it starts again.
    if (takesEffectNow.value_or(false) && state_.mode == MainMode::Recording) {
        resetReviewRange();
        ports_.recorder->requestStop();
        state_.restartCountdown = kRestartCountdownTicks;
    }
}

}  // namespace tarvix
