#pragma once
#include "app/core/main_view.h"

class QWidget;

namespace tarvix {

// Asks for the patient ID before a recording: a plain entry of up to eight
// digits with "Start capture" and "Cancel". Stands in for the on-screen
// keypad until that dialog is wired in; it gives back the same result.
KeypadResult runIdEntryDialog(QWidget* parent, int presetId);

}  // namespace tarvix
