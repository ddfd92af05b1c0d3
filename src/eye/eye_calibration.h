#pragma once
#include <optional>
#include <string>

#include "eye/eye_model.h"
#include "eye/eye_trace.h"
#include "util/diagnostics_log.h"

namespace tarvix {

// A calibration of one recording: frames in which the patient looked
// straight ahead and at targets `targetDegrees` to the right, left, up and
// down (in any order, each held a moment), and the mapping they give.
struct EyeCalibration {
    int firstFrame = 0;
    int lastFrame = 0;
    double targetDegrees = 10;
    DegreeMapping mapping;
};

// The mapping from frames [firstFrame, lastFrame] of `trace`: the places
// where the eye held still furthest right and left give the horizontal
// radius (their distance is 2 R sin(target)) and, half-way between them,
// straight ahead; likewise up and down. The glance straight ahead is not
// needed. On failure `problem` says in a sentence what the range lacks.
struct CalibrationOutcome {
    std::optional<EyeCalibration> calibration;
    std::string problem;
};
CalibrationOutcome calibrateFromRange(const EyeTrace& trace, int firstFrame, int lastFrame,
                                      double targetDegrees);

// The target angles a clinician may give: a glance of under 3 degrees is
// lost in the tracker's noise, past 30 the lids cover the pupil.
constexpr double kMinCalibrationDegrees = 3;
constexpr double kMaxCalibrationDegrees = 30;

// Calibrations kept beside the trace cache, one small file per recording
// path (the trace's file name with ".calibration"), written atomically.
// A calibration stays with its recording's path: the eye's size in the
// picture does not change when a recording is cut or repaired. A file that is
// damaged, of another format, of another path or with figures no eye
// gives reads as absent.
class CalibrationStore {
  public:
    static constexpr int kFormat = 1;

    explicit CalibrationStore(std::string cacheFolder, DiagnosticsLog& log = nullLog())
        : folder_(std::move(cacheFolder)), log_(log) {}

    std::optional<EyeCalibration> load(const std::string& recordingPath) const;
    bool store(const std::string& recordingPath, const EyeCalibration& calibration) const;
    // True when no calibration is left (also when there was none).
    bool remove(const std::string& recordingPath) const;
    std::string fileFor(const std::string& recordingPath) const;

  private:
    std::string folder_;
    DiagnosticsLog& log_;
};

// The mapping to use for a recording: its calibration when there is one,
// else the eye model when the iris was measured, else none.
enum class DegreeSource { None, Model, Calibration };
struct DegreeScale {
    DegreeSource source = DegreeSource::None;
    DegreeMapping mapping;
    std::optional<EyeCalibration> calibration;
    // The mapping, when there is a scale at all.
    std::optional<DegreeMapping> usable() const {
        return source == DegreeSource::None ? std::nullopt : std::optional(mapping);
    }
};
DegreeScale degreeScaleOf(const EyeTrace& trace, const std::optional<EyeCalibration>& calibration);
// "model", "calibration" or "none".
std::string degreeSourceName(DegreeSource source);

}  // namespace tarvix
