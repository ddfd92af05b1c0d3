/*
 * Turns stretches of a recording spent in known head positions into figures of the nystagmus seen
 * there, and those figures into wording and output entries. positionFigures does the measuring
 * from an analysis already made. patternLine then judges one result against the positional
 * patterns, and addPositions calls it while copying the results into the recording's output.
 * Stretches must come in the order they were taken, since repeats of a position are compared with
 * its first. framePositions stands apart and needs just the stretches and a frame count.
 */
#include "eye/position_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace tarvix {
namespace {

// How long a positional nystagmus of the canals' BPPV lasts at most.
constexpr double kPosteriorCanalMostSeconds = 60;

bool has(const ClinicalReading& reading, AxisBeat beat) {
    return std::find(reading.components.begin(), reading.components.end(), beat) !=
           reading.components.end();
}

// Rounds to whole seconds for reading: 12.6 becomes "13 s", and 0.3 becomes "0 s".
std::string secondsText(double seconds) {
    char text[24];
    std::snprintf(text, sizeof text, "%.0f s", seconds);
    return text;
}

// Joins the axes' speeds as the length of a vector, so 3 on one axis and 4 on another give 5. An
// axis without a velocity adds nothing, and with none at all the result is 0.
double meanSpeed(const ClinicalReading& reading) {
    double sum = 0;
    for (const AxisReading& row : reading.rows)
        if (row.slowPhaseVelocity) sum += *row.slowPhaseVelocity * *row.slowPhaseVelocity;
    return std::sqrt(sum);
}

// False means "not one of these three", not "left ear down", so the answer tells left from right
// only once the caller knows the position is a sided one.
bool lowerEarRight(HeadPosition p) {
    return p == HeadPosition::DixHallpikeRight || p == HeadPosition::SupineRollRight ||
           p == HeadPosition::RightSide;
}

// Starts with a space or a comma so that it can follow directly on the finding's first words, as
// in "nystagmus" + " after 3 s, lasting 20 s, in the ...".
std::string timing(const PositionFigures& f) {
    return (f.latencySeconds ? " after " + secondsText(*f.latencySeconds) : std::string()) +
           ", lasting " + secondsText(f.nystagmusSeconds) + ", in the " +
           headPositionName(f.stretch.position) + " position";
}

const char* beatWords(AxisBeat b) {
    switch (b) {
        case AxisBeat::Right:
            return "right-beating";
        case AxisBeat::Left:
            return "left-beating";
        case AxisBeat::Up:
            return "up-beating";
        case AxisBeat::Down:
            return "down-beating";
        case AxisBeat::TowardsRightEar:
            return "torsional towards the right ear";
        case AxisBeat::TowardsLeftEar:
            return "torsional towards the left ear";
        case AxisBeat::None:
            break;
    }
    return "";
}

}  // namespace

void addPositions(RecordingFigures& recording, const std::vector<PositionFigures>& positions) {
    // Set even when there are no positions, so an empty list still reads as a recording with a
    // head track.
    recording.headTrack = true;
    for (const PositionFigures& f : positions) {
        PositionEntry e;
        e.position = headPositionName(f.stretch.position);
        e.firstFrame = int(f.stretch.firstFrame);
        e.endFrame = int(f.stretch.endFrame);
        e.repeat = f.repeat;
        e.latencySeconds = f.latencySeconds;
        e.nystagmusSeconds = f.nystagmusSeconds;
        e.peakHorizontal = f.peakHorizontal;
        e.peakVertical = f.peakVertical;
        e.unit = f.figures.degrees ? "deg/s" : "px/s";
        e.beatsPerSecond = f.figures.pixels.beatsPerSecond;
        for (const AxisBeat b : f.reading.components) e.beating.push_back(beatWords(b));
        e.fatigue = f.fatigue;
        e.pattern = patternLine(f);
        recording.positions.push_back(std::move(e));
    }
}

std::vector<std::string> framePositions(const std::vector<PositionStretch>& stretches, int frames) {
    // A negative frame count gives an empty list instead of wrapping round to a huge size.
    std::vector<std::string> names(std::size_t(std::max(0, frames)));
    for (const PositionStretch& s : stretches) {
        // endFrame is exclusive, and stretches reaching past the trace are cut: 3 to 8 in a trace
        // of 5 frames names frames 3 and 4. Where stretches overlap, the later one in the list
        // wins.
        for (long i = std::max(0L, s.firstFrame); i < s.endFrame && i < frames; ++i)
            names[std::size_t(i)] = headPositionName(s.position);
    }
    return names;
}

std::vector<PositionFigures> positionFigures(const EyeTrace& trace, const EyeReport& report,
                                             const std::vector<PositionStretch>& stretches,
                                             const CameraView& view) {
    std::vector<PositionFigures> all;
    const bool degrees = !report.inDegrees.slowPhases.empty();
    const NystagmusAnalysis& phases = degrees ? report.inDegrees : report.analysis;
    const double fps = trace.fps > 0 ? trace.fps : 30;
    const int frames = int(trace.samples.size());
    std::map<HeadPosition, double> firstSpeed;
    std::map<HeadPosition, int> taken;
    for (const PositionStretch& stretch : stretches) {
        // Both bounds are clamped to real frames, and last is inclusive: 90 to 120 in a trace of
        // 100 frames becomes 90 to 99. An empty stretch still covers one frame, because last is
        // never below first.
        const int first = std::clamp(int(stretch.firstFrame), 0, std::max(0, frames - 1));
        const int last = std::clamp(int(stretch.endFrame) - 1, first, std::max(0, frames - 1));
        if (frames == 0) break;
        PositionFigures f;
        f.stretch = stretch;
        f.figures = stretchFigures(trace, report, first, last);
        f.reading = readStretch(f.figures, view);
        int firstBeat = -1, lastBeat = -1;
        for (const QuickPhase& q : phases.quickPhases) {
            // A beat belongs to the stretch it starts in, so its end may lie past the stretch and
            // still count. The first and last beats are taken in list order, which has to be order
            // of time.
            if (q.firstFrame < first || q.firstFrame > last) continue;
            if (firstBeat < 0) firstBeat = q.firstFrame;
            lastBeat = q.lastFrame;
        }
        if (firstBeat >= 0) {
            // With 30 frames per second, a stretch from frame 100, a first beat at 190 and the
            // last ending at 789, the latency is 90 / 30 = 3 s and the duration 600 / 30 = 20 s.
            // Pauses between beats count towards the duration.
            f.latencySeconds = (firstBeat - first) / fps;
            f.nystagmusSeconds = (lastBeat - firstBeat + 1) / fps;
        }
        for (const SlowPhase& s : phases.slowPhases) {
            // Unlike a beat, a slow phase must lie wholly inside the stretch, so that eye movement
            // from a neighbouring position cannot set the peak.
            if (s.firstFrame < first || s.lastFrame > last) continue;
            // A camera facing the eye has the patient's right on the
            // picture's left, a mirrored picture on its right; y runs down.
            const double horizontal = view.mirrored ? s.velocity.x : -s.velocity.x;
            const double vertical = -s.velocity.y;
            // Compared by size but stored with its sign: -12 followed by 9 stays -12. The two axes
            // are judged apart, so their peaks may come from different slow phases.
            if (std::abs(horizontal) > std::abs(f.peakHorizontal)) f.peakHorizontal = horizontal;
            if (std::abs(vertical) > std::abs(f.peakVertical)) f.peakVertical = vertical;
        }
        // Counts stretches with no nystagmus too, so the first visit stays the reference even when
        // it showed nothing.
        f.repeat = ++taken[stretch.position];
        const double speed = meanSpeed(f.reading);
        // A first speed of 20 and a repeat of 8 give 0.4. If the first speed was 0 there is
        // nothing to divide by, and no later repeat gets a ratio.
        if (f.repeat == 1) {
            firstSpeed[stretch.position] = speed;
        } else if (firstSpeed[stretch.position] > 0 && f.reading.kind != NystagmusKind::None) {
            f.fatigue = speed / firstSpeed[stretch.position];
        }
        all.push_back(std::move(f));
    }
    return all;
}

std::string patternLine(const PositionFigures& f) {
    const HeadPosition p = f.stretch.position;
    if (f.reading.kind == NystagmusKind::None || !f.latencySeconds) return {};
    const bool right = lowerEarRight(p);
    const char* side = right ? "right" : "left";
    if (p == HeadPosition::DixHallpikeRight || p == HeadPosition::DixHallpikeLeft) {
        const AxisBeat lowerEar = right ? AxisBeat::TowardsRightEar : AxisBeat::TowardsLeftEar;
        // All three conditions must hold: up-beating, torsion towards the lower ear, and at most
        // 60 s, with 60 itself still accepted. Torsion towards the upper ear alone fails.
        const bool posterior = has(f.reading, AxisBeat::Up) && has(f.reading, lowerEar) &&
                               f.nystagmusSeconds <= kPosteriorCanalMostSeconds;
        if (posterior)
            return std::string("up-beating torsional towards the ") + side + " ear" + timing(f) +
                   ": the pattern of " + side + " posterior-canal BPPV";
        return std::string("nystagmus") + timing(f) +
               ": not the up-beating torsional pattern of posterior-canal BPPV";
    }
    if (p == HeadPosition::SupineRollRight || p == HeadPosition::SupineRollLeft) {
        const bool beatsRight = has(f.reading, AxisBeat::Right);
        const bool beatsLeft = has(f.reading, AxisBeat::Left);
        if (!beatsRight && !beatsLeft)
            return std::string("nystagmus") + timing(f) +
                   ": not the horizontal pattern of horizontal-canal BPPV";
        // Geotropic means beating towards the lower ear. Right ear down and right-beating compare
        // true with true, left ear down and left-beating false with false; a mismatch is
        // apogeotropic.
        const bool geotropic = beatsRight == right;
        return std::string(beatsRight ? "right-beating" : "left-beating") + " (" +
               (geotropic ? "geotropic" : "apogeotropic") + ")" + timing(f) +
               ": part of the pattern of horizontal-canal BPPV, " +
               (geotropic ? "geotropic" : "apogeotropic") +
               " form (the side is told by the stronger of the two rolls)";
    }
    return {};
}

}  // namespace tarvix
