#include "head_motion.h"

#include <cmath>
#include <numbers>
#include <string>

namespace tarvix::sim {
namespace {

constexpr double kCycleSeconds = 12.0;

double degrees(double d) {
    return d * std::numbers::pi / 180.0;
}

// A turn by `angle` about the figure's axis (ax, ay, az).
Quaternion turn(double angle, double ax, double ay, double az) {
    const double s = std::sin(angle / 2);
    return {static_cast<float>(std::cos(angle / 2)), static_cast<float>(ax * s),
            static_cast<float>(ay * s), static_cast<float>(az * s)};
}

// 0 to 1 and back, eased, over [0, 1].
double riseHoldFall(double u) {
    if (u < 0.3) return 0.5 - 0.5 * std::cos(std::numbers::pi * u / 0.3);
    if (u < 0.7) return 1.0;
    return 0.5 + 0.5 * std::cos(std::numbers::pi * (u - 0.7) / 0.3);
}

}  // namespace

Quaternion figureAt(double seconds) {
    const double t = std::fmod(seconds, kCycleSeconds);
    // The figure's z axis runs down the face to the chin: turning left and
    // right is about z, nodding and lying back about x (across the face).
    if (t < 4.0) return turn(degrees(40) * std::sin(2 * std::numbers::pi * t / 4.0), 0, 0, 1);
    if (t < 7.0) return turn(degrees(25) * std::sin(2 * std::numbers::pi * (t - 4) / 1.5), 1, 0, 0);
    return turn(degrees(-80) * riseHoldFall((t - 7) / 5.0), 1, 0, 0);
}

Quaternion sensorFor(const Quaternion& figure, int direction) {
    HeadOrientation mapping;
    mapping.setDirection(direction);
    const std::string text = mapping.directionText();
    // The program takes head component k from the sensor axis named at
    // 3k, negated when a '-' follows: so the sensor axis gets it back.
    const float head[3] = {figure.x, figure.y, figure.z};
    float sensor[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        const char axis = text[3 * k];
        const int index = axis == '1' ? 0 : axis == '2' ? 1 : 2;
        sensor[index] = text[3 * k + 1] == '-' ? -head[k] : head[k];
    }
    return {figure.w, sensor[0], sensor[1], sensor[2]};
}

}  // namespace tarvix::sim
