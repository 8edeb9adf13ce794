// The heat-exchanger base: effectiveness, abstract operations, the shared last dew point.

#include "files/TxErrors.h"
#include "model/TxHeatX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace velko {
namespace {

struct EffCase {
    double ntu, cr, expected;
};

class EffectivenessTest : public ::testing::TestWithParam<EffCase> {};

TEST_P(EffectivenessTest, MatchesClosedForm) {
    const EffCase c = GetParam();
    EXPECT_NEAR(CounterflowEffectiveness(c.ntu, c.cr), c.expected, 5e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EffectivenessTest,
    ::testing::Values(EffCase{2, 0.5, 0.7746}, EffCase{1, 1, 0.5},
                      EffCase{1, 0, 1 - std::exp(-1.0)}, EffCase{0, 0, 0},
                      EffCase{0.5, 0.25, 0.377589},
                      // Cr just off 1: the general formula meets the 1e-9 guard
                      EffCase{3, 1 - 1e-12, 0.75}));

TEST(Effectiveness, FaultingFormulaFallsBackToSaturationCurve) {
    // exp(-Ntu (1 - Cr)) overflows for a large Ntu with Cr > 1; the balanced formula divides
    // by zero at Ntu = -1.
    for (auto [ntu, cr] : {std::pair{2000.0, 2.0}, std::pair{-1.0, 1.0}})
        EXPECT_DOUBLE_EQ(CounterflowEffectiveness(ntu, cr), ntu / (ntu + 0.5)) << ntu << " " << cr;
}

TEST(Effectiveness, NeverReturnsNaN) {
    for (double ntu : {0.0, 1e-9, 1.0, 50.0, 700.0, 1e6})
        for (double cr : {0.0, 0.3, 1.0, 1.7, 50.0})
            EXPECT_TRUE(std::isfinite(CounterflowEffectiveness(ntu, cr))) << ntu << " " << cr;
}

TEST(HeatExchanger, DefaultsAndAbstractOperations) {
    TCustomHeatExchanger hx("model");
    EXPECT_EQ(hx.GetModel(), "model");
    EXPECT_EQ(hx.Caption, "Heat Exchanger");
    EXPECT_EQ(hx.Status, 0);
    EXPECT_FALSE(hx.ModelValid);
    EXPECT_DOUBLE_EQ(hx.WallConductivity, 0.384);
    EXPECT_DOUBLE_EQ(hx.FluidDPLimit, 50);
    EXPECT_EQ(hx.ConnectionSize(), -1);
    EXPECT_DOUBLE_EQ(hx.FluidPressureDrop(), 0);
    EXPECT_EQ(hx.GetCSVRows(), "");
    EXPECT_THROW(hx.Solve(), EAbstractError);
    double duty = 0;
    EXPECT_THROW(hx.StepByStep(duty), EAbstractError);
    hx.SetFactors(0.9, 1.1, 1.2);
    EXPECT_DOUBLE_EQ(hx.DutyFactor, 0.9);
    EXPECT_DOUBLE_EQ(hx.hiFactor, 1.1);
    EXPECT_DOUBLE_EQ(hx.hoFactor, 1.2);
    hx.ResizeProfile();
    EXPECT_EQ(hx.Profile.RowCount(), 4);
    EXPECT_EQ(hx.Profile.ColCount(), 100);
}

TEST(HeatExchanger, SolveStatusNames) {
    EXPECT_STREQ(SolveStatusName(0), "None");
    EXPECT_STREQ(SolveStatusName(2), "CountOut");
    EXPECT_STREQ(SolveStatusName(5), "DataError");
    EXPECT_STREQ(SolveStatusName(6), "");
}

TEST(HeatExchanger, LastDewPointIsResettable) {
    LastDewPoint().Value = -3;
    LastDewPoint().Reset();
    EXPECT_DOUBLE_EQ(LastDewPoint().Value, 10.0);
}

} // namespace
} // namespace velko
