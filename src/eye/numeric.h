#pragma once
#include <algorithm>
#include <cstddef>
#include <numbers>
#include <vector>

// Small numerical helpers the eye measurement uses in many places.
namespace tarvix {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kDegreesPerRadian = 180 / kPi;

// A normal distribution's standard deviation over its median absolute
// deviation: turns a robust spread into a sigma.
inline constexpr double kMadToSigma = 1.4826;

// The value at `share` (0 to 1) of the sorted values, reordering `v` in
// place (the upper of the two middle values for the median of an even
// count); 0 when `v` is empty.
template <class T>
T quantileInPlace(std::vector<T>& v, double share) {
    if (v.empty()) return T{};
    const auto at = std::size_t(std::clamp(share, 0.0, 1.0) * double(v.size()));
    const auto nth = v.begin() + std::ptrdiff_t(std::min(at, v.size() - 1));
    std::nth_element(v.begin(), nth, v.end());
    return *nth;
}

template <class T>
T medianInPlace(std::vector<T>& v) {
    return quantileInPlace(v, 0.5);
}

// The same on a copy, leaving the caller's values as they are.
template <class T>
T median(std::vector<T> v) {
    return medianInPlace(v);
}

// The median absolute deviation from the median, as a normal sigma.
template <class T>
T robustSigma(std::vector<T> v) {
    const T middle = medianInPlace(v);
    for (T& x : v) x = x < middle ? middle - x : x - middle;
    return T(kMadToSigma * double(medianInPlace(v)));
}

}  // namespace tarvix
