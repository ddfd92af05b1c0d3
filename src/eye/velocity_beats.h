#pragma once
#include <vector>

#include "eye/nystagmus.h"

namespace tarvix {

// A beat as the analysis finds it: its quick phase, and the last frame of
// the slow phase before it and the first of the one after.
struct FoundBeat {
    QuickPhase quick;
    int lastSlow = 0;
    int nextSlow = 0;
};

// Adds to `beats` (in frame order, as the cut into straight lines found
// them) the quick phases those lines missed but the frame-to-frame velocity
// shows: a jerk nystagmus is irregular, and a short slow phase or two
// beats of unlike size one after the other leave too few frames for lines
// that tell them apart. Only where at least two beats found by the lines
// within a few seconds agree on their way, a run of at most a few frames
// (or, where no such beats are or they go against it, where the fastest
// steps within a few seconds agree on a way) counts whose steps run that
// way clearly faster than the steps around
// them (the slow drift: their median within half a second; their spread
// and the tracker's noise set how much faster), whose jump beyond that
// drift stands out of the noise, is at least `minJump` and not far smaller than the beats near it
// and takes back no more than about three times what the drift swept since
// the beat before. Microsaccades of a steady gaze and a pendular swing have
// no such beats near them, so they stay without beats.
// Drops the beats that run against the way the fastest frame steps within
// a few seconds agree on (see addVelocityBeats): at 50 or 60 frames a second
// the lines read the fast end of an accelerating slow phase, between two
// still moments that drift slightly the other way, as a beat backwards.
void dropBeatsAgainstTheFastestSteps(const std::vector<PupilSample>& samples, double fps,
                                     double noise, std::vector<FoundBeat>& beats);

void addVelocityBeats(const std::vector<PupilSample>& samples, double fps, double noise,
                      double minJump, std::vector<FoundBeat>& beats);

}  // namespace tarvix
