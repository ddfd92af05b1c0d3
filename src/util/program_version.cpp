/*
 * Turns compile-time macros into the program's version and build texts, which writeRunHeader joins
 * with two paths into one log entry.
 */
#include "util/program_version.h"

namespace tarvix {

// TARVIX_VERSION is given to this file alone, so a new version rebuilds one
// file.
const char* programVersion() {
    return TARVIX_VERSION;
}

std::string programBuild() {
#if defined(__clang__)
    // Tested before GCC because Clang defines __GNUC__ too.
    const char* compiler = "Clang " __clang_version__;
#elif defined(__GNUC__)
    const char* compiler = "GCC " __VERSION__;
#else
    const char* compiler = "unknown compiler";
#endif
    // With an empty TARVIX_BUILD the result reads like "no build type, GCC 13.3.0".
    return std::string(TARVIX_BUILD[0] ? TARVIX_BUILD : "no build type") + ", " + compiler;
}

void writeRunHeader(DiagnosticsLog& log, const std::string& settingsFile,
                    const std::string& programFolder) {
    // Starts from a std::string, since a literal and a char pointer cannot be added.
    log.info("program", std::string("started: Tarvix2 ") + programVersion() + ", build " +
                            programBuild() + ", settings " + settingsFile + ", program folder " +
                            programFolder);
}

}  // namespace tarvix
