#pragma once
#include <string>

#include "util/diagnostics_log.h"

namespace tarvix {

// The program's version, e.g. "1.0.0": the one set in CMakeLists.txt, also
// the package's. Shown by About and by `tarvix2 --version`; the window title
// keeps the text the examiners know.
const char* programVersion();
// The build, for the log's header line: its type and compiler, e.g.
// "RelWithDebInfo, GCC 13.3.0".
std::string programBuild();

// The first line of a run in the diagnostics log: which program, which
// build, and where its settings and files are (module "program"), so that
// support reads every later line against the right version and folder.
void writeRunHeader(DiagnosticsLog& log, const std::string& settingsFile,
                    const std::string& programFolder);

}  // namespace tarvix
