/*
 * Builds the figures of one traced recording and copies them into the form used for output. The
 * searches for phases and torsion run once; the scale, the degrees and the summaries are made in a
 * separate step, which a change of calibration can repeat alone. One function summarises a stretch
 * for both the whole recording and a chosen range.
 */
#include "eye/eye_report.h"

namespace tarvix {

EyeReport analyseEyeTrace(const EyeTrace& trace, const std::optional<EyeCalibration>& calibration,
                          const std::optional<FrameRange>& range) {
    EyeReport report;
    report.analysis = analyseNystagmus(trace);
    report.torsion = analyseTorsion(trace);
    rescaleEyeReport(report, trace, calibration);
    // Comes after the rescaling because stretchFigures reads the scale and the degree analysis
    // from the report.
    if (range) report.range = stretchFigures(trace, report, range->first, range->last);
    return report;
}

void rescaleEyeReport(EyeReport& report, const EyeTrace& trace,
                      const std::optional<EyeCalibration>& calibration) {
    report.scale = degreeScaleOf(trace, calibration);
    const auto mapping = report.scale.usable();
    report.inDegrees =
        mapping ? analysisInDegrees(trace, report.analysis, *mapping) : NystagmusAnalysis{};
    // For an empty trace the last frame is -1, which stretchFigures turns into the empty stretch
    // from 0 to 0.
    report.whole = stretchFigures(trace, report, 0, int(trace.samples.size()) - 1);
    if (report.range) {
        const NystagmusSummary& r = report.range->pixels;
        // The summary's end is one past the last frame, while stretchFigures takes the last frame
        // itself: frames 10 to 19 are kept as 10 and 20, and the - 1 gives 19 again. Without it
        // the range would grow by a frame at each rescaling.
        report.range = stretchFigures(trace, report, r.fromFrame, r.toFrame - 1);
    }
}

StretchFigures stretchFigures(const EyeTrace& trace, const EyeReport& report, int first, int last) {
    StretchFigures figures;
    figures.pixels = summariseNystagmus(trace, report.analysis, first, last + 1);
    if (const auto mapping = report.scale.usable()) {
        figures.degrees = summariseInDegrees(trace, report.inDegrees, *mapping, first, last + 1);
    }
    figures.torsion = summariseTorsion(report.torsion, first, last + 1);
    return figures;
}

RecordingFigures recordingFigures(const std::string& file, const EyeTrace& trace,
                                  const EyeReport& report) {
    RecordingFigures figures;
    figures.file = file;
    figures.frames = int(trace.samples.size());
    figures.fps = trace.fps;
    figures.whole = report.whole.pixels;
    figures.wholeDegrees = report.whole.degrees;
    figures.wholeTorsion = report.whole.torsion;
    figures.torsionReference = trace.torsionReference;
    figures.degreesFrom = degreeSourceName(report.scale.source);
    if (report.range) {
        figures.range = report.range->pixels;
        figures.rangeDegrees = report.range->degrees;
        figures.rangeTorsion = report.range->torsion;
    }
    return figures;
}

}  // namespace tarvix
