/*
 * Treats the eye's roll as a one-dimensional movement so that the pupil path's analyser can find
 * its beats. analyseTorsion copies each frame's roll into the x of a second trace, derives the
 * smallest believable beat from that trace's noise and the iris's size, and runs analyseNystagmus
 * on it. summariseTorsion then reads the figures of a frame range from that result and turns left
 * and right back into ears. The trace's torsion samples and reference frame must be filled in
 * beforehand.
 */
#include "eye/torsion_analysis.h"

#include <algorithm>

#include "eye/numeric.h"

namespace tarvix {

std::string torsionDirectionName(TorsionDirection d) {
    switch (d) {
        case TorsionDirection::RightEar:
            return "towards the patient's right ear";
        case TorsionDirection::LeftEar:
            return "towards the patient's left ear";
        case TorsionDirection::None:
            break;
    }
    return "none";
}

// Zero gives None, and so does NaN, which fails both comparisons.
TorsionDirection torsionDirectionOfQuickPhases(double clockwiseDegrees) {
    if (clockwiseDegrees > 0) return TorsionDirection::LeftEar;
    if (clockwiseDegrees < 0) return TorsionDirection::RightEar;
    return TorsionDirection::None;
}

std::string torsionGapText(TorsionGap g) {
    switch (g) {
        case TorsionGap::NoPupil:
            return "no pupil found";
        case TorsionGap::NoIris:
            return "the iris's outer edge was not found (light too dim, too little contrast "
                   "between iris and sclera, or the iris hidden or out of the picture)";
        case TorsionGap::NoMatch:
            return "the iris's pattern did not match the reference frame's (too little iris "
                   "texture seen: light too dim, a blurred or too small iris)";
        case TorsionGap::None:
            break;
    }
    return "";
}

namespace {

// The robust spread of the roll's steps between consecutive measured frames.
double rollWobble(const EyeTrace& roll) {
    std::vector<double> steps;
    for (std::size_t i = 1; i < roll.samples.size(); ++i) {
        // Both neighbours must be measured, so a roll of 2 degrees, a lost frame and then 5
        // degrees adds no step of 3.
        if (roll.samples[i].found && roll.samples[i - 1].found) {
            steps.push_back(roll.samples[i].centre.x - roll.samples[i - 1].centre.x);
        }
    }
    // With fewer than four steps the wobble is 0, which leaves the beat threshold to the other two
    // limits.
    return steps.size() >= 4 ? robustSigma(steps) : 0;
}

// The radius (pixels) of the middle of the iris's rings.
double irisMiddleRadius(const EyeTrace& trace) {
    // An iris 120 pixels across gives 0.75 * 120 / 2 = 45 pixels.
    if (trace.irisDiameterPx > 0) return 0.75 * trace.irisDiameterPx / 2;
    std::vector<double> radii;
    for (const PupilSample& s : trace.samples) {
        if (s.found && s.radius > 0) radii.push_back(s.radius);
    }
    return 1.6 * median(radii);
}

}  // namespace

TorsionAnalysis analyseTorsion(const EyeTrace& trace) {
    TorsionAnalysis out;
    out.roll.fps = trace.fps;
    out.roll.samples.resize(trace.samples.size());
    for (std::size_t i = 0; i < trace.samples.size(); ++i) {
        const TorsionSample& t = trace.samples[i].torsion;
        PupilSample& s = out.roll.samples[i];
        // `found` here means that torsion was measured, not that a pupil was seen. Unmeasured
        // frames keep their place, so indices match the trace's, and y stays 0 so that all
        // movement is along x.
        s.found = t.measured;
        if (t.measured) {
            s.centre = {t.degrees, 0};
            s.confidence = t.confidence;
        }
    }
    out.pupilFound.resize(trace.samples.size());
    for (std::size_t i = 0; i < trace.samples.size(); ++i)
        out.pupilFound[i] = trace.samples[i].found;
    out.hasReference = trace.torsionReference >= 0;
    const double middle = irisMiddleRadius(trace);
    // An arc divided by its radius is the angle in radians: 0.75 pixels at radius 45 is about 0.95
    // degrees, at 22.5 about 1.9. An unknown radius gives 0 and avoids the division.
    const double doubt = middle > 0 ? kCentreDoubtPixels / middle * kDegreesPerRadian : 0;
    // The strictest limit wins: a wobble of 0.3 degrees asks for 6 * 0.3 = 1.8, which outweighs
    // the 1 degree floor and a doubt of 0.95.
    out.minBeat =
        std::max({kMinTorsionalBeatDegrees, kMinBeatWobbles * rollWobble(out.roll), doubt});
    out.phases = analyseNystagmus(out.roll, out.minBeat);
    return out;
}

TorsionSummary summariseTorsion(const TorsionAnalysis& analysis, int fromFrame, int toFrame) {
    const NystagmusSummary s =
        summariseNystagmus(analysis.roll, analysis.phases, fromFrame, toFrame);
    TorsionSummary out;
    // The bounds come from the summary, not from the arguments, so the share covers the same
    // frames as the beats.
    const int frames = s.toFrame - s.fromFrame;
    for (int i = s.fromFrame; i < s.toFrame; ++i)
        out.measuredFrames += analysis.roll.samples[std::size_t(i)].found ? 1 : 0;
    out.measuredShare = frames > 0 ? double(out.measuredFrames) / frames : 0;
    // A single measured frame is enough to leave the gap at None.
    if (out.measuredFrames == 0) {
        bool pupil = false;
        for (int i = s.fromFrame; i < s.toFrame && !pupil; ++i)
            pupil = i < int(analysis.pupilFound.size()) && analysis.pupilFound[std::size_t(i)];
        // The earliest failure is named: without a pupil neither iris nor match could be tried,
        // and without a reference there was nothing to match.
        out.gap = !pupil                  ? TorsionGap::NoPupil
                  : analysis.hasReference ? TorsionGap::NoMatch
                                          : TorsionGap::NoIris;
    }
    out.beats = s.beats;
    out.beatsPerSecond = s.beatsPerSecond;
    out.slowPhasesMeasured = s.slowPhasesMeasured;
    // x holds degrees, so the horizontal velocity is already in degrees per second.
    out.slowPhaseVelocity = s.slowPhaseHorizontal;
    // Along x alone, the quick phases' summed jump is right (clockwise) or left.
    if (s.direction == BeatDirection::Right) out.direction = TorsionDirection::LeftEar;
    if (s.direction == BeatDirection::Left) out.direction = TorsionDirection::RightEar;
    return out;
}

}  // namespace tarvix
