#include "video/recording_adoption.h"

#include "catalogue/catalogue_row.h"
#include "catalogue/head_track.h"
#include "catalogue/recording_names.h"
#include "catalogue/recording_scan.h"
#include "video/recording_repair.h"
#include "video/wmv_writer.h"

namespace tarvix {
namespace {

// A recording cut by a crash keeps its head track, whose rows may run a
// few frames past what the repair could keep: cut to the frames it holds.
void fitHeadTrack(const std::string& path, DiagnosticsLog& log) {
    const std::optional<std::vector<HeadTrackRow>> rows = readHeadTrack(path);
    if (!rows || rows->empty()) return;
    const long frames = checkRecording(path).frames;
    if (rows->back().frame < frames) return;
    if (!copyHeadTrackCut(path, path, 0, frames, WmvWriter::kFramesPerSecond))
        log.warn("adopt", "head track not cut to the repaired frames: " + headTrackPath(path));
}

}  // namespace

bool repairIfCut(const std::string& path, DiagnosticsLog& log) {
    const RecordingCheck check = checkRecording(path);
    if (!check.opens || check.frames == 0 || check.complete) return false;
    const bool repaired = repairRecording(path, log);
    if (repaired) fitHeadTrack(path, log);
    log.info(
        "adopt",
        std::string(repaired ? "repaired before listing: " : "listed without repair: ") + path);
    return repaired;
}

AdoptionReport adoptRecordingsWithoutRow(Catalogue& catalogue, const std::string& folder,
                                         LengthProbe& lengthProbe, DiagnosticsLog& log) {
    AdoptionReport report;
    for (const std::string& path :
         recordingsWithoutRow(catalogue, findRecordingFiles(folder, log))) {
        const RecordingCheck check = checkRecording(path);
        if (!check.opens || check.frames == 0) {
            log.warn("adopt", "not listed (no frame in it): " + path);
            ++report.leftOut;
            continue;
        }
        bool repaired = false;
        if (!check.complete) {
            repaired = repairRecording(path, log);
            if (repaired) fitHeadTrack(path, log);
            if (!repaired) log.warn("adopt", "listed without repair (it may not play): " + path);
        }
        if (!catalogue.addRecordingRow(path, "")) {
            log.error("adopt", "could not be listed: " + path);
            ++report.leftOut;
            continue;
        }
        // The new row is the top one; its length is measured now, so Review
        // and the whole list show what the file really holds.
        const VideoLength length = lengthProbe.probe(path);
        catalogue.setAllListCell(0, kLengthColumn, lengthTextOf(length.frameCount, length.fps));
        log.info("adopt", std::string(repaired ? "adopted after repair: " : "adopted: ") + path +
                              ", " + std::to_string(check.frames) + " frames");
        ++report.adopted;
        report.repaired += repaired ? 1 : 0;
    }
    return report;
}

}  // namespace tarvix
