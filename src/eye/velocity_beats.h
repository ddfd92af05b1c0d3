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

// Drops the beats that run against the way the fastest frame steps within
// a few seconds agree on (a jerk nystagmus's quick phases are its fastest
// movement and go one way; a pendular swing's and a steady gaze's saccades
// go both ways, so there they agree on none): at 50 or 60 frames a second
// the lines read the fast end of an accelerating slow phase, between two
// still moments that drift slightly the other way, as a beat backwards.
void dropBeatsAgainstTheFastestSteps(const std::vector<PupilSample>& samples, double fps,
                                     double noise, std::vector<FoundBeat>& beats);

// Adds to `beats` (in frame order, as the cut into straight lines found
// them) the quick phases those lines missed but the frame-to-frame velocity
// shows: a jerk nystagmus is irregular, and a short slow phase or two
// beats of unlike size one after the other leave too few frames for lines
// that tell them apart. The way of the quick phases near a frame is that of
// at least two beats of the lines within a few seconds that agree on it, or
// that of the fastest steps there when the lines found none or go against
// them. A run of at most a few frames then counts whose steps run that way
// clearly faster than the steps around them (the slow drift: their median
// within half a second; their spread and the tracker's noise set how much
// faster), whose jump beyond that drift stands out of the noise, is at
// least `minJump` and not far smaller than the beats near it, takes back
// no more than about three times what the drift swept since the beat
// before, and is not a beat already found. A beat of the lines spanning
// more found frames than a quick phase lasts gives way to the beats found
// inside it.
void addVelocityBeats(const std::vector<PupilSample>& samples, double fps, double noise,
                      double minJump, std::vector<FoundBeat>& beats);

}  // namespace tarvix
