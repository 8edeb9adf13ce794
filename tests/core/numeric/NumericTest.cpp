#include "numeric/TxNumeric.h"
#include "numeric/TxLnBounds.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "TestRandom.h"
#include "files/TxErrors.h"

namespace velko {
namespace {

// 1/sqrt(f) residual of the Colebrook equation.
double ColebrookResidual(double f, double Re, double r) {
    const double x = 1.0 / std::sqrt(f);
    return x + 2.0 * std::log10(r / 3.7 + 2.51 * x / Re);
}

// Same bits as the library's cube root (NaN for NaN) on every kind of double: random patterns
// over the whole range, log-uniform magnitudes where the models take roots, subnormals, and the
// edges (zeros, infinities, the range ends, powers of two and their neighbours, exact cubes).
TEST(CubeRoot, IsTheLibrarysBitForBit) {
    auto same = [](double x) {
        const double want = std::cbrt(x), got = CubeRoot(x);
        if (std::isnan(want)) return std::isnan(got);
        return std::bit_cast<std::uint64_t>(want) == std::bit_cast<std::uint64_t>(got);
    };
    test::XorShift64 random(0x5eed20u);
    int wrong = 0;
    auto check = [&](double x) {
        if (!same(x) && ++wrong <= 10) ADD_FAILURE() << std::hexfloat << x;
    };
    for (int i = 0; i < 1000000; ++i) {
        const std::uint64_t r = random();
        check(std::bit_cast<double>(r));                              // any pattern
        check(std::bit_cast<double>(r & 0x800fffffffffffffu));        // subnormal
        check(std::ldexp(1.0 + (r >> 11) * 0x1p-53, int(r % 201) - 100)); // 2^-100 .. 2^101
        check(-std::ldexp(1.0 + (r >> 11) * 0x1p-53, int(r % 21) - 10));
    }
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (double x : {0.0, -0.0, inf, -inf, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
                     std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::max()})
        check(x);
    for (int e = -1074; e <= 1023; ++e) {
        const double p = std::ldexp(1.0, e);
        for (double x : {p, std::nextafter(p, 0.0), std::nextafter(p, inf), -p})
            check(x);
    }
    for (int k = -2000; k <= 2000; ++k)
        check(double(k) * k * k);
    EXPECT_EQ(wrong, 0);
}

// The same bits and the same fault as fp::Power, fp::Exp and fp::Ln, for the arguments of the
// correlations and for every kind of double.
TEST(CheckedFunctions, AreFpsBitForBit) {
    test::XorShift64 random(0x90e7u);
    auto outcome = [](auto power, double x, double y) {
        try {
            return std::pair<std::string, std::uint64_t>("", std::bit_cast<std::uint64_t>(power(x, y)));
        } catch (const std::exception& e) {
            return std::pair<std::string, std::uint64_t>(e.what(), 0);
        }
    };
    int wrong = 0;
    auto check = [&](double x, double y) {
        if (outcome(fp::Power, x, y) != outcome(CheckedPower, x, y) && ++wrong <= 10)
            ADD_FAILURE() << std::hexfloat << x << " ^ " << y;
        // and exp and ln, of either number
        for (double v : {x, y}) {
            auto exp = [](double a, double) { return fp::Exp(a); };
            auto checkedExp = [](double a, double) { return CheckedExp(a); };
            auto ln = [](double a, double) { return fp::Ln(a); };
            auto checkedLn = [](double a, double) { return CheckedLn(a); };
            if ((outcome(exp, v, 0) != outcome(checkedExp, v, 0) ||
                 outcome(ln, v, 0) != outcome(checkedLn, v, 0)) &&
                ++wrong <= 10)
                ADD_FAILURE() << std::hexfloat << v;
        }
    };
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double edges[] = {0.0, -0.0, 1.0, -1.0, 2.0, -2.0, 0.5, inf, -inf,
                               std::numeric_limits<double>::quiet_NaN(), 1e-310, 1e308, -0.667,
                               0.065, 0.141, 1.36, 3.0};
    for (double x : edges)
        for (double y : edges)
            check(x, y);
    for (int i = 0; i < 300000; ++i) {
        const std::uint64_t r = random();
        check(std::bit_cast<double>(r), std::bit_cast<double>(random()));
        const double x = std::ldexp(1.0 + (r >> 11) * 0x1p-53, int(r % 41) - 20);
        check(x, -1.0 + static_cast<double>(random() >> 11) * 0x1p-52);
        check(-x, static_cast<double>(static_cast<int>(r % 7) - 3));
        check(static_cast<double>(static_cast<std::int64_t>(r % 1500) - 750) +
                  static_cast<double>(random() >> 11) * 0x1p-53,
              1.0);
    }
    EXPECT_EQ(wrong, 0);
}

// The same bits and the same fault as fp::Log10 on every kind of double: random patterns,
// log-uniform magnitudes over the whole normal range, the Colebrook arguments' range, numbers
// next to 1 (where the exponent split changes sides), subnormals and the edges.
TEST(CheckedFunctions, Log10IsFpsBitForBit) {
    auto outcome = [](auto log10, double x) {
        try {
            return std::pair<std::string, std::uint64_t>("", std::bit_cast<std::uint64_t>(log10(x)));
        } catch (const std::exception& e) {
            return std::pair<std::string, std::uint64_t>(e.what(), 0);
        }
    };
    int wrong = 0;
    auto check = [&](double x) {
        if (outcome(fp::Log10, x) != outcome(CheckedLog10, x) && ++wrong <= 10)
            ADD_FAILURE() << std::hexfloat << x;
    };
    test::XorShift64 random(0x1091u);
    for (int i = 0; i < 1000000; ++i) {
        const std::uint64_t r = random();
        check(std::bit_cast<double>(r));
        check(std::bit_cast<double>(r & 0x7fffffffffffffffu));
        check(std::bit_cast<double>(r & 0x000fffffffffffffu)); // subnormal
        check(std::ldexp(1.0 + (r >> 11) * 0x1p-53, int(r % 2046) - 1022));
        check(std::ldexp(1.0 + (r >> 11) * 0x1p-53, int(r % 41) - 30)); // 1e-9 .. 2e3
        check(1.0 + (static_cast<double>(r >> 40) - 0x1p23) * 0x1p-52);
    }
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (double x : {0.0, -0.0, 1.0, -1.0, 10.0, 0.1, 1e-300, 1e300, inf, -inf,
                     std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::min(),
                     std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()})
        check(x);
    for (int e = -1074; e <= 1023; ++e) {
        const double p = std::ldexp(1.0, e);
        for (double x : {p, std::nextafter(p, 0.0), std::nextafter(p, inf), -p})
            check(x);
    }
    for (int k = -320; k <= 308; ++k)
        check(std::pow(10.0, k));
    EXPECT_EQ(wrong, 0);
}

TEST(Friction, LaminarLimit) {
    EXPECT_DOUBLE_EQ(0.064, LaminarFriction(1000));
    EXPECT_DOUBLE_EQ(0.02, LaminarFriction(50)); // 1.28 exceeds 1
    EXPECT_DOUBLE_EQ(1.0, LaminarFriction(64));  // exactly 1 does not exceed it
    EXPECT_DOUBLE_EQ(0.02, LaminarFriction(0));
}

TEST(Friction, ClosedForms) {
    EXPECT_NEAR(0.01962, FullyRoughFriction(0.001), 5e-6);
    EXPECT_DOUBLE_EQ(1000 * 2 * 0.05 / 0.01, ReynoldsNumber(1000, 2, 0.05, 0.01));
    EXPECT_DOUBLE_EQ(4 * 0.5 * 1000 * 0.02 / 0.01, PipePressureGradient(1000, 0.02, 2, 0.01));
    EXPECT_EQ(0.0, PipePressureGradient(1000, 0.02, 2, 0));
}

TEST(Friction, ColebrookSolvesTheEquation) {
    const double f = ColebrookFriction(1e5, 1.5e-4, 0.02);
    EXPECT_NEAR(0.01876, f, 5e-6);
    EXPECT_LE(std::fabs(ColebrookResidual(f, 1e5, 1.5e-4)), 1e-6);
    // Far from the start value it still converges within its iteration budget.
    const double rough = ColebrookFriction(5e6, 0.01, 0.5);
    EXPECT_LE(std::fabs(ColebrookResidual(rough, 5e6, 0.01)), 1e-6);
}

// The bounds hold what the Colebrook solution gives, from either start value the models use,
// from the laminar change to far beyond any liquid line, smooth to very rough.
TEST(Friction, ColebrookBoundsHoldTheSolution) {
    for (double lgRe = std::log10(2300.0); lgRe <= 12; lgRe += 0.01)
        for (double r : {0.0, 1e-9, 1.5e-8, 1e-7, 1.5e-6, 1e-5, 3e-5, 1e-4, 3e-4, 1e-3, 1e-2}) {
            const double Re = std::pow(10.0, lgRe);
            double lo = 0, hi = 0;
            ColebrookBounds(Re, r, lo, hi);
            for (double f0 : {0.013, 0.02}) {
                const double f = ColebrookFriction(Re, r, f0);
                EXPECT_LE(lo, f) << "Re " << Re << " r " << r << " f0 " << f0;
                EXPECT_GE(hi, f) << "Re " << Re << " r " << r << " f0 " << f0;
            }
            // a step from the high bound is a low bound again
            EXPECT_LE(ColebrookStep(Re, r, hi) * (1 - 1e-4), ColebrookFriction(Re, r, 0.013));
        }
}

// The bounds hold the logarithm (worked out in long double) of every positive normal double,
// 2e-4 apart: random patterns, log-uniform magnitudes, the range ends, powers of two and the
// neighbours of the square root of two where the reduction switches; nothing else has bounds.
TEST(LnBounds, HoldTheLogarithm) {
    int wrong = 0;
    auto check = [&](double a) {
        double lo = 7, hi = 7;
        const bool known = LnBounds(a, lo, hi);
        if (!(a > 0) || !std::isnormal(a)) {
            if ((known || lo != 7 || hi != 7) && ++wrong <= 10)
                ADD_FAILURE() << std::hexfloat << a << " has bounds";
            return;
        }
        const long double ln = std::log(static_cast<long double>(a));
        if (!(known && lo <= ln && ln <= hi && hi - lo <= 2.0001e-4) && ++wrong <= 10)
            ADD_FAILURE() << std::hexfloat << a << ": " << lo << " " << hi;
    };
    test::XorShift64 random(0x1b0u);
    for (int i = 0; i < 1000000; ++i) {
        check(std::bit_cast<double>(random()));
        check(std::pow(10.0, -300 + 600 * static_cast<double>(random() >> 11) * 0x1p-53));
    }
    constexpr double kMin = std::numeric_limits<double>::min();
    constexpr double kMax = std::numeric_limits<double>::max();
    for (double a : {kMin, kMax, 1.0, 0.5, 2.0, 0x1p-1022, 0x1p1023, std::nextafter(kMin, 0.0),
                     0.0, -0.0, -1.0, std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN(), std::nextafter(1.0, 0.0),
                     std::nextafter(1.0, 2.0), std::nextafter(kMax, 0.0)})
        check(a);
    for (int e = -1022; e <= 1023; ++e) {
        double a = std::ldexp(std::sqrt(2.0), e - 1);
        for (int step = 0; step < 4; ++step)
            a = std::nextafter(a, 0.0);
        for (int step = 0; step < 8; ++step, a = std::nextafter(a, kMax))
            check(a);
        check(std::ldexp(1.0, e));
    }
}

TEST(Friction, SmoothPipeSolvesItsEquation) {
    for (double f0 : {0.0, 0.02, 0.5}) {
        const double f = SmoothPipeFriction(1e5, f0);
        EXPECT_NEAR(0.01799, f, 5e-6) << f0;
        const double c = 1.0 / std::sqrt(f);
        EXPECT_NEAR(c, 2.0 * std::log10(1e5 / c) - 0.8, 1e-5);
    }
}

struct RegimeCase {
    bool mode;
    double Re, D, e, f0;
    int regime;
    double f; // expected value; < 0: compare with the solver named by the regime
};

class FrictionRegime : public ::testing::TestWithParam<RegimeCase> {};

TEST_P(FrictionRegime, PicksTheRegime) {
    const RegimeCase c = GetParam();
    int regime = 99;
    const double f = FrictionFactor(c.mode, c.Re, c.D, c.e, c.f0, regime);
    EXPECT_EQ(c.regime, regime);
    if (c.f >= 0) {
        EXPECT_NEAR(c.f, f, 5e-6);
        return;
    }
    const double r = c.e / c.D;
    switch (regime) {
    case 1:
        EXPECT_LE(std::fabs(ColebrookResidual(f, c.Re, r)), 1e-6);
        break;
    case 2:
        EXPECT_DOUBLE_EQ(FullyRoughFriction(r), f);
        break;
    default:
        ADD_FAILURE() << "no reference for regime " << regime;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrictionRegime,
    ::testing::Values(
        // No flow: the start value when it is a sensible factor, else 0.02.
        RegimeCase{false, 0, 0.01, 0, 0.013, -1, 0.013},
        RegimeCase{false, 0, 0.01, 0, 1.5, -1, 0.02},
        RegimeCase{false, -50, 0.01, 0, -0.1, -1, 0.02},
        RegimeCase{false, 1000, 0.01, 1e-5, 0.02, 3, 0.064},
        RegimeCase{false, 1e5, 0.01, 0, 0.02, 0, 0.01799},
        // Moderate roughness: Colebrook, also when it has to find its own start value.
        RegimeCase{false, 1e5, 0.01, 1.5e-6, 0.02, 1, -1},
        RegimeCase{false, 1e5, 0.01, 1.5e-6, 0, 1, -1},
        // sqrt(f) * Re * r far above 200: fully rough.
        RegimeCase{false, 1e7, 0.01, 1e-4, 0, 2, -1},
        // Mode true forces Colebrook above Re 10 and gives up below.
        RegimeCase{true, 1e7, 0.01, 1e-4, 0.02, 1, -1},
        RegimeCase{true, 5, 0.01, 1e-4, 0.03, -1, 0.03}));

TEST(Friction, FaultsAreMathErrors) {
    int regime = 0;
    EXPECT_THROW(ReynoldsNumber(1000, 1, 0.01, 0), EMathError);
    EXPECT_THROW(FullyRoughFriction(0), EMathError);
    EXPECT_THROW(ColebrookFriction(1e5, 1e-4, 0), EMathError);                // 1/sqrt(0)
    EXPECT_THROW(FrictionFactor(false, 1e5, 0, 1e-5, 0, regime), EMathError); // e / 0
    EXPECT_THROW(SmoothPipeFriction(-1e5, 0), EMathError);                    // log of a negative
}

TEST(Helpers, SignRoundingRemainder) {
    EXPECT_EQ(1.0, SignOf(0.0));
    EXPECT_EQ(1.0, SignOf(3.0));
    EXPECT_EQ(-1.0, SignOf(-1e-300));

    struct Case {
        double X, Step, Tol, expected;
    };
    const Case rounding[] = {
        {2.3, 0.5, 0.01, 2.5},    {2.004, 0.5, 0.01, 2.0}, // within the tolerance above a multiple
        {2.004, 0.5, -0.01, 2.0},                          // the tolerance's sign does not matter
        {2.5, 0.5, 0.0, 2.5},                              // a multiple stays
        {7, 5, 0.01, 10},         {-2.3, 0.5, 0.01, -2.0}, // negative values go toward zero
    };
    for (const auto& c : rounding)
        EXPECT_NEAR(c.expected, RoundUpToMultiple(c.X, c.Step, c.Tol), 1e-12) << c.X;
    EXPECT_THROW(RoundUpToMultiple(1, 0, 0.01), EMathError);

    EXPECT_EQ(1, IntRemainder(7.5, 2));
    EXPECT_EQ(-1, IntRemainder(-7.5, 2));
    EXPECT_EQ(6, IntRemainder(26, 10));
    EXPECT_EQ(0, IntRemainder(20, 10));
    EXPECT_THROW(IntRemainder(1, 0), EMathError);
}

} // namespace
} // namespace velko
