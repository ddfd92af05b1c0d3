/*
 * Builds a fixed list of synthetic eye recordings with known gaze angles, and cuts a recording's
 * truth back into the stretches in which one target was held. Angles in degrees become pixel
 * offsets through the eye's size, and the same size sets the radii of its look, so motion and
 * picture agree. The list is built on first use and shared by later lookups.
 */
#include "degree_scenes.h"

#include <cmath>

namespace democam {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHoldSeconds = 1;

// The two radii keep their defaults here; lookOfSize overwrites them for each eye.
EyeLook degreeLook() {
    EyeLook l;
    l.goggle = true;
    l.irisTexture = true;
    l.lashes = true;
    l.projectedPupil = true;
    l.noise = 2;
    l.blur = 0.5;
    return l;
}

// Straight ahead and 5 to 20 degrees each way along each axis.
std::vector<cv::Point2d> sweepTargets() {
    std::vector<cv::Point2d> t;
    for (const cv::Point2d axis :
         {cv::Point2d(1, 0), cv::Point2d(-1, 0), cv::Point2d(0, 1), cv::Point2d(0, -1)}) {
        // Each arm starts again from straight ahead (0, 5, 10, 15, 20 degrees), so the four arms
        // give 20 targets.
        t.push_back({0, 0});
        for (int d = 5; d <= 20; d += 5) t.push_back(axis * double(d));
    }
    return t;
}

std::vector<DegreeScene> makeScenes() {
    struct Row {
        const char* name;
        const char* description;
        EyeSize size;
    };
    const Row rows[] = {
        {"degrees-standard",
         "a standard eye (iris 11.7 mm, rotation radius 10.5 mm), 11 px/mm",
         {11.7, 10.5, 11}},
        {"degrees-large-iris",
         "a large iris (12.5 mm), rotation radius 10.5 mm, 11 px/mm",
         {12.5, 10.5, 11}},
        {"degrees-long-eye",
         "a long eye (rotation radius 11.3 mm), iris 11.7 mm, 11 px/mm",
         {11.7, 11.3, 11}},
        {"degrees-small-eye",
         "a small eye (iris 11.2 mm, rotation radius 10.0 mm), 12 px/mm",
         {11.2, 10.0, 12}},
        {"degrees-far-camera",
         "a standard eye seen from further away, 8.5 px/mm",
         {11.7, 10.5, 8.5}},
    };
    std::vector<DegreeScene> out;
    for (const Row& r : rows) {
        DegreeScene d;
        d.size = r.size;
        d.calibrationDegrees = 10;
        std::vector<cv::Point2d> targets = calibrationTargets(d.calibrationDegrees);
        // Counted before the sweep is appended, so that calibrationSeconds covers the 5 glances
        // alone.
        const std::size_t glances = targets.size();
        for (const auto& t : sweepTargets()) targets.push_back(t);
        const EyeMotion m = targetMotion(targets, r.size, kHoldSeconds);
        // A hold plus the saccade after it: 1 + 0.06 = 1.06 s, hence 5.3 s of calibration and 26.5
        // s for all 25 targets. This must equal the step in EyeMovement::targetOffset, or the
        // calibration span would slip off the glances.
        const double step = kHoldSeconds + m.quickPhaseSeconds;
        d.calibrationSeconds = double(glances) * step;
        d.scene = {r.name, r.description, m, lookOfSize(degreeLook(), r.size),
                   double(targets.size()) * step};
        out.push_back(d);
    }
    return out;
}

}  // namespace

EyeLook lookOfSize(EyeLook look, const EyeSize& size) {
    look.irisRadius = size.irisDiameterMm * size.pixelsPerMm / 2;
    look.eyeballRadius = size.rotationRadiusMm * size.pixelsPerMm;
    return look;
}

cv::Point2d gazeOffset(cv::Point2d degrees, const EyeSize& size) {
    const double r = size.rotationRadiusMm * size.pixelsPerMm;
    const double h = degrees.x * kPi / 180;
    const double v = degrees.y * kPi / 180;
    // For 10.5 mm at 11 px/mm, r is 115.5 px and 10 degrees right moves the pupil by 20.1 px. The
    // minus turns up into shrinking y.
    return {r * std::cos(v) * std::sin(h), -r * std::sin(v)};
}

EyeMotion targetMotion(const std::vector<cv::Point2d>& degrees, const EyeSize& size,
                       double holdSeconds) {
    EyeMotion m;
    m.waveform = Waveform::Targets;
    m.verticalWander = false;
    // Zero rather than the default -1, which EyeMovement would replace by a velocity derived from
    // the picture's width.
    m.slowPhaseVelocity = 0;
    m.torsionVelocity = 0;
    m.targetSeconds = holdSeconds;
    for (const auto& d : degrees) m.targets.push_back(gazeOffset(d, size));
    return m;
}

std::vector<cv::Point2d> calibrationTargets(double degrees) {
    return {{0, 0}, {degrees, 0}, {-degrees, 0}, {0, degrees}, {0, -degrees}};
}

const std::vector<DegreeScene>& degreeScenes() {
    static const std::vector<DegreeScene> scenes = makeScenes();
    return scenes;
}

// The pointer leads into the static list, which is not changed after it is built; an unknown name
// gives null.
const DegreeScene* findDegreeScene(std::string_view name) {
    for (const auto& d : degreeScenes()) {
        if (d.scene.name == name) return &d;
    }
    return nullptr;
}

std::vector<TargetHold> targetHolds(const std::vector<PupilTruth>& truth, int settleFrames) {
    std::vector<TargetHold> holds;
    const int n = int(truth.size());
    int i = 0;
    while (i < n) {
        if (truth[i].quickPhase) {
            ++i;
            continue;
        }
        int end = i;
        // Later frames are compared with the hold's first one, so a hold also ends where the angle
        // changes without a quick-phase frame between.
        const cv::Point2d at(truth[i].horizontalDegrees, truth[i].verticalDegrees);
        while (
            end + 1 < n && !truth[end + 1].quickPhase &&
            cv::norm(cv::Point2d(truth[end + 1].horizontalDegrees, truth[end + 1].verticalDegrees) -
                     at) < 1e-6) {
            ++end;
        }
        // The first hold may start the recording: nothing to settle from.
        const int first = i == 0 ? 0 : i + settleFrames;
        // A hold of `settleFrames` frames or fewer is dropped, unless it starts the recording.
        if (first <= end) holds.push_back({at, first, end});
        i = end + 1;
    }
    return holds;
}

}  // namespace democam
