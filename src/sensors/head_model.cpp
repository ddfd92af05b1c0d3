#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "sensors/head_orientation.h"

namespace tarvix {
namespace {

// The angle constants are the exact single-precision values the figure has
// always been built with (pi one unit in the last place low, and half of it),
// so the drawn pixels stay the same.
constexpr float kPi = std::bit_cast<float>(std::uint32_t{0x40490FDA});
constexpr float kQuarterTurn = std::bit_cast<float>(std::uint32_t{0x3FC90FDA});
constexpr float kRadius = 40.0f;

struct Stroke {
    std::vector<int> a;  // degrees about x; one value is repeated for every b
    std::vector<int> b;  // degrees about z; one value is repeated for every a
};

std::vector<int> everyFifteenDegrees() {
    std::vector<int> v;
    for (int d = 0; d <= 360; d += 15) v.push_back(d);
    return v;
}

std::vector<int> negated(std::vector<int> v) {
    for (int& d : v) d = -d;
    return v;
}

std::vector<Stroke> strokes() {
    const std::vector<int> round = everyFifteenDegrees();
    const std::vector<int> backOfHead = {-90, -105, -120, -135, -150, -165, -180};
    const std::vector<int> eyeA = {23, 31, 38, 40, 38, 31, 23, 15, 10, 8, 10, 15, 23};
    const std::vector<int> eyeB = {-9, -12, -20, -31, -41, -46, -45, -39, -32, -23, -16, -10, -9};
    const std::vector<int> pupilB = {-26, -25, -24};
    return {
        {round, {0}},        // face centre and sides
        {{0}, round},        // face centre, chin, crown
        {round, {90}},       // outline
        {{20}, backOfHead},  // back of the head
        {{-20}, backOfHead},
        {{40}, backOfHead},
        {{-40}, backOfHead},
        {eyeA, eyeB},  // eyes
        {negated(eyeA), eyeB},
        {{22, 23, 24}, pupilB},  // pupils
        {{-22, -23, -24}, pupilB},
        {{-19, -14, -9, -4, 0, 4, 9, 14, 19}, {32, 31, 31, 31, 30, 31, 31, 31, 32}},  // mouth
    };
}

float radians(int degrees) {
    return static_cast<float>(degrees) * kPi / 180.0f;
}

// The point (0, 40, 0) turned by a about x, by b about z and by a quarter
// turn about y, step by step in single precision.
HeadModelPoint modelPoint(int aDegrees, int bDegrees) {
    const float a = radians(aDegrees);
    const float b = radians(bDegrees);
    float x = 0.0f, y = kRadius, z = 0.0f;

    float ny = y * std::cos(a) - z * std::sin(a);
    float nz = y * std::sin(a) + z * std::cos(a);
    y = ny;
    z = nz;

    float nx = x * std::cos(b) - y * std::sin(b);
    ny = x * std::sin(b) + y * std::cos(b);
    x = nx;
    y = ny;

    nx = x * std::cos(kQuarterTurn) + z * std::sin(kQuarterTurn);
    nz = z * std::cos(kQuarterTurn) - x * std::sin(kQuarterTurn);
    return {nx, y, nz, false};
}

}  // namespace

HeadModel buildHeadModel() {
    HeadModel model{};
    std::size_t i = 0;
    for (const Stroke& s : strokes()) {
        const std::size_t n = std::max(s.a.size(), s.b.size());
        for (std::size_t k = 0; k < n; ++k) {
            const int a = s.a.size() == 1 ? s.a[0] : s.a[k];
            const int b = s.b.size() == 1 ? s.b[0] : s.b[k];
            model.at(i++) = modelPoint(a, b);
        }
        model.at(i - 1).strokeEnd = true;
    }
    return model;
}

}  // namespace tarvix
