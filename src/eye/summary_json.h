#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "eye/nystagmus.h"
#include "eye/torsion_analysis.h"

namespace tarvix {

// The figures of one analysed recording as a JSON object, for the command-
// line analyser: the file, its frame count and rate, the summary of the whole
// recording and, when one was asked for, of a range of frames. Numbers are
// written exactly (the shortest text that reads back as the same double) with
// a point for the decimals whatever the locale; a slow phase that was not
// measured is null, not 0. The degree figures (velocities in degrees per
// second) stand beside the pixel ones in each stretch, null without a
// scale; `degrees_from` says where the scale came from (the eye model, a
// calibration, or none).
// One stretch in one head position, as the JSON writes it (see
// position_figures.h): frames [firstFrame, endFrame).
struct PositionEntry {
    std::string position;
    int firstFrame = 0;
    int endFrame = 0;
    int repeat = 1;
    std::optional<double> latencySeconds;
    double nystagmusSeconds = 0;
    double peakHorizontal = 0;  // + towards the patient's right
    double peakVertical = 0;    // + up
    std::string unit;           // "deg/s" or "px/s"
    double beatsPerSecond = 0;
    std::vector<std::string> beating;  // "up-beating", "torsional towards the right ear", ...
    std::optional<double> fatigue;
    std::string pattern;
};

struct RecordingFigures {
    std::string file;
    int frames = 0;
    double fps = 0;
    NystagmusSummary whole;
    std::optional<NystagmusSummary> range;
    std::string degreesFrom = "none";
    std::optional<NystagmusSummary> wholeDegrees;
    std::optional<NystagmusSummary> rangeDegrees;
    // The torsion of the same stretches, and the frame it is measured
    // against (-1: none, then no torsion was measured).
    TorsionSummary wholeTorsion;
    std::optional<TorsionSummary> rangeTorsion;
    int torsionReference = -1;
    // The head positions from the recording's head track; no track, none.
    bool headTrack = false;
    std::vector<PositionEntry> positions;
};
std::string summaryJson(const RecordingFigures& figures);

// `text` as a JSON string with its quotes: quote, backslash and control
// characters escaped; bytes that are not UTF-8 (a Linux file name may hold
// any) become U+FFFD, so the document stays valid.
std::string jsonString(std::string_view text);

}  // namespace tarvix
