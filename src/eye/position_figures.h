#pragma once
#include <optional>
#include <string>
#include <vector>

#include "eye/clinical_reading.h"
#include "eye/eye_report.h"
#include "eye/head_positions.h"

namespace tarvix {

// The figures of one stretch in one head position, read from the one
// analysis of the recording (`EyeReport`): when the nystagmus began after
// the head arrived, how long it beat, its slow phase per axis and the way
// it beats named by the patient's side (`readStretch`), and how it compares
// with the first time the same position was taken.
struct PositionFigures {
    PositionStretch stretch;
    StretchFigures figures;
    ClinicalReading reading;
    // From the moment of change to the first quick phase in the stretch,
    // and from it to the end of the last: nothing without a beat.
    std::optional<double> latencySeconds;
    double nystagmusSeconds = 0;
    // The fastest slow phase per axis (degrees per second with a scale,
    // else pixels per second), signed + towards the patient's right, + up.
    double peakHorizontal = 0;
    double peakVertical = 0;
    int repeat = 1;  // the how-manyeth time this position was taken
    // This repeat's mean slow-phase speed over the first's (below 1: the
    // response fatigues); nothing for the first or without a slow phase.
    std::optional<double> fatigue;
};

// Directions by the patient's side through `view` (as `readStretch`).
std::vector<PositionFigures> positionFigures(const EyeTrace& trace, const EyeReport& report,
                                             const std::vector<PositionStretch>& stretches,
                                             const CameraView& view = {});

// A finding in words, for the clinician: what the figures of the stretch
// are and what they match in the published criteria for benign paroxysmal
// positional vertigo (the Barany Society's, von Brevern et al. 2015; the
// AAO-HNS guideline, Bhattacharyya et al. 2017). Never a diagnosis: "the
// pattern of", "not the pattern of". Empty for a position the criteria do
// not speak of, or one without nystagmus.
std::string patternLine(const PositionFigures& figures);

// The positions as the JSON writes them, into `recording` (which then says
// it had a head track).
void addPositions(RecordingFigures& recording, const std::vector<PositionFigures>& positions);

// The position of each frame of a trace of `frames` frames ("" where the
// track says nothing), for the CSV's column.
std::vector<std::string> framePositions(const std::vector<PositionStretch>& stretches, int frames);

}  // namespace tarvix
