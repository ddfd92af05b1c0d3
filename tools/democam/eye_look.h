#pragma once
#include <cstdint>

namespace democam {

// What the synthetic eye looks like. By default the demo camera's simple
// eye; `goggle` switches to the view of an infrared goggle camera close to
// the eye, and every nuisance below is an option of its own (all off by
// default), so that a tracker's failure can be traced to its cause. Lengths
// are in picture pixels, grey levels in 0..255.
struct EyeLook {
    bool goggle = false;

    bool irisTexture = false;     // radial fibres and crypts that roll with the eye, a dark limbus
    int glints = 0;               // corneal reflections of the lamps, fixed to the camera (0..2);
                                  // the first one lies where the pupil's edge sweeps past it
    double lidDroop = 0;          // share of the pupil's height the upper lid hides at rest
    bool lashes = false;          // upper lashes hanging over the top of the iris
    bool projectedPupil = false;  // the pupil is a disc on a turning eyeball: an ellipse
    double eyeballRadius = 150;   // from the eye's centre of rotation to the pupil
    double irisRadius = 0;        // of the visible iris (the limbus); 0: 2.3 times the pupil's
    double pupilRadius = 0;       // at rest; 0: 4.5 % of the picture's width
    double irisContrast = 0;      // grey levels between the pupil and the iris; 0: the usual 87
                                  // (a dark iris leaves a dozen), the iris's texture in proportion
    int pupilGlints = 0;          // LED reflections inside the pupil, fixed to the camera (0..4)
    bool mascara = false;         // a dark band along the upper lid's margin, thick clumped lashes
    double lidAboveCentre = 0;    // the upper lid's lowest point this far above the pupil's
                                  // centre at rest (0: as lidDroop says)
    double cameraBelow = 0;       // degrees the camera looks up from below: the eye foreshortened
                                  // upwards about the middle of the picture
    double pupilChange = 0;       // the pupil's radius swings by this share ...
    double pupilChangeHz = 0.25;  // ... at this rate
    double noise = 0;             // Gaussian sensor noise, standard deviation
    double blur = 0;              // defocus, standard deviation of the blur
    bool unevenLight = false;     // brighter on one side, a hot spot off the middle
    bool vignetting = false;      // corners darker
    double jitter = 0;            // the camera shakes on the head, peak offset
    std::uint32_t seed = 1;       // of the noise, texture and lashes
};

}  // namespace democam
