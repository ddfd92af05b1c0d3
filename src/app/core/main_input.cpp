// The keys of the main window: each runs a row of the command table, the
// same row a button or a menu item of the action runs.
#include "app/core/main_controller.h"

namespace tarvix {

bool MainController::handleKey(MainKey key, bool shift) {
    const KeyBinding binding = keyBindingFor(context_.state.mode, key, shift);
    if (binding.command != 0) runCommand(binding.command);
    return binding.command != 0 || !binding.passOn;
}

}  // namespace tarvix
