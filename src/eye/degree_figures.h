#pragma once
#include "eye/eye_model.h"
#include "eye/nystagmus.h"

namespace tarvix {

// The analyser finds quick and slow phases in pixels, where its thresholds
// are set against the tracker's noise; the figures are then turned into
// degrees here, each velocity by the mapping's local slope where the eye
// was, so a slow phase far out reads its true rate of turn. The result is
// the analysis with every velocity and jump in degrees per second and
// degrees (x + right, y + DOWN as in the picture, so the summary signs it
// as it does pixels); `noise` stays in pixels, for the analyser's own tests.
NystagmusAnalysis analysisInDegrees(const EyeTrace& trace, const NystagmusAnalysis& analysis,
                                    const DegreeMapping& mapping);

// The figures of frames [fromFrame, toFrame) in degrees: velocities in
// degrees per second (horizontal + right, vertical + up), a pendular
// amplitude in degrees; counts, kind and direction as in pixels.
// `inDegrees` is analysisInDegrees of the trace.
NystagmusSummary summariseInDegrees(const EyeTrace& trace, const NystagmusAnalysis& inDegrees,
                                    const DegreeMapping& mapping, int fromFrame, int toFrame);

}  // namespace tarvix
