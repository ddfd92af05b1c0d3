#pragma once
#include <optional>
#include <string>

#include "eye/degree_figures.h"
#include "eye/eye_calibration.h"
#include "eye/nystagmus.h"
#include "eye/summary_json.h"
#include "eye/torsion_analysis.h"

namespace tarvix {

// Frames `first` to `last` of a recording, both included, numbered from 0
// as in the trace CSV and the window's review range.
struct FrameRange {
    int first = 0;
    int last = 0;
};

// The figures of one stretch of a recording: in pixels, in degrees when
// the recording has a scale, and its torsion.
struct StretchFigures {
    NystagmusSummary pixels;
    std::optional<NystagmusSummary> degrees;
    TorsionSummary torsion;
};

// Everything the eye-movement window, the command line and the tests show
// of one traced recording. One function builds it, so that the figures of
// a recording are the same wherever they are read.
struct EyeReport {
    NystagmusAnalysis analysis;  // pixels
    TorsionAnalysis torsion;
    DegreeScale scale;
    NystagmusAnalysis inDegrees;  // empty without a scale
    StretchFigures whole;
    std::optional<StretchFigures> range;
};

// The whole analysis of `trace`: phases, torsion, the degree scale (the
// examiner's calibration when there is one, else the eye model) and the
// figures of the whole recording and of `range`, which must lie within the
// trace. Slow (tens of milliseconds a minute of recording): for a worker.
EyeReport analyseEyeTrace(const EyeTrace& trace, const std::optional<EyeCalibration>& calibration,
                          const std::optional<FrameRange>& range = std::nullopt);

// The report with another scale (a calibration made or removed): the
// phases stay, the degrees and the figures (whole and range) are made anew. Quick (no
// tracking, no search for phases): the window does it on its own thread.
void rescaleEyeReport(EyeReport& report, const EyeTrace& trace,
                      const std::optional<EyeCalibration>& calibration);

// The figures of frames `first` to `last` (both included) from an
// analysis already made: quick enough to follow a range being dragged.
StretchFigures stretchFigures(const EyeTrace& trace, const EyeReport& report, int first, int last);

// The report as the command line's JSON writes it, for the file `file`.
RecordingFigures recordingFigures(const std::string& file, const EyeTrace& trace,
                                  const EyeReport& report);

}  // namespace tarvix
