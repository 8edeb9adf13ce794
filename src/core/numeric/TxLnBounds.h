#pragma once
// Bounds of the natural logarithm without a library call: for deciding on which side of a limit
// a quantity lies where a margin far wider than the library's own error costs nothing.

#include <bit>
#include <cstdint>

namespace velko {

// lo <= ln a <= hi for a positive normal a, with hi - lo = 2e-4; false, and lo and hi left as
// they were, for zero, a subnormal, a negative, an infinite or a NaN a.
//
// a = 2^e m with m in [sqrt(1/2), sqrt(2)), and ln m = 2 (s + s^3/3 + s^5/5 + ...) with
// s = (m - 1) / (m + 1), |s| < 0.1716. The terms past s^3 add up to less than 6.2e-5, and the
// rounding of the few operations below (m - 1 is exact, e ln 2 is the largest term at 745 or
// less) to less than 1e-12, both well inside the 1e-4 either side.
inline bool LnBounds(double a, double& lo, double& hi) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(a);
    const std::uint64_t top = bits >> 52; // the sign and the biased exponent
    if (top == 0 || top >= 0x7ff) return false;
    int e = static_cast<int>(top) - 1023;
    double m = std::bit_cast<double>((bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull);
    if (m >= 1.4142135623730951) {
        m *= 0.5;
        ++e;
    }
    constexpr double kLn2 = 0.69314718055994530942;
    const double s = (m - 1) / (m + 1);
    const double core = e * kLn2 + (2 * s + (2.0 / 3.0) * (s * s * s));
    lo = core - 1e-4;
    hi = core + 1e-4;
    return true;
}

} // namespace velko
