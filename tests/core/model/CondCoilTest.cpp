// The condenser coil: condensing coefficient, rating, invariants, connection size, step-by-step.

#include "ModelFixture.h"
#include "TestRandom.h"

#include "files/TxErrors.h"
#include "numeric/TxNumeric.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace velko {
namespace {

using test::ModelTest;
using test::TDesign;

class CondCoilTest : public ModelTest {};

TEST_F(CondCoilTest, ConstructionValues) {
    TDesign d;
    const TCondCoil& c = *d.coil;
    EXPECT_EQ(c.Caption, "Condenser Coil");
    EXPECT_EQ(c.State, c.CondState.get());
    EXPECT_DOUBLE_EQ(c.CondState->FPhase, 5);
    EXPECT_DOUBLE_EQ(c.CondState->sc, 5);
    EXPECT_DOUBLE_EQ(c.FluidDPLimit, 80);
    EXPECT_DOUBLE_EQ(c.DutyPerAirVolume, 11.3);
    EXPECT_DOUBLE_EQ(c.DesignVf, 2.75);
    EXPECT_DOUBLE_EQ(c.DefaultVf, 2.8);
    EXPECT_EQ(c.DefaultAirOn, "30.0/20.0");
    EXPECT_DOUBLE_EQ(c.DefaultFluidIn, 49);
    EXPECT_EQ(c.DefaultFins, 8);
    EXPECT_EQ(c.Tube->Rec().Code, 4);
    EXPECT_DOUBLE_EQ(c.DewPointIn, 10); // the process-wide start value
}

TEST_F(CondCoilTest, CondensingCoefficientOfR22) {
    TDesign d;
    d.fluid->Flux = 10;
    d.fluid->UpdateProperties();
    TTubeSideRec tube = d.coil->TubeData;
    tube.Perimeter = 3.14159265358979 * 0.0125222;
    EXPECT_NEAR(CondensingCoefficient(tube, *d.fluid), 1.783, 5e-4);
    EXPECT_NEAR(d.fluid->CondRate, 0.002531, 5e-7);
    d.fluid->vv = 0.5 / d.fluid->ro; // vapour denser than the liquid: no real cube root
    EXPECT_THROW(CondensingCoefficient(tube, *d.fluid), EMathError);
}

TEST_F(CondCoilTest, ConnectionSizeOfR22Liquid) {
    TDesign d;
    struct {
        double m;
        int size;
    } cases[] = {{0.1, 15}, {0.02, 10}, {0.2, 20}, {1e3, -1}, {0, -1}};
    for (auto c : cases) {
        d.fluid->m = c.m;
        EXPECT_EQ(d.coil->ConnectionSize(), c.size) << "m = " << c.m;
    }
    const TRefrigLib& lib = RefrigLib();
    const double rho = 1 / lib.LiquidVolume(44), mu = lib.LiquidViscosity(44);
    EXPECT_NEAR(d.coil->LineTemperatureDrop(2, 49, mu, rho, 20, 0.2), 1.3, 0.05);
    EXPECT_NEAR(d.coil->LineTemperatureDrop(3, 49, mu, rho, 20, 0.2), 0.40, 0.01);
    // the line velocity of the size tried is left behind
    const double D = 0.014255;
    EXPECT_NEAR(d.coil->State->Vr, 0.2 / rho / (3.14159265358979 * D * D / 4), 1e-9);
}

// A fetch into the cache ahead of the look-up is a hint: it changes no size and raises nothing,
// even where the look-up itself would (a state with no fluid connected).
TEST_F(CondCoilTest, LineSizeFetchChangesNothing) {
    TDesign d;
    TCondCoil& c = *d.coil;
    d.fluid->m = 0.1;
    const int size = c.ConnectionSize();
    c.CondState->SetCondensingTemp(41.5);
    c.PrefetchConnectionSize(); // another key's place
    c.CondState->SetCondensingTemp(49);
    EXPECT_EQ(c.ConnectionSize(), size);
    TCondensingRefrig* const fluid = c.CondState->CondFluid;
    c.CondState->CondFluid = nullptr;
    EXPECT_NO_THROW(c.PrefetchConnectionSize());
    EXPECT_THROW(c.ConnectionSize(), EVelkoError);
    c.CondState->CondFluid = fluid;
}

// Every size tried in turn, smallest first: the connection size before it started from an
// estimate. The size, the line velocity left behind and the error raised, if any.
struct TLineScan {
    int size = -1;
    double vr = 0;
    std::string error;
};

TLineScan ScanEveryLineSize(TCondCoil& c) {
    TLineScan out;
    try {
        const TRefrigLib& lib = RefrigLib();
        const double tc = c.CondState->GetCondensingTemp();
        const double Tl = tc - c.CondState->sc;
        const double rho = fp::Div(1.0, lib.LiquidVolume(Tl));
        const double mu = lib.LiquidViscosity(Tl);
        for (int row = 0; row < static_cast<int>(ConnectionSizes.size()); ++row) {
            const double d =
                c.LineTemperatureDrop(row, tc, mu, rho, LiquidLineLength, 2 * c.RefFluid()->m);
            if (d > 0 && d <= MaxLineTempDrop) {
                out.size = ConnectionSizes[row].Nominal;
                break;
            }
        }
    } catch (const std::exception& e) {
        out.error = e.what();
    }
    out.vr = c.State->Vr;
    return out;
}

TLineScan ConnectionSizeOf(TCondCoil& c) {
    TLineScan out;
    try {
        out.size = c.ConnectionSize();
    } catch (const std::exception& e) {
        out.error = e.what();
    }
    out.vr = c.State->Vr;
    return out;
}

// The size found from the estimate is the size the scan finds, with the same line velocity left
// behind, for every shipped refrigerant over its whole property range, sub-cooling and mass
// flows from a trickle to far more than any line carries.
TEST(ConnectionSizeSearch, ChoosesWhatTheScanOfEverySizeChooses) {
    test::ResetProcessObjects(true);
    TDesign d;
    TCondCoil& c = *d.coil;
    std::mt19937_64 gen(20);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const std::vector<std::string> names = RefrigLib().RefrigerantNames();
    ASSERT_FALSE(names.empty());
    std::set<int> sizes;
    for (const std::string& name : names) {
        d.fluid->SetRefrigerant(name);
        const TRefrigLib& lib = RefrigLib();
        const double lo = lib.MinPropertyTemperature(), hi = lib.MaxPropertyTemperature();
        auto compare = [&](double tc, double sc, double m) {
            c.CondState->SetCondensingTemp(tc);
            c.CondState->sc = sc;
            d.fluid->m = m;
            c.State->Vr = -7;
            const TLineScan scan = ScanEveryLineSize(c);
            c.State->Vr = -7;
            const TLineScan found = ConnectionSizeOf(c);
            sizes.insert(found.size);
            return scan.size == found.size && scan.error == found.error &&
                   std::bit_cast<std::uint64_t>(scan.vr) == std::bit_cast<std::uint64_t>(found.vr);
        };
        for (int i = 0; i < 2000; ++i) {
            const double tc = lo + (hi - lo) * unit(gen);
            const double sc = 30 * unit(gen);
            const double m = std::pow(10.0, -7 + 10 * unit(gen)); // kg/s
            ASSERT_TRUE(compare(tc, sc, m)) << name << " tc " << tc << " sc " << sc << " m " << m;
        }
        // the ends of the range, no flow, a flow no line carries, sub-cooling below the range
        for (double tc : {lo, hi, 0.5 * (lo + hi)})
            for (double m : {0.0, 1e-300, 1e-9, 0.05, 1e6, 1e300})
                for (double sc : {0.0, 5.0, tc - lo + 1})
                    ASSERT_TRUE(compare(tc, sc, m))
                        << name << " tc " << tc << " sc " << sc << " m " << m;
    }
    // the estimate met sizes throughout the list, and no size at all
    EXPECT_TRUE(sizes.count(-1));
    EXPECT_TRUE(sizes.count(ConnectionSizes.front().Nominal));
    EXPECT_TRUE(sizes.count(ConnectionSizes.back().Nominal));
}

// With the sections kept, the refrigerants, condensing temperatures and sub-coolings of a batch
// come back in any order with other flows: the size is still the scan's.
TEST(ConnectionSizeSearch, ChoosesTheScansSizeWhateverCameBefore) {
    test::ResetProcessObjects(true);
    RefrigLib().KeepSections(true);
    TDesign d;
    TCondCoil& c = *d.coil;
    const char* names[] = {"R22", "R134a", "R410A", "R717", "R1234yf"};
    test::XorShift64 random(31);
    for (int i = 0; i < 3000; ++i) {
        d.fluid->SetRefrigerant(names[random() % std::size(names)]);
        c.CondState->SetCondensingTemp(30.0 + static_cast<double>(random() % 8) * 4.5);
        c.CondState->sc = static_cast<double>(random() % 3) * 4;
        d.fluid->m = std::pow(10.0, -3 + static_cast<double>(random() % 1000) * 0.004);
        c.State->Vr = -7;
        const TLineScan scan = ScanEveryLineSize(c);
        c.State->Vr = -7;
        const TLineScan found = ConnectionSizeOf(c);
        ASSERT_EQ(found.size, scan.size) << i;
        ASSERT_EQ(found.error, scan.error) << i;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(found.vr), std::bit_cast<std::uint64_t>(scan.vr))
            << i;
    }
}

// Flows at the edges where the scan's size changes, found by halving between a flow one size
// carries and one it does not, and the flows a few units in the last place and a few parts in
// 10^12, 10^9 and 10^6 either side: the search decides most lines from bounds of the friction
// factor and of the saturation temperature, and an edge is where a bound too narrow would choose
// another size.
TEST(ConnectionSizeSearch, ChoosesTheScansSizeAtTheEdgesBetweenSizes) {
    test::ResetProcessObjects(true);
    TDesign d;
    TCondCoil& c = *d.coil;
    const char* names[] = {"R22", "R134a", "R410A", "R717", "R1234yf", "R404A"};
    test::XorShift64 random(47);
    auto unit = [&] { return static_cast<double>(random() >> 11) * 0x1p-53; };
    int edges = 0;
    for (int i = 0; i < 150; ++i) {
        d.fluid->SetRefrigerant(names[random() % std::size(names)]);
        const TRefrigLib& lib = RefrigLib();
        const double lo = lib.MinPropertyTemperature(), hi = lib.MaxPropertyTemperature();
        c.CondState->SetCondensingTemp(lo + (hi - lo) * unit());
        c.CondState->sc = 20 * unit();
        auto scan = [&](double m) {
            d.fluid->m = m;
            return ScanEveryLineSize(c).size;
        };
        auto compare = [&](double m) {
            d.fluid->m = m;
            c.State->Vr = -7;
            const TLineScan want = ScanEveryLineSize(c);
            c.State->Vr = -7;
            const TLineScan found = ConnectionSizeOf(c);
            return want.size == found.size && want.error == found.error &&
                   std::bit_cast<std::uint64_t>(want.vr) == std::bit_cast<std::uint64_t>(found.vr);
        };
        // every change of size between a trickle and a flow no line carries
        double low = 1e-6;
        const double top = 1e4;
        while (low < top) {
            const int size = scan(low);
            double high = low * 2;
            while (high < top && scan(high) == size)
                high *= 2;
            if (high >= top) break;
            for (int step = 0; step < 60; ++step) {
                const double mid = 0.5 * (low + high);
                if (mid <= low || mid >= high) break;
                (scan(mid) == size ? low : high) = mid;
            }
            ++edges;
            double m = low;
            for (int step = 0; step < 3; ++step)
                m = std::nextafter(m, 0.0);
            for (int step = 0; step < 7; ++step, m = std::nextafter(m, 1e300))
                ASSERT_TRUE(compare(m)) << i << " m " << std::hexfloat << m;
            for (double rel : {1e-12, 1e-9, 1e-6})
                for (double m2 : {low * (1 - rel), low * (1 + rel)})
                    ASSERT_TRUE(compare(m2)) << i << " m " << std::hexfloat << m2;
            low = high;
        }
    }
    EXPECT_GT(edges, 150 * 5) << edges; // the sizes between a trickle and no size at all
}

// ---------------------------------------------------------------------------------------------
// Rating invariants over a table of designs

struct DesignCase {
    const char* model;
    double db, wb, vf, tc;
    const char* refrigerant;
};

class SolveInvariants : public ::testing::TestWithParam<DesignCase> {
protected:
    void SetUp() override { test::ResetProcessObjects(true); }
};

TEST_P(SolveInvariants, DutiesBalanceAndAirStaysBetweenInletAndCondensing) {
    const DesignCase p = GetParam();
    TDesign d(p.model, p.db, p.wb, p.vf, p.tc, p.refrigerant);
    TCondCoil& c = *d.coil;
    ASSERT_EQ(c.Solve(), 0);
    EXPECT_EQ(c.Status, 0);
    EXPECT_GT(c.Qt, 0);
    EXPECT_GT(c.Passes, 1);
    EXPECT_LE(c.Passes, 102);
    // air side: ma cp (dbo - dbi) and the enthalpy rise both give the duty
    EXPECT_NEAR(c.AirMassFlow * d.airOn.cp * (d.airOff.db - d.airOn.db), c.Qt, 1e-9 * c.Qt);
    EXPECT_NEAR((d.airOff.ha - d.airOn.ha) * c.AirMassFlow, c.Qt, 0.01 * c.Qt);
    EXPECT_DOUBLE_EQ(d.airOff.wa, d.airOn.wa);
    EXPECT_DOUBLE_EQ(c.Qs, c.Qt);
    // refrigerant side: m dh gives the duty
    EXPECT_NEAR(d.fluid->m * d.fluid->EnthalpyChange, c.Qt, 1e-9 * c.Qt);
    EXPECT_GT(d.airOff.db, d.airOn.db);
    EXPECT_LT(d.airOff.db, p.tc);
    // the converged duty is the effectiveness times the largest duty
    EXPECT_NEAR(c.e * c.Qmax, c.Qt, 1e-5);
    EXPECT_GT(c.e, 0);
    EXPECT_LT(c.e, 1);
    EXPECT_NEAR(c.BypassFactor, std::exp(-c.AirNtu), 1e-15);
    EXPECT_DOUBLE_EQ(c.Rf, 0.0048);
    EXPECT_DOUBLE_EQ(c.DewPointIn, d.airOn.td);
    EXPECT_DOUBLE_EQ(LastDewPoint().Value, d.airOn.td);
    EXPECT_DOUBLE_EQ(c.Cr, 0);
    // the heat flux the loop settled on belongs to the converged duty
    EXPECT_NEAR(d.fluid->Flux, c.Qt / c.Ai, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Designs, SolveInvariants,
    ::testing::Values(DesignCase{"686 1720 3r 8f 9c", 32, 21, 2.5, 49, "R22"},
                      DesignCase{"1000 2000 4r 12f 13c", 35, 24, 2.0, 55, "R22"},
                      DesignCase{"457 914 2r 10f 6c", 25, 18, 3.0, 40, "R22"},
                      DesignCase{"1219 3048 5r 14f 16c", 40, 25, 2.8, 60, "R22"},
                      DesignCase{"686 1720 3r 8f 9c", 10, 5, 1.5, 35, "R134a"},
                      DesignCase{"686 1720 3r 8f 9c", 32, 21, 2.5, 49, "R404A"},
                      DesignCase{"762 1524 1r 6f 4c", 0, -3, 2.5, 30, "R410A"}));

TEST_F(CondCoilTest, DutyRisesWithAirflowRowsFinsAndCondensingTemperature) {
    auto rate = [](const char* model, double vf, double tc) {
        TDesign d(model, 32, 21, vf, tc);
        d.coil->Solve();
        return d.coil->Qt;
    };
    const double base = rate("686 1720 3r 8f 9c", 2.5, 49);
    EXPECT_GT(rate("686 1720 3r 8f 9c", 3.0, 49), base);
    EXPECT_GT(rate("686 1720 4r 8f 9c", 2.5, 49), base);
    EXPECT_GT(rate("686 1720 3r 10f 9c", 2.5, 49), base);
    EXPECT_GT(rate("686 1720 3r 8f 9c", 2.5, 52), base);
}

TEST_F(CondCoilTest, NoDutyWhenCondensingAtOrBelowTheAir) {
    for (double tc : {32.0, 25.0}) {
        TDesign d("686 1720 3r 8f 9c", 32, 21, 2.5, tc);
        EXPECT_EQ(d.coil->Solve(), 0) << tc;
        EXPECT_EQ(d.coil->Qt, 0);
        EXPECT_EQ(d.coil->Qs, 0);
        EXPECT_DOUBLE_EQ(d.airOff.db, d.airOn.db);
        EXPECT_GE(d.fluid->m, 0); // the magnitude of the negative iterate
    }
    TDesign cold("686 1720 3r 8f 9c", 32, 21, 2.5, 25);
    cold.coil->Solve();
    EXPECT_GT(cold.fluid->m, 0);
}

TEST_F(CondCoilTest, FoulingLowersTheOverallCoefficient) {
    TDesign clean, fouled;
    clean.coil->UseFouling = false;
    clean.coil->Solve();
    fouled.coil->Solve();
    EXPECT_DOUBLE_EQ(clean.coil->Rf, 0);
    EXPECT_DOUBLE_EQ(fouled.coil->Rf, 0.0048);
    EXPECT_GT(clean.coil->Uo, fouled.coil->Uo);
    EXPECT_GT(clean.coil->Qt, fouled.coil->Qt);
}

TEST_F(CondCoilTest, CalibrationFactorsScaleTheirTerms) {
    TDesign base, tuned;
    base.coil->Solve();
    tuned.coil->SetFactors(0.9, 1.0, 1.2);
    tuned.coil->Solve();
    EXPECT_NEAR(tuned.coil->ho, 1.2 * base.coil->ho, 1e-12);
    EXPECT_LT(tuned.coil->Qt, base.coil->Qt * 1.2);
    EXPECT_NEAR(tuned.coil->e, 0.9 * CounterflowEffectiveness(tuned.coil->Ntu, 0), 1e-12);
}

// An effectiveness that never settles: the loop must stop after its last pass.
double Alternating(double, double) {
    static bool high = false;
    high = !high;
    return high ? 0.6 : 0.5;
}

TEST_F(CondCoilTest, CountOutAfter102PassesAndImmediateConvergence) {
    TDesign d;
    d.coil->EffectivenessFn = Alternating;
    EXPECT_EQ(d.coil->Solve(), 2);
    EXPECT_EQ(d.coil->Passes, 102);
    EXPECT_TRUE(std::isfinite(d.coil->Qt));
    EXPECT_GT(d.airOff.db, d.airOn.db); // results are filled in all the same

    TDesign again;
    again.coil->Solve();
    const double qt = again.coil->Qt;
    EXPECT_EQ(again.coil->Solve(), 0); // previous duty already within 1e-5
    EXPECT_EQ(again.coil->Passes, 1);
    EXPECT_NEAR(again.coil->Qt, qt, 1e-5);
}

TEST_F(CondCoilTest, DegenerateInputsRaiseTheMathError) {
    {
        TDesign d;
        d.coil->SetAirMassFlow(0); // no airflow
        EXPECT_THROW(d.coil->Solve(), EMathError);
    }
    {
        TDesign d;
        d.coil->Ai = 0; // no inside area
        EXPECT_THROW(d.coil->Solve(), EMathError);
    }
    {
        TDesign d;
        d.fluid->UpdateProperties();
        // vapour denser than liquid: the film correlation has a negative base
        struct Dense : TCondensingRefrig {
            using TCondensingRefrig::TCondensingRefrig;
            void UpdateProperties() override {
                TCondensingRefrig::UpdateProperties();
                vv = 0.5 / ro;
            }
        } dense("Condensing Refrig", 49, "R22");
        dense.SetTemperature(49);
        d.coil->Connect(d.airOn, d.airOff, dense);
        EXPECT_THROW(d.coil->Solve(), EMathError);
    }
    {
        // A duty factor that heats the air past anything the air properties describe.
        TDesign d;
        d.coil->DutyFactor = 100;
        EXPECT_THROW(d.coil->Solve(), EMathError);
    }
}

// The counterflow curve through the pointer: a rating loop handed this one takes every pass
// through its checked steps, as all passes were taken before they were first tried in plain
// arithmetic.
double CounterflowThroughThePointer(double Ntu, double Cr) {
    return CounterflowEffectiveness(Ntu, Cr);
}

// A refrigerant whose vapour is denser than its liquid: no condensate film.
struct DenseVapour : TCondensingRefrig {
    using TCondensingRefrig::TCondensingRefrig;
    void UpdateProperties() override {
        TCondensingRefrig::UpdateProperties();
        vv = 0.5 / ro;
    }
};

// A rating gives the same bits and the same fault, whether its passes run in plain arithmetic
// (checked afterwards) or through the checked steps: random designs, refrigerants, factors,
// walls, start values and areas, with the zeros, infinities and NaNs that make a step fault.
TEST(SolvePasses, PlainArithmeticIsTheCheckedPassBitForBit) {
    test::ResetProcessObjects(true);
    test::XorShift64 random(0x20150lu);
    auto uniform = [&](double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(random() >> 11) * 0x1p-53;
    };
    auto pick = [&](std::initializer_list<double> values) {
        return *(values.begin() + random() % values.size());
    };
    const char* models[] = {"686 1720 3r 8f 9c", "1000 2000 4r 12f 13c", "457 914 2r 10f 6c",
                            "1219 3048 8r 16f 30c", "305 600 1r 6f 1c"};
    const char* refrigerants[] = {"R22", "R134a", "R410A", "R717", "R1234yf", "R600a"};
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    int faults = 0, solved = 0;
    for (int i = 0; i < 600; ++i) {
        const char* model = models[random() % std::size(models)];
        const char* refrigerant = refrigerants[random() % std::size(refrigerants)];
        const double db = uniform(-10, 45), wb = db - uniform(0, 12), vf = uniform(0.5, 4);
        const double tc = pick({uniform(20, 70), db + 0.5, db, 90.0});
        const int odd = static_cast<int>(random() % 9); // which input, if any, is made odd
        const double factor = pick({0.0, -1.0, 1e300, inf, nan, 1e-300});
        const double hiFactor = odd == 1 ? factor : uniform(0.5, 1.5);
        const double dutyFactor = odd == 2 ? factor : uniform(0.5, 1.2);
        const double qtSeed = odd == 3 ? pick({0.0, -5.0, nan, 1e308}) : uniform(0, 50);
        const double fluxSeed = odd == 4 ? pick({0.0, -1.0, nan, 1e7}) : uniform(1, 5000);
        const double wall = odd == 5 ? pick({0.0, -0.003, inf}) : uniform(0.0002, 0.002);
        const double areaScale = odd == 6 ? pick({0.0, 1e-300, 1e-322, 1e300, -1.0}) : 1.0;
        const double conductivity = odd == 7 ? pick({0.0, inf, 1.7e308}) : 0.0;
        const bool fouling = random() % 2 == 0;
        struct Outcome {
            std::string fault;
            std::vector<std::uint64_t> values;
            int passes = 0, status = 0;
        };
        auto rate = [&](bool checked) {
            Outcome o;
            std::unique_ptr<TDesign> design;
            try {
                design = std::make_unique<TDesign>(model, db, wb, vf, tc, refrigerant);
            } catch (const std::exception& e) {
                o.fault = std::string("no design: ") + e.what();
                return o;
            }
            TDesign& d = *design;
            TCondCoil& c = *d.coil;
            DenseVapour dense("Condensing Refrig", tc, refrigerant);
            if (odd == 8) {
                dense.SetTemperature(tc);
                c.Connect(d.airOn, d.airOff, dense);
            }
            TCondensingRefrig& fluid = odd == 8 ? dense : *d.fluid;
            if (checked) c.EffectivenessFn = CounterflowThroughThePointer;
            c.hiFactor = hiFactor;
            c.DutyFactor = dutyFactor;
            c.Qt = qtSeed;
            fluid.Flux = fluxSeed;
            c.WallThickness = wall;
            if (odd == 7) c.WallConductivity = conductivity;
            c.Ai *= areaScale;
            c.UseFouling = fouling;
            try {
                c.Solve();
            } catch (const std::exception& e) {
                o.fault = e.what();
            }
            o.passes = c.Passes;
            o.status = c.Status;
            for (double x : {c.hi, c.Ui, c.Uo, c.Ntu, c.e, c.Qt, c.Qs, c.Qmax, c.ConductanceRatio,
                             c.AirNtu, c.BypassFactor, fluid.Flux, fluid.CondRate, fluid.m,
                             fluid.EnthalpyChange, d.airOff.db, d.airOff.wb,
                             d.airOff.ha, c.State->Vr})
                o.values.push_back(bits(x));
            return o;
        };
        const Outcome plain = rate(false), checked = rate(true);
        EXPECT_EQ(plain.fault, checked.fault) << i;
        EXPECT_EQ(plain.passes, checked.passes) << i;
        EXPECT_EQ(plain.status, checked.status) << i;
        EXPECT_EQ(plain.values, checked.values) << i;
        if (checked.fault.rfind("no design", 0) != 0) (checked.fault.empty() ? solved : faults) += 1;
    }
    // Both kinds of outcome were met, often.
    EXPECT_GT(solved, 200);
    EXPECT_GT(faults, 50);
}

TEST_F(CondCoilTest, PressureDropSetsTubeVelocity) {
    TDesign d;
    d.coil->Solve();
    const double dp = d.coil->FluidPressureDrop();
    EXPECT_GT(dp, 0);
    const double vr = d.coil->State->Vr;
    EXPECT_NEAR(vr, d.fluid->m / d.coil->TubeData.FlowArea / d.fluid->ro, 1e-12);
    d.coil->SetFluidDPFactor(2);
    EXPECT_NEAR(d.coil->FluidPressureDrop(), 2 * dp, 1e-9 * dp);
    // Asked again after the flow or the tube changed, the drop is a fresh coil's, not the last.
    auto fresh = [&d] {
        TDesign other;
        other.coil->SetModel(d.coil->GetModel());
        other.coil->SetFluidDPFactor(2);
        other.fluid->m = d.fluid->m;
        return other.coil->FluidPressureDrop();
    };
    d.fluid->m *= 3;
    EXPECT_EQ(d.coil->FluidPressureDrop(), fresh());
    d.coil->SetModel("686 1720 3r 8f 3c");
    EXPECT_EQ(d.coil->FluidPressureDrop(), fresh());
}

// The pressure drop as it was worked out before the last one was kept: the tube's side, the
// mass flux, the velocity it leaves and the friction factor of the tube.
struct TPlainDrop {
    double drop = 0, vr = 0;
    std::string fault;
};
TPlainDrop PlainFluidPressureDrop(TCondCoil& c) {
    TPlainDrop out;
    try {
        TTubeSideRec tube;
        c.Tube->TubeSide(tube);
        const TRefrigFluid& f = *c.State->Fluid;
        const double G = fp::Div(c.State->RefRatio * f.m, tube.FlowArea);
        c.State->Vr = fp::Div(G, f.ro);
        const double Re = fp::Div(tube.ID * G, f.mu);
        int regime = 0;
        const double ff = FrictionFactor(false, Re, tube.ID, RefrigPipeRoughness, 0.02, regime);
        out.drop = 0.0005 * c.State->FPhase * c.FluidDPFactor * f.ro * ff * tube.EqLength *
                   c.State->Vr * fp::Div(c.State->Vr, tube.ID);
    } catch (const std::exception& e) {
        out.fault = e.what();
    }
    out.vr = c.State->Vr;
    return out;
}

// Asked again and again with one input or another changed, or none, the drop and the velocity
// it leaves are what working them out gives, faults included.
TEST_F(CondCoilTest, PressureDropFollowsEveryInputItReads) {
    TDesign d;
    TCondCoil& c = *d.coil;
    c.Solve();
    test::XorShift64 random(77);
    const char* models[] = {"686 1720 3r 8f 9c", "686 1720 3r 8f 3c", "686 1500 3r 8f 9c",
                            "900 1720 3r 8f 9c", "686 1720 5r 8f 9c"};
    int faults = 0;
    for (int i = 0; i < 600; ++i) {
        switch (random() % 9) {
        case 0: d.fluid->m = static_cast<double>(random() % 100) * 0.01; break;
        case 1: c.CondState->SetCondensingTemp(30 + static_cast<double>(random() % 4) * 5); break;
        case 2: c.State->RefRatio = random() % 4 == 0 ? 0.0 : 1.0 + (random() % 3); break;
        case 3: c.State->FPhase = static_cast<double>(random() % 8); break;
        case 4: c.SetFluidDPFactor(random() % 2 ? 1.0 : 1.5); break;
        case 5: c.SetModel(models[random() % std::size(models)]); break;
        case 6: d.fluid->mu = random() % 5 == 0 ? 0.0 : 1e-4 * (1 + random() % 3); break;
        case 7: d.fluid->ro = random() % 5 == 0 ? 0.0 : 1000.0 + (random() % 3); break;
        default: break; // nothing changed
        }
        TPlainDrop got;
        c.State->Vr = -2; // a kept drop must still leave its velocity behind
        try {
            got.drop = c.FluidPressureDrop();
        } catch (const std::exception& e) {
            got.fault = e.what();
        }
        got.vr = c.State->Vr;
        c.State->Vr = -2;
        const TPlainDrop want = PlainFluidPressureDrop(c);
        ASSERT_EQ(got.fault, want.fault) << i;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(got.drop), std::bit_cast<std::uint64_t>(want.drop))
            << i;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(got.vr), std::bit_cast<std::uint64_t>(want.vr)) << i;
        if (!want.fault.empty()) ++faults;
    }
    EXPECT_GT(faults, 10);
}

TEST_F(CondCoilTest, PrepareSizingCircuitsHalfTheTubesHigh) {
    TDesign d; // 686 mm: 18 tubes high
    ASSERT_EQ(d.coil->Tube->TubesHigh(), 18);
    d.coil->SetCircuits(5);
    d.coil->PrepareSizing(20);
    EXPECT_DOUBLE_EQ(d.coil->GetCircuits(), 9);
    EXPECT_DOUBLE_EQ(d.coil->TubeData.FlowArea, 9 * d.coil->TubeData.TubeArea);
}

// ---------------------------------------------------------------------------------------------
// Step by step

TEST_F(CondCoilTest, StepByStepLeavesTheRatingAlone) {
    TDesign d;
    d.coil->Solve();
    const double qt = d.coil->Qt;
    const TAirStateRec off = d.airOff;
    double duty = 0;
    d.coil->StepByStep(duty);
    EXPECT_EQ(d.coil->Qt, qt);
    EXPECT_EQ(d.airOff.db, off.db);
    EXPECT_NEAR(duty, qt, 0.1 * qt);
    const TFloatMat& p = d.coil->Profile;
    ASSERT_EQ(p.RowCount(), 4);
    ASSERT_EQ(p.ColCount(), 100);
    // the marched air arrives at the inlet temperature at the last element
    EXPECT_NEAR(p[1][99], d.airOn.db, 1e-4);
    for (int i = 1; i < 100; ++i) {
        EXPECT_LE(p[1][i], p[1][i - 1] + 1e-12); // air cools towards its inlet end
        EXPECT_LE(p[0][i], p[0][i - 1] + 1e-12); // refrigerant only loses heat
        EXPECT_GE(p[2][i], p[1][i] - 1e-12);     // the surface is between the two streams
        EXPECT_LE(p[2][i], p[0][i] + 1e-12);
    }
    EXPECT_GT(p[0][0], 49); // superheated entry
    const double tc = d.coil->CondState->GetCondensingTemp();
    int condensing = 0;
    for (int i = 0; i < 100; ++i)
        condensing += p[0][i] == tc;
    EXPECT_GT(condensing, 50);
}

// The march written plainly, completing the air record after every element.
double PlainMarch(TCondCoil& c, TFloatMat& profile) {
    const TRefrigLib& lib = RefrigLib();
    profile.Resize(4, 100);
    const double dA = c.Ao / 100, tc = c.CondState->GetCondensingTemp();
    const double hfg = (lib.VapourEnthalpy(tc) - lib.LiquidEnthalpy(tc)) * 0.001;
    const double w = std::fabs(c.RefFluid()->m);
    TAirStateRec guess = *c.AirOut;
    double duty = 0;
    for (int p = 0;; ++p) {
        TAirStateRec A = guess;
        double T = 90, condensed = 0;
        duty = 0;
        for (int i = 0; i < 100; ++i) {
            const double Ts = (c.ConductanceRatio * A.db + T) / (1 + c.ConductanceRatio);
            const double dQ = c.ho * dA * (Ts - A.db);
            duty += dQ;
            if (T > tc) {
                const double cpv =
                    (lib.SuperheatEnthalpy(tc, T + 0.1) - lib.SuperheatEnthalpy(tc, T)) * 0.001 /
                    0.1;
                T = std::max(tc, T - dQ / (w * cpv));
            } else if (condensed < hfg) {
                condensed += dQ / w;
                T = tc;
            } else {
                T -= dQ / (w * (lib.LiquidEnthalpy(T) - lib.LiquidEnthalpy(T - 0.1)) * 0.001 / 0.1);
            }
            A.db -= dQ / c.AirCapacity;
            TAirStateRec next = A;
            AirState(next, A, pmTW);
            A = next;
            profile[0][i] = T;
            profile[1][i] = A.db;
            profile[2][i] = Ts;
            profile[3][i] = A.td;
        }
        const double r = A.db - c.AirIn->db;
        guess.db -= 0.2 * r;
        TAirStateRec next = guess;
        AirState(next, guess, pmTW);
        guess = next;
        if (std::fabs(r) <= 1e-5 || p > 100) return duty;
    }
}

TEST_F(CondCoilTest, StepByStepMatchesThePlainMarch) {
    for (double wb : {21.0, 31.5, 32.0}) { // dry, nearly saturated and saturated inlet air
        TDesign d("686 1720 3r 8f 9c", 32, wb);
        d.coil->Solve();
        double duty = 0;
        d.coil->StepByStep(duty);
        TFloatMat plain;
        EXPECT_NEAR(PlainMarch(*d.coil, plain), duty, 1e-9);
        for (int row = 0; row < 4; ++row)
            for (int i = 0; i < 100; ++i)
                ASSERT_NEAR(d.coil->Profile[row][i], plain[row][i], 1e-9) << row << " " << i;
    }
}

TEST_F(CondCoilTest, StepByStepAtNinetyDegreesHasNoSuperheat) {
    TDesign d("686 1720 3r 8f 9c", 32, 21, 2.5, 90);
    d.coil->Solve();
    double duty = 0;
    d.coil->StepByStep(duty);
    EXPECT_DOUBLE_EQ(d.coil->Profile[0][0], 90);
    EXPECT_GT(duty, 0);
}

} // namespace
} // namespace velko
