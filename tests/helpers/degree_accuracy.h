#pragma once
// How well a degree mapping reads the targets of a degree scene: per held
// target, the median of the turn read from the tracked pupil against the
// target's angle, as a share of that angle, along the axis the target lies
// on (targets under 5 degrees are left out: a share of a small angle says
// little).
#include <algorithm>
#include <cmath>
#include <vector>

#include "degree_scenes.h"
#include "eye/eye_model.h"

namespace tarvix::testing {

struct DegreeErrors {
    double horizontal = 0;  // the largest share over the horizontal targets
    double vertical = 0;
    int targets = 0;  // measured (held, with the pupil found)
};

inline DegreeErrors degreeErrors(const EyeTrace& trace,
                                 const std::vector<democam::PupilTruth>& truth,
                                 const DegreeMapping& mapping) {
    DegreeErrors e;
    for (const auto& hold : democam::targetHolds(truth, 6)) {
        const bool across = std::abs(hold.degrees.x) >= 4.5;
        const bool upDown = std::abs(hold.degrees.y) >= 4.5;
        if (!across && !upDown) continue;
        std::vector<double> read;
        for (int i = hold.firstFrame; i <= hold.lastFrame && i < int(trace.samples.size()); ++i) {
            const auto& s = trace.samples[i];
            if (!s.found) continue;
            const cv::Point2d r = mapping.rotation(s.centre);
            read.push_back(across ? r.x : r.y);
        }
        if (read.empty()) continue;
        std::nth_element(read.begin(), read.begin() + std::ptrdiff_t(read.size() / 2), read.end());
        const double truthAngle = across ? hold.degrees.x : hold.degrees.y;
        const double share = std::abs(read[read.size() / 2] - truthAngle) / std::abs(truthAngle);
        double& worst = across ? e.horizontal : e.vertical;
        worst = std::max(worst, share);
        ++e.targets;
    }
    return e;
}

}  // namespace tarvix::testing
