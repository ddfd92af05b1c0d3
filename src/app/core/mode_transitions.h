#pragma once
#include <span>
#include <string_view>

#include "app/core/main_mode.h"

namespace tarvix {

// What makes the main window change its mode. Every mode change names one
// of these; the table in mode_transitions.cpp says where each one leads and
// from which modes it is expected.
enum class ModeEvent {
    WindowOpens,          // the window's initialisation
    CaptureFlowStarts,    // Record or F1: the ID keypad over the live picture
    KeypadCancelled,      // the keypad closed without an ID to record
    RecordingStarts,      // the timer started the recorder after the preview
    RecordingNotStarted,  // the recorder refused to start (its last run still ends)
    RecordingStops,       // Stop, F2 or Enter, the hour's limit, a failed write
    HeadInputChosen,      // a head-input command while recording
    WholeListOpens,       // the whole-list button or Backspace
    ReviewOpens,          // a list row, Enter in the whole list or the ID-list button
    RecordingErased,      // the recording shown or selected went to the trash
    IdSetInWholeList,     // the set-ID keypad gave an ID while the whole list showed
};

struct ModeTransition {
    ModeEvent event;
    ModeSet from;  // the modes it is expected in
    MainMode to;
    std::string_view name;
};

// Every event once, in the order of the enum.
std::span<const ModeTransition> modeTransitions();
const ModeTransition& transitionOf(ModeEvent event);

}  // namespace tarvix
