#include "eye/torsion_analysis.h"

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

// Zero falls through both comparisons and gives None, as does NaN.
TorsionDirection torsionDirectionOfQuickPhases(double clockwiseDegrees) {
    if (clockwiseDegrees > 0) return TorsionDirection::LeftEar;
    if (clockwiseDegrees < 0) return TorsionDirection::RightEar;
    return TorsionDirection::None;
}

TorsionAnalysis analyseTorsion(const EyeTrace& trace) {
    TorsionAnalysis out;
    out.roll.fps = trace.fps;
    out.roll.samples.resize(trace.samples.size());
    for (std::size_t i = 0; i < trace.samples.size(); ++i) {
        const TorsionSample& t = trace.samples[i].torsion;
        PupilSample& s = out.roll.samples[i];
        // An unmeasured frame keeps its place as a sample not found, so an index into the roll is
        // still the frame number of the trace.
        s.found = t.measured;
        if (t.measured) {
            s.centre = {t.degrees, 0};
            s.confidence = t.confidence;
        }
    }
    out.phases = analyseNystagmus(out.roll);
    return out;
}

TorsionSummary summariseTorsion(const TorsionAnalysis& analysis, int fromFrame, int toFrame) {
    const NystagmusSummary s =
        summariseNystagmus(analysis.roll, analysis.phases, fromFrame, toFrame);
    TorsionSummary out;
    // Counts over the range the summary reports, not the arguments: 45 measured of 60 frames give
    // 0.75, an empty range 0.
    const int frames = s.toFrame - s.fromFrame;
    for (int i = s.fromFrame; i < s.toFrame; ++i)
        out.measuredFrames += analysis.roll.samples[std::size_t(i)].found ? 1 : 0;
    out.measuredShare = frames > 0 ? double(out.measuredFrames) / frames : 0;
    out.beats = s.beats;
    out.beatsPerSecond = s.beatsPerSecond;
    out.slowPhasesMeasured = s.slowPhasesMeasured;
    // Already in degrees per second, since x holds degrees.
    out.slowPhaseVelocity = s.slowPhaseHorizontal;
    // Along x alone, the quick phases' summed jump is right (clockwise) or left.
    if (s.direction == BeatDirection::Right) out.direction = TorsionDirection::LeftEar;
    if (s.direction == BeatDirection::Left) out.direction = TorsionDirection::RightEar;
    return out;
}

}  // namespace tarvix
