/*
 * Trashes the recording first and its head track second, so a failed first move leaves the track
 * untouched.
 */
#include "app/core/recording_trash.h"

#include <filesystem>

#include "catalogue/head_track.h"

namespace tarvix {

bool trashRecording(Trash& trash, const std::string& path, DiagnosticsLog& log) {
    if (!trash.moveToTrash(path)) return false;
    const std::string track = headTrackPath(path);
    std::error_code ec;
    // The error_code overload makes a failed existence check skip the track instead of throwing.
    if (!track.empty() && std::filesystem::exists(track, ec) && !trash.moveToTrash(track))
        log.warn("trash", "head track not moved to the trash with its recording: " + track);
    return true;
}

}  // namespace tarvix
