#pragma once
#include <vector>

#include "eye/pupil_tracker.h"

namespace tarvix {

// The pupil of every frame of one recording: sample i is frame i.
struct EyeTrace {
    double fps = 30;
    std::vector<PupilSample> samples;
    // The visible iris's diameter across the picture (pixels, see
    // limbus.h): the eye model's scale; 0 when it could not be measured.
    double irisDiameterPx = 0;
    // The frame whose iris the torsion is measured against (-1: none).
    int torsionReference = -1;
};

}  // namespace tarvix
