// The window's commands: the command table's rows run, and the menus shown.
#include "app/core/main_controller.h"
#include "config/config_store.h"
#include "config/settings.h"

namespace tarvix {

// The targets are built on the stack for this one call. They hold references, so a handler reaches
// the controller, the feature controllers and the view directly.
void MainController::runCommand(int command) {
    if (const CommandRow* row = findCommand(command)) {
        CommandTargets targets{*this, features_, context_.view};
        row->handler(targets, row->argument);
    }
}

// The settings and the camera count are read afresh at each call, so a changed setting shows the
// next time the menu opens, with no notification needed.
PopupMenu MainController::menuButtonMenuNow() const {
    const ConfigStore& config = context_.config;
    MenuChoices choices;
    choices.sensorMode = sensorMode(config);
    choices.sensorDirection = config.text(kKeyDirection);
    choices.cameraValue = cameraChoice(config).number;
    choices.ipAddress = config.text(kKeyIpCamera);
    choices.cameraCount = context_.state.cameraCount;
    return menuButtonMenu(context_.state.mode, choices);
}

void MainController::showPopupMenu(const PopupMenu& menu, std::optional<MenuPoint> at) {
    // A result of 0 runs nothing, so no menu item can use 0 as its command number.
    const int chosen = context_.view.runPopupMenu(menu, at);
    if (chosen != 0) runCommand(chosen);
}

void MainController::menuButton() {
    showPopupMenu(menuButtonMenuNow());
}

void MainController::listRightClick(CatalogueListKind list, int row) {
    if (row < 0) return;  // the empty part of a list
    // The list and the mode together decide the menu; without one for that pair, nothing is shown.
    if (const std::optional<PopupMenu> menu = listRowMenu(list, context_.state.mode)) {
        showPopupMenu(*menu);
    }
}

}  // namespace tarvix
