#pragma once
// Named scenes of the synthetic goggle eye: each a waveform of nystagmus and
// the nuisances a clinic's goggle camera adds, one at a time, so that a
// tracker's or an analyser's failure can be traced to its cause.
#include <string>
#include <string_view>
#include <vector>

#include "eye_look.h"
#include "eye_motion.h"

namespace democam {

struct EyeScene {
    std::string name;
    std::string description;
    EyeMotion motion;
    EyeLook look;
    double seconds = 30;
};

// The nystagmus scenes; the degree scenes (degree_scenes.h) are found by
// name too, but listed apart.
const std::vector<EyeScene>& eyeScenes();
const EyeScene* findEyeScene(std::string_view name);

// What an analysis of a recording of `frames` pictures of the scene should
// report. Velocities are the slow phases' mean, signed as clinicians read
// them: horizontal + to the right of the picture, vertical + upwards.
struct SceneTruth {
    std::string waveform;   // jerk, increasing, decreasing, pendular, torsional, ...
    int beats = 0;          // quick phases in the picture, starting before the last frame
    std::string direction;  // of the quick phases: right, left, up, down or none
    double slowPhaseHorizontal = 0;
    double slowPhaseVertical = 0;
    double pendularHz = 0;
    double pendularAmplitude = 0;  // peak, pixels
    int torsionalBeats = 0;
    double torsionVelocity = 0;  // slow phase, degrees per second, + clockwise
};
SceneTruth sceneTruth(const EyeScene& scene, int frames, double fps);

}  // namespace democam
