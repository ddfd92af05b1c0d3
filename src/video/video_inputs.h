#pragma once
#include "config/config_store.h"
#include "config/program_folder.h"
#include "sensors/head_orientation.h"
#include "util/diagnostics_log.h"

namespace tarvix {

// What the camera workers read, handed to them when they are made (never
// fetched from process-wide objects), so that a test runs a worker on
// settings, a head and a log of its own.
struct VideoInputs {
    // Read when a run starts (capture size, camera, saving folder) and for
    // every frame (the overlay switches, so a change shows at the next frame).
    const ConfigStore& settings;
    // Where "gazou" is when no saving folder is set.
    const ProgramFolder& programFolder;
    // Written by the sensors and the manual presets, drawn into every frame.
    const HeadOrientation& head;
    // Built at start-up, before the first worker runs.
    const HeadModel& headModel;
    DiagnosticsLog& log;
};

}  // namespace tarvix
