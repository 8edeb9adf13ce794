#pragma once
// Small numerical building blocks of the models: pipe friction (with the iterative smooth-pipe and
// Colebrook solutions), sign, remainder and rounding helpers, and a cube root. Free functions
// without state; division by zero and logarithms of non-positive numbers throw EMathError.

#include <bit>
#include <cstdint>

#include "files/TxErrors.h"
#include "psychro/TxLibm.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__GLIBC__) && defined(__x86_64__)
// The C library's pow routine itself: pow is a wrapper that calls it and hands its result back
// untouched, only setting errno, which nothing here reads.
extern "C" double __pow_finite(double, double);
__asm__(".symver __pow_finite,__pow_finite@GLIBC_2.15");
#define VELKO_POW_DIRECT 1
#endif

namespace velko {

// fp::Exp and fp::Ln, the same checks and the same bits, with the library's routines called
// without their errno wrappers.
inline double CheckedExp(double x) {
    return fp::Check(libm::Exp(x));
}
inline double CheckedLn(double x) {
    if (!(x > 0.0)) throw EMathError("Invalid floating point operation");
    return fp::Check(libm::Log(x));
}

// fp::Log10, the same checks and the same bits. The library's log10 splits off the exponent
// k (less one below 1, so the mantissa m lies in [0.5, 1) there and in [1, 2) otherwise), takes
// the natural logarithm of m with its log routine and returns y log10(2)_lo + ln m / ln 10 +
// y log10(2)_hi with y = k in that order; for a positive normal x those steps are done here
// around the same log routine, with the same constants. Subnormals, infinities and NaN go to
// the library.
inline double CheckedLog10(double x) {
    if (!(x > 0.0)) throw EMathError("Invalid floating point operation");
#ifdef VELKO_LIBM_DIRECT
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    if (bits >= 0x0010000000000000u && bits < 0x7ff0000000000000u) {
        const int k = static_cast<int>(bits >> 52) - 1023;
        const int below = k < 0 ? 1 : 0;
        const double y = static_cast<double>(k + below);
        const double m = std::bit_cast<double>((bits & 0x000fffffffffffffu) |
                                               (static_cast<std::uint64_t>(0x3ff - below) << 52));
        const double z = y * 0x1.9fef311f12b36p-42 + 0x1.bcb7b1526e50ep-2 * libm::Log(m);
        return z + y * 0x1.34413509f6p-2; // finite for every such x

    }
#endif
    return fp::Check(std::log10(x));
}

// fp::Power, the same checks and the same bits, with pow's routine called without its wrapper.
inline double CheckedPower(double x, double y) {
    if (x == 0.0 && y < 0.0) throw EMathError("Floating point division by zero");
    if (x < 0.0 && std::trunc(y) != y) throw EMathError("Invalid floating point operation");
#ifdef VELKO_POW_DIRECT
    return fp::Check(__pow_finite(x, y));
#else
    return fp::Check(std::pow(x, y));
#endif
}

// The cube root std::cbrt gives, bit for bit, for every double: the C library's own steps (a
// polynomial first guess on the mantissa in [0.5, 1), one rational refinement, a factor for the
// exponent's remainder by 3, then the exponent's third), with the mantissa split and the final
// scaling done on the bits in place of its two library calls. Both of those are exact, so only
// the arithmetic in between decides the result, and it is the same arithmetic in the same order.
inline double CubeRoot(double x) {
    constexpr std::uint64_t kSign = 0x8000000000000000u, kFraction = 0x000fffffffffffffu;
    constexpr std::uint64_t kHalf = 0x3fe0000000000000u; // exponent field of [0.5, 1)
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    std::uint64_t magnitude = bits & ~kSign;
    // Zero, infinity and NaN come back as the library gives them.
    if (magnitude == 0 || magnitude >= 0x7ff0000000000000u) return x + x;
    int xe = 0;
    double scaled = std::fabs(x); // the bits of magnitude
    if (magnitude < 0x0010000000000000u) {
        // Subnormal: scaled into the normal range first (exact).
        scaled *= 0x1p54;
        magnitude = std::bit_cast<std::uint64_t>(scaled);
        xe = -54;
    }
    xe += static_cast<int>(magnitude >> 52) - 1022;
#if defined(__SSE2__)
    // The same bits, formed in the floating-point register (and, or) without a round trip
    // through an integer one: the mantissa heads the chain of the root.
    const __m128d m =
        _mm_or_pd(_mm_and_pd(_mm_set_sd(scaled), _mm_set_sd(std::bit_cast<double>(kFraction))),
                  _mm_set_sd(std::bit_cast<double>(kHalf)));
    const double xm = _mm_cvtsd_f64(m);
#else
    const double xm = std::bit_cast<double>((magnitude & kFraction) | kHalf);
#endif
    const double u =
        (0x1.6b69cba168ff2p-2 +
         ((0x1.8218dde9028b4p+0 +
           ((-0x1.0eb8277cd8d5dp+1 +
             ((0x1.39350adad51ecp+1 +
               ((-0x1.d5ae6cfa20f0cp+0 + (0x1.91e2a6fe7e984p-1 - 0x1.29801e893366dp-3 * xm) * xm) *
                xm)) *
              xm)) *
            xm)) *
          xm));
    const double t2 = u * u * u;
    // 2^(-2/3), 2^(-1/3), 1, 2^(1/3), 2^(2/3)
    constexpr double kFactor[5] = {0x1.428a2f98d728ap-1, 0x1.965fea53d6e3cp-1, 1.0,
                                   0x1.428a2f98d728bp+0, 0x1.965fea53d6e3dp+0};
    const double ym = u * (t2 + 2.0 * xm) / (2.0 * t2 + xm) * kFactor[2 + xe % 3];
    // ym lies in [0.5, 1.6) and xe / 3 in [-358, 342]: the product by 2^(xe/3) stays normal, so
    // it is exact, as the library's scaling is.
    const double scale = std::bit_cast<double>(static_cast<std::uint64_t>(1023 + xe / 3) << 52);
    return (x > 0.0 ? ym : -ym) * scale;
}

// rho * V * D / mu.
double ReynoldsNumber(double rho, double V, double D, double mu);
// V^2 * 0.5 * rho * f / D in Pa/m; 0 when D = 0.
inline double PipePressureGradient(double rho, double f, double V, double D) {
    if (D == 0.0) return 0.0;
    return fp::Div(V * V * 0.5 * rho * f, D);
}

// Darcy friction factor. Regime: -1 no flow / undefined (f0 returned when 0 <= f0 <= 1, else
// 0.02), 0 smooth pipe, 1 Colebrook, 2 fully rough, 3 laminar. Mode true forces Colebrook.
// e is the absolute roughness in m, f0 a starting value (0: none).
double FrictionFactor(bool Mode, double Re, double D, double e, double f0, int& Regime);
// 64 / Re, or 0.02 when that exceeds 1 (also for Re = 0).
double LaminarFriction(double Re);
double SmoothPipeFriction(double Re, double f0);
// 1 / (1.14 - 2 log10 r)^2 with r = e / D.
double FullyRoughFriction(double r);
double ColebrookFriction(double Re, double r, double f0);
// Bounds of the turbulent friction factor FrictionFactor gives by Colebrook for Re >= 2300 and
// relative roughness r >= 0, without iterating: the low bound is 0.9 of Blasius's smooth-pipe
// factor (below the smooth-pipe law at every such Re, and roughness only raises the factor);
// the high bound is one step of the Colebrook fixed point from it, which overshoots the root
// because the step decreases with f. Widened by 1e-4 for the iteration's own tolerance.
void ColebrookBounds(double Re, double r, double& fLow, double& fHigh);
// The Colebrook step 1 / (2 log10(r / 3.7 + 2.51 / (Re sqrt f)))^2, which falls as f rises,
// to within a few units in the last place (it serves as a bound, widened far more than that).
double ColebrookStep(double Re, double r, double f);

// 1 when x >= 0, else -1.
double SignOf(double x);
// Rounds X up to the next multiple of Step unless it lies within Tol (in units of Step) above a
// multiple; negative values are truncated toward zero.
double RoundUpToMultiple(double X, double Step, double Tol);
// Integer part (toward zero) of X - Y * trunc(X / Y).
int IntRemainder(double X, double Y);

} // namespace velko
