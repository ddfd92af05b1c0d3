/*
 * Builds a fixed table of test scenes, each a motion of the eye paired with the look of its
 * picture, and works out what an analysis of such a scene should report. The table is made once,
 * on first use, and is then searched by name, with the degree scenes as a second place to look.
 * The expected result comes from the scene's motion alone, through EyeMovement, so lids, glints,
 * noise and camera settings do not enter it. Scenes start from a shared look and change a few
 * fields, which keeps a failure traceable to its cause.
 */
#include "eye_scenes.h"

#include "degree_scenes.h"

#include <algorithm>

namespace democam {
namespace {

// What every scene shares: the goggle camera's view of a textured iris under
// lashes, the pupil a disc on the eyeball, a little sensor noise and blur.
EyeLook goggleLook() {
    EyeLook l;
    l.goggle = true;
    l.irisTexture = true;
    l.lashes = true;
    // Away from the primary position this makes GoggleEye::pose foreshorten the pupil along the
    // turn; eccentric-gaze gets its ellipse from it.
    l.projectedPupil = true;
    l.noise = 2;
    l.blur = 0.5;
    return l;
}

std::vector<EyeScene> makeScenes() {
    using B = BeatDirection;
    using W = Waveform;
    std::vector<EyeScene> s;
    const EyeLook look = goggleLook();
    // The braces fill EyeScene by position, so their order must follow its fields; the last value
    // is the length in seconds. Motion and look are copied, so changing a variable after its add()
    // leaves the stored scene as it was.
    auto add = [&](std::string name, std::string description, EyeMotion m, EyeLook l) {
        s.push_back({std::move(name), std::move(description), m, l, 30});
    };
    add("jerk-right", "linear slow phase, beating right, 25 px/s at 2 Hz",
        jerkMotion(W::Jerk, B::Right, 25, 2), look);
    add("jerk-left", "linear slow phase, beating left, 30 px/s at 2.5 Hz",
        jerkMotion(W::Jerk, B::Left, 30, 2.5), look);
    add("jerk-up", "linear slow phase, beating up, 20 px/s at 2 Hz",
        jerkMotion(W::Jerk, B::Up, 20, 2), look);
    add("jerk-down", "linear slow phase, beating down, 20 px/s at 1.5 Hz",
        jerkMotion(W::Jerk, B::Down, 20, 1.5), look);
    add("increasing", "slow phase speeding up (exponential), beating right, mean 25 px/s at 1.5 Hz",
        jerkMotion(W::JerkIncreasing, B::Right, 25, 1.5), look);
    add("decreasing", "slow phase slowing down (exponential), beating left, mean 25 px/s at 1.5 Hz",
        jerkMotion(W::JerkDecreasing, B::Left, 25, 1.5), look);
    // Velocity is sweep over slow-phase time: 2 / (0.5 - 0.06) = 4.55 px/s. The 0.06 repeats the
    // default quickPhaseSeconds and the 0.5 is the period at 2 Hz, so a change to either must be
    // made here too.
    add("low-amplitude", "2 px slow-phase sweep, beating right, 4.5 px/s at 2 Hz",
        jerkMotion(W::Jerk, B::Right, 2 / (0.5 - 0.06), 2), look);
    // A quarter of the beat is 0.056 s here and 0.05 s at 5 Hz, both below the default quick phase
    // of 0.06 s, so the cap documented at EyeMotion applies in these two scenes.
    add("fast-4.5hz", "beating right at 4.5 Hz, 30 px/s", jerkMotion(W::Jerk, B::Right, 30, 4.5),
        look);
    add("fast-5hz", "beating left at 5 Hz, 20 px/s", jerkMotion(W::Jerk, B::Left, 20, 5), look);
    // The velocity is 0 and not negative, because a negative one asks for the default sweep. The
    // frequency comes from pendularHz, not from the 2 beats per second.
    EyeMotion pendular = jerkMotion(W::Pendular, B::Right, 0, 2);
    pendular.pendularAmplitude = 6;
    pendular.pendularHz = 3.2;
    add("pendular", "horizontal sinusoid, 6 px peak at 3.2 Hz, no quick phases", pendular, look);
    EyeMotion torsional = jerkMotion(W::Torsional, B::Right, 0, 2);
    torsional.torsionVelocity = 20;
    add("torsional", "the iris rolls in a jerk, 20 deg/s at 2 Hz; the centre stays", torsional,
        look);
    EyeMotion rollAndBeat = jerkMotion(W::TorsionalJerk, B::Right, 20, 2);
    rollAndBeat.torsionVelocity = 15;
    add("torsional-horizontal", "rolling 15 deg/s and beating right 20 px/s at 2 Hz", rollAndBeat,
        look);
    // Torsion over +-10 deg behind an upper lid over the top third of the iris
    // (its apex 0.77 pupil radii above the centre, the iris being 2.3 wide)
    // and two glints, one of them on the iris: what pulls a naive match of
    // the iris towards no roll at all.
    EyeMotion wideRoll = jerkMotion(W::Torsional, B::Right, 0, 1);
    // One beat lasts 1 s, of which 0.94 s is slow phase, so 20 / 0.94 = 21.3 deg/s rolls through
    // 20 degrees, which is +-10. The 1 is the period and must follow the beat rate.
    wideRoll.torsionVelocity = 20 / (1 - wideRoll.quickPhaseSeconds);
    EyeLook lidGlints = look;
    // GoggleEye puts the lid's apex 1 - 2 * lidDroop pupil radii above the centre; solving for
    // 0.767 gives a droop of 0.1165.
    lidGlints.lidDroop = (1 - 0.767) / 2;
    lidGlints.glints = 2;
    add("torsional-lid-glints",
        "the iris rolls +-10 deg in a jerk (21.3 deg/s at 1 Hz) under a lid over a third of the "
        "iris, two glints",
        wideRoll, lidGlints);
    // Posterior-canal BPPV of the left ear (left Dix-Hallpike): upbeating,
    // the upper pole beating towards the left (lower) ear, which the camera
    // facing the patient sees as clockwise.
    EyeMotion posteriorCanal = jerkMotion(W::TorsionalJerk, B::Up, 15, 2);
    posteriorCanal.torsionVelocity = 12;
    add("posterior-canal-left",
        "upbeating 15 px/s at 2 Hz with torsional quick phases towards the patient's left ear "
        "(clockwise as the camera sees it), slow phase 12 deg/s",
        posteriorCanal, look);
    add("fixation", "steady gaze, drift and microsaccades every 0.7 s",
        jerkMotion(W::Fixation, B::Right, 0, 2), look);

    EyeLook glint = look;
    glint.glints = 1;
    add("glint-on-edge", "one glint that the pupil's rim sweeps across; beating right 25 px/s",
        jerkMotion(W::Jerk, B::Right, 25, 2), glint);
    EyeLook droop = look;
    // The apex lies 1 - 2/3 = 1/3 of a radius above the centre, so a third of the pupil's height
    // is hidden while its centre stays in view.
    droop.lidDroop = 1.0 / 3;
    add("drooping-lid", "upper lid over the top third of the pupil; beating left 25 px/s",
        jerkMotion(W::Jerk, B::Left, 25, 2), droop);
    EyeMotion blinking = jerkMotion(W::Jerk, B::Right, 25, 2);
    blinking.blinkEverySeconds = 3;
    blinking.blinkSeconds = 0.3;
    add("blinks", "a full blink every 3 s; beating right 25 px/s", blinking, look);
    EyeMotion halfBlinks = jerkMotion(W::Jerk, B::Left, 25, 2);
    halfBlinks.blinkEverySeconds = 2.3;
    halfBlinks.blinkSeconds = 0.35;
    // At rest the lid's apex is 0.9 iris radii above the centre and the lower lid's 0.95 below.
    // 0.45 of that way ends 0.07 radii above the centre; a depth of 0.5 would pass it and make the
    // truth report the pupil as covered.
    halfBlinks.blinkDepth = 0.45;
    add("partial-blinks",
        "the lid comes down to just above the pupil's centre every 2.3 s; beating left 25 px/s",
        halfBlinks, look);
    EyeMotion eccentric = jerkMotion(W::JerkDecreasing, B::Right, 20, 2);
    eccentric.gaze = {75, 0};
    add("eccentric-gaze", "gazing 75 px right (an elliptical pupil), decreasing slow phase 20 px/s",
        eccentric, look);
    EyeLook pupil = look;
    pupil.pupilChange = 0.25;
    pupil.pupilChangeHz = 0.3;
    add("pupil-size", "the pupil's radius swings 25 % at 0.3 Hz; beating left 25 px/s",
        jerkMotion(W::Jerk, B::Left, 25, 2), pupil);
    EyeLook poor = look;
    poor.noise = 6;
    poor.blur = 1.2;
    poor.unevenLight = true;
    poor.vignetting = true;
    add("noise-light", "noise, defocus, uneven light and vignetting; beating right 25 px/s",
        jerkMotion(W::Jerk, B::Right, 25, 2), poor);
    EyeLook shaking = look;
    // The shake moves the picture and PupilTruth's centre with it, but not the velocities from
    // sceneTruth.
    shaking.jitter = 1;
    add("jitter", "the camera shakes by a pixel; beating up 20 px/s",
        jerkMotion(W::Jerk, B::Up, 20, 2), shaking);

    // What real goggles show beyond the scenes above, one at a time: all
    // beat right at 25 px/s, 2 Hz.
    const EyeMotion beating = jerkMotion(W::Jerk, B::Right, 25, 2);
    EyeLook lidLow = look;
    // This sets the lid's resting height directly and overrides any lidDroop.
    lidLow.lidAboveCentre = 10;
    add("lid-near-centre",
        "the upper lid 10 px above the pupil's centre, its lashes over the pupil", beating, lidLow);
    EyeLook mascara = look;
    mascara.lidDroop = 1.0 / 3;
    mascara.mascara = true;
    add("mascara",
        "mascara: a dark lid margin over the top third of the pupil, thick clumped lashes", beating,
        mascara);
    EyeLook dark = look;
    // The iris grey becomes 18 + 12 = 30 instead of 105, and its texture is scaled down by the
    // same ratio, 12 / 87.
    dark.irisContrast = 12;
    add("dark-iris", "a dark iris: the pupil only 12 grey levels darker", beating, dark);
    EyeLook reflections = look;
    reflections.pupilGlints = 4;
    reflections.glints = 1;
    add("pupil-glints", "four LED reflections inside the pupil and one its rim sweeps across",
        beating, reflections);
    EyeLook below = look;
    // Heights shrink by cos(35 degrees) = 0.82 while widths stay, so the horizontal velocity in
    // the picture is still the motion's 25 px/s.
    below.cameraBelow = 35;
    add("camera-below", "the camera looks up at the eye from 35 degrees below", beating, below);
    // The pupil at any size in the picture: a small far camera to a close-up
    // of a dilated pupil, the iris narrower round a wide pupil.
    for (const double radius : {10.0, 25.0, 60.0, 100.0, 140.0}) {
        EyeLook sized = look;
        sized.pupilRadius = radius;
        // The ratio of iris to pupil falls as the pupil widens: 25 gives 53.4, 100 gives 165 and
        // 140 gives 194.6. For 10 the formula gives 22.35, which the lower bound lifts to 23.
        sized.irisRadius = std::clamp(radius * (2.3 - 0.0065 * radius), 2.3 * 10, 1.45 * 140);
        const std::string r = std::to_string(int(radius));
        add("pupil-" + r + "px", "a pupil of radius " + r + " px", beating, sized);
    }
    return s;
}

// These strings are what SceneTruth::waveform carries. The question mark is reached only by a
// value outside the enumeration.
const char* waveformName(Waveform w) {
    switch (w) {
        case Waveform::Jerk:
            return "jerk";
        case Waveform::JerkIncreasing:
            return "increasing";
        case Waveform::JerkDecreasing:
            return "decreasing";
        case Waveform::Pendular:
            return "pendular";
        case Waveform::Torsional:
            return "torsional";
        case Waveform::TorsionalJerk:
            return "torsional-jerk";
        case Waveform::Fixation:
            return "fixation";
        case Waveform::Targets:
            return "targets";
        case Waveform::Recorded:
            return "recorded";
    }
    return "?";
}

const char* directionName(BeatDirection b) {
    switch (b) {
        case BeatDirection::Right:
            return "right";
        case BeatDirection::Left:
            return "left";
        case BeatDirection::Up:
            return "up";
        case BeatDirection::Down:
            return "down";
    }
    return "none";
}

}  // namespace

// The vector is const and lives until the program ends, so pointers into it from findEyeScene stay
// valid.
const std::vector<EyeScene>& eyeScenes() {
    static const std::vector<EyeScene> scenes = makeScenes();
    return scenes;
}

// Names must match exactly. A nystagmus scene hides a degree scene of the same name, and the
// result is null when neither table has it.
const EyeScene* findEyeScene(std::string_view name) {
    const auto& all = eyeScenes();
    const auto it =
        std::find_if(all.begin(), all.end(), [&](const EyeScene& s) { return s.name == name; });
    if (it != all.end()) return &*it;
    const DegreeScene* degrees = findDegreeScene(name);
    return degrees ? &degrees->scene : nullptr;
}

SceneTruth sceneTruth(const EyeScene& scene, int frames, double fps) {
    // The picture's size only resolves the default velocity, set in every scene.
    const EyeMovement movement(scene.motion, cv::Size(640, 480));
    const EyeMotion& m = movement.motion();
    SceneTruth t;
    t.waveform = waveformName(m.waveform);
    t.direction = "none";
    // Frame 0 is at time 0, so 900 frames at 30 fps end at 29.97 s, not 30. With one frame or none
    // the span is empty and no beat counts; fps must be above zero.
    const double last = frames > 0 ? (frames - 1) / fps : 0;
    const auto beats = movement.beats(last);
    if (movement.beatsInPicture()) {
        t.beats = int(beats.size());
        t.direction = directionName(m.beat);
        for (const auto& b : beats) {
            // Dividing inside the loop builds the mean and leaves it at 0 when there are no beats.
            t.slowPhaseHorizontal += b.slowPhaseVelocity.x / double(beats.size());
            // Picture y grows downwards but the truth counts upwards as positive: beating up at 20
            // px/s, the eye drifts down and this gives -20.
            t.slowPhaseVertical -= b.slowPhaseVelocity.y / double(beats.size());
        }
    }
    // Not an else: a torsional jerk beats in both ways and fills both sets of fields, while a
    // purely torsional one keeps beats at 0 and direction none.
    if (movement.rollsInJerks()) {
        t.torsionalBeats = int(beats.size());
        // The motion counts a counter-clockwise slow phase as positive, the truth a clockwise one,
        // so 20 becomes -20.
        t.torsionVelocity = -m.torsionVelocity;
    }
    if (m.waveform == Waveform::Pendular) {
        t.pendularHz = m.pendularHz;
        t.pendularAmplitude = m.pendularAmplitude;
    }
    return t;
}

}  // namespace democam
