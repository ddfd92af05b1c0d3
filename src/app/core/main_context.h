#pragma once
#include <functional>

#include "app/core/main_mode.h"
#include "app/core/main_state.h"
#include "app/core/main_view.h"
#include "app/core/mode_transitions.h"
#include "app/core/window_layout.h"
#include "config/program_folder.h"
#include "util/diagnostics_log.h"
#include "util/geometry.h"
#include "video/playback_control.h"

namespace tarvix {

class ConfigStore;

// Bounded waits for a worker to end. They replace fixed sleeps: a command
// goes on as soon as the worker is gone, and never hangs on a stalled one.
inline constexpr int kHandOverWaitMs = 2000;
inline constexpr int kShutdownWaitMs = 3000;

// What every part of the main window's control shares: the window, the
// settings, the window's state and layout, and the objects shared with the
// workers. Owned by the main controller for the whole run; touched on the
// UI thread only.
struct MainContext {
    MainView& view;
    ConfigStore& config;
    // The review state between the commands and the playback worker
    // (position, frame count).
    PlaybackControl& playback;
    // Published by the layout, read by the workers and the picture widget.
    PictureGeometry& geometry;
    // Captured when the window initialises.
    ProgramFolder& programFolder;
    // What support needs afterwards.
    DiagnosticsLog& log;
    MainState state;
    WindowLayout layout;
    // The millisecond clock (of the double Space press and the head watch).
    std::function<long long()> nowMs;
    // Changes the mode as the transition table says for `event` and shows
    // the new mode's control set (the main controller's).
    std::function<void(ModeEvent)> changeMode;
};

}  // namespace tarvix
