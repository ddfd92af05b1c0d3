/*
 * Turns a stretch's summary figures into one row per axis plus an ordered list of beating
 * components. The horizontal sign is settled first, because the beat names, the threshold and the
 * order all build on the signed velocities. Torsion is read from its own summary and its own beat
 * count, so it can beat even when the overall kind is not jerk.
 */
#include "eye/clinical_reading.h"

#include <algorithm>
#include <cmath>

namespace tarvix {
namespace {

// The quick phase runs against the slow phase (`slowPhase` + towards the
// patient's right, + up).
AxisBeat beatAgainst(EyeAxis axis, double slowPhase) {
    // Zero would fall to the second name here, but the caller passes only non-zero velocities.
    if (axis == EyeAxis::Horizontal) return slowPhase > 0 ? AxisBeat::Left : AxisBeat::Right;
    return slowPhase > 0 ? AxisBeat::Down : AxisBeat::Up;
}

// The torsion analyser names the ear as a camera facing the eye sees it; a
// mirrored picture rolls the other way.
AxisBeat torsionBeat(TorsionDirection d, bool mirrored) {
    switch (d) {
        case TorsionDirection::RightEar:
            return mirrored ? AxisBeat::TowardsLeftEar : AxisBeat::TowardsRightEar;
        case TorsionDirection::LeftEar:
            return mirrored ? AxisBeat::TowardsRightEar : AxisBeat::TowardsLeftEar;
        case TorsionDirection::None:
            break;
    }
    return AxisBeat::None;
}

}  // namespace

ClinicalReading readStretch(const StretchFigures& figures, const CameraView& view) {
    ClinicalReading r;
    const NystagmusSummary& shown = figures.degrees ? *figures.degrees : figures.pixels;
    r.kind = shown.kind;
    r.inDegrees = figures.degrees.has_value();
    r.pendularFrequency = shown.kind == NystagmusKind::Pendular ? shown.pendularFrequency : 0;
    const bool jerk = shown.kind == NystagmusKind::Jerk;
    // Without a measured slow phase both velocities become 0, so neither axis beats, and their
    // rows keep an empty velocity rather than a false 0.
    const bool measured = shown.slowPhasesMeasured > 0;
    // Facing the eye, the picture's right is the patient's left; mirrored,
    // it is the patient's right.
    const double towardsPatientsRight = view.mirrored ? 1 : -1;
    const double horizontal = measured ? towardsPatientsRight * shown.slowPhaseHorizontal : 0;
    const double vertical = measured ? shown.slowPhaseVertical : 0;
    const double stronger = std::max(std::abs(horizontal), std::abs(vertical));
    // With 10 and 4 degrees per second the floor is 3 and both axes beat; with 10 and 2 only the
    // stronger does. A lone 0.8 stays under the 1.0 minimum, which pixel figures do not have.
    const double floor =
        std::max(kMinComponentShare * stronger, r.inDegrees ? kMinComponentDegPerS : 0.0);
    const auto linear = [&](EyeAxis axis, double velocity) {
        AxisReading row;
        row.axis = axis;
        if (measured) row.slowPhaseVelocity = velocity;
        row.lostShare = shown.lostShare;
        // The test against 0 matters in pixels, where two still axes give a floor of 0.
        if (jerk && shown.beats >= 2 && std::abs(velocity) > 0 && std::abs(velocity) >= floor) {
            row.beat = beatAgainst(axis, velocity);
            row.beatsPerSecond = shown.beatsPerSecond;
            row.shape = shown.shape;
        }
        return row;
    };
    r.rows[0] = linear(EyeAxis::Horizontal, horizontal);
    r.rows[1] = linear(EyeAxis::Vertical, vertical);

    AxisReading& torsion = r.rows[2];
    torsion.axis = EyeAxis::Torsional;
    const TorsionSummary& t = figures.torsion;
    if (t.slowPhasesMeasured > 0)
        torsion.slowPhaseVelocity = view.mirrored ? -t.slowPhaseVelocity : t.slowPhaseVelocity;
    torsion.lostShare = 1 - t.measuredShare;
    if (t.beats >= 2) {
        torsion.beat = torsionBeat(t.direction, view.mirrored);
        if (torsion.beat != AxisBeat::None) torsion.beatsPerSecond = t.beatsPerSecond;
    }

    // A tie puts horizontal first.
    const bool horizontalFirst = std::abs(horizontal) >= std::abs(vertical);
    for (const AxisReading* row :
         {&r.rows[horizontalFirst ? 0 : 1], &r.rows[horizontalFirst ? 1 : 0], &r.rows[2]}) {
        if (row->beat != AxisBeat::None) r.components.push_back(row->beat);
    }
    return r;
}

}  // namespace tarvix
