#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "FluidsFixture.h"
#include "TestRandom.h"
#include "files/TxErrors.h"
#include "files/TxFormat.h"

using namespace velko;
using velko::test::LibraryTest;

namespace {

// ---------------------------------------------------------------------------------------------
// The built-in R22 record (no library file)

class BuiltInR22 : public LibraryTest {};

TEST_F(BuiltInR22, PropertyValues) {
    const TRefrigLib& lib = UseNoFile();
    EXPECT_EQ(lib.GetRNumber(), "R22");
    EXPECT_EQ(lib.GetRefIndex(), -1);
    EXPECT_TRUE(lib.RefrigerantNames().empty());
    EXPECT_NEAR(lib.SatPressure(0), 499657, 1);
    EXPECT_NEAR(lib.SatPressure(40), 1540346, 1);
    EXPECT_DOUBLE_EQ(lib.LiquidEnthalpy(0), 200005.4);
    EXPECT_NEAR(lib.VapourEnthalpy(0), 405042.8, 1e-6);
    EXPECT_NEAR(lib.SuperheatEnthalpy(0, 10), 412206, 1);
    EXPECT_NEAR(lib.VapourVolume(0), 0.047102, 1e-6);
    EXPECT_NEAR(lib.SuperheatVolume(lib.SatPressure(0), 10), 0.049548, 1e-6);
    EXPECT_NEAR(1 / lib.LiquidVolume(0), 1281.4, 0.05);
    EXPECT_DOUBLE_EQ(lib.LiquidCp(0), 1169.949);
    EXPECT_DOUBLE_EQ(lib.LiquidViscosity(0), 215.9089e-6);
    EXPECT_DOUBLE_EQ(lib.LiquidConductivity(0), 0.09474255);
    EXPECT_NEAR(lib.PolytropicIndex(0, 10, 40), 1.12026, 1e-5);
    EXPECT_NEAR(lib.CompressionWork(0, 40, 10), 29627, 1);
    EXPECT_DOUBLE_EQ(lib.MaxPropertyTemperature(), 88.88);
    EXPECT_DOUBLE_EQ(lib.MinPropertyTemperature(), -60);
    EXPECT_DOUBLE_EQ(lib.CriticalTemperature(), 96.1);
}

TEST_F(BuiltInR22, SaturationRoundTripAndZeroSuperheat) {
    const TRefrigLib& lib = UseNoFile();
    for (double T : {-60.0, -20.0, 0.0, 35.5, 60.0, 88.88}) {
        EXPECT_NEAR(lib.SatTemperature(lib.SatPressure(T)), T, 1e-9) << T;
        EXPECT_DOUBLE_EQ(lib.SuperheatEnthalpy(T, T), lib.VapourEnthalpy(T)) << T;
    }
    // A negative superheat is evaluated as it stands, below the saturated vapour.
    EXPECT_LT(lib.SuperheatEnthalpy(10, 5), lib.VapourEnthalpy(10));
}

// A transport list that evaluates to no number (an infinite coefficient against T = 0) falls
// back to the built-in list like an all-zero one, instead of failing the property update.
TEST(TransportFallback, NotANumberTakesTheBuiltInList) {
    TRefrigData d = DefaultRefrigData();
    const double inf = std::numeric_limits<double>::infinity();
    d.ul = {inf, -inf, 0, 0};
    d.kl = {0, 0, 0, 0};
    EXPECT_DOUBLE_EQ(refcalc::LiquidViscosity(d, 0), 215.9089e-6);
    EXPECT_DOUBLE_EQ(refcalc::LiquidConductivity(d, 0), 0.09474255);
    // An own list that gives a number is used, even a small one.
    d.uv = {1e-3, 0, 0, 0};
    EXPECT_DOUBLE_EQ(refcalc::VapourViscosity(d, 20), 1e-9);
}

// The eight saturated properties worked out at once are the functions' own, bit for bit, and the
// set is refused exactly when one of the functions faults: on records with zeros, huge and
// non-numbers among their coefficients, at temperatures up to the poles and beyond.
TEST(SaturatedSet, TheFunctionsValuesOrTheirFault) {
    test::XorShift64 next(0x5EED5A7u);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto coefficient = [&](double own) {
        switch (next() % 12) {
        case 0:
            return 0.0;
        case 1:
            return own * 1e300;
        case 2:
            return -own;
        case 3:
            return next() % 2 ? inf : nan;
        case 4:
            return own * 1e-300;
        case 5:
            return std::bit_cast<double>(next());
        default:
            return own;
        }
    };
    auto temperature = [&]() {
        static constexpr double edges[] = {
            -273.15, -273.1499999999999, 0.0, -0.0, 40.0, 1e5, -1e5, 1e200, 1e-310};
        switch (next() % 4) {
        case 0:
            return edges[next() % std::size(edges)];
        case 1:
            return std::bit_cast<double>(next());
        default:
            return -100.0 + static_cast<double>(next() % 300000) / 1000.0;
        }
    };
    int refused = 0, taken = 0;
    for (int i = 0; i < 40000; ++i) {
        TRefrigData d = DefaultRefrigData();
        if (i % 3 != 0) {
            for (auto* list : {&d.lv, &d.lh, &d.ul, &d.uv, &d.kl})
                for (double& c : *list)
                    c = coefficient(c);
            for (double& c : d.cl)
                c = coefficient(c);
            for (double& c : d.vh)
                c = coefficient(c);
            for (double& c : d.vv)
                c = coefficient(c);
        }
        const double T = temperature();
        double want[8] = {};
        bool faults = false;
        try {
            want[0] = refcalc::LiquidCp(d, T);
            want[1] = refcalc::LiquidVolume(d, T);
            want[2] = refcalc::LiquidConductivity(d, T);
            want[3] = refcalc::LiquidViscosity(d, T);
            want[4] = refcalc::VapourViscosity(d, T);
            want[5] = refcalc::VapourVolume(d, T);
            want[6] = refcalc::VapourEnthalpy(d, T);
            want[7] = refcalc::LiquidEnthalpy(d, T);
        } catch (const EMathError&) {
            faults = true;
        }
        refcalc::TSaturatedSet s{};
        ASSERT_EQ(refcalc::TrySaturatedSet(d, T, s), !faults) << i << " T=" << T;
        if (faults) {
            ++refused;
            continue;
        }
        ++taken;
        const double got[8] = {s.LiquidCp,        s.LiquidVolume,    s.LiquidConductivity,
                               s.LiquidViscosity, s.VapourViscosity, s.VapourVolume,
                               s.VapourEnthalpy,  s.LiquidEnthalpy};
        for (int k = 0; k < 8; ++k)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(got[k]), std::bit_cast<std::uint64_t>(want[k]))
                << i << " value " << k << " T=" << T;
    }
    EXPECT_GT(refused, 5000);
    EXPECT_GT(taken, 10000);
}

TEST_F(BuiltInR22, FloatingPointFaultsThrow) {
    const TRefrigLib& lib = UseNoFile();
    const double dp2 = lib.Data().dp[2];
    EXPECT_THROW(lib.SatTemperature(0), EMathError);
    EXPECT_THROW(lib.SatTemperature(-100), EMathError);
    EXPECT_THROW(lib.SatPressure(-dp2), EMathError);
    EXPECT_THROW(lib.VapourVolume(-273.15), EMathError);
    EXPECT_THROW(lib.PolytropicWork(1, 1e5, 0.05, 4e5), EMathError);
    EXPECT_THROW(lib.PolytropicWork(0, 1e5, 0.05, 4e5), EMathError);
    EXPECT_THROW(lib.PolytropicWork(1.1, 0, 0.05, 4e5), EMathError);
    // exp overflow is a fault too, not an infinity.
    EXPECT_THROW(lib.SatPressure(-dp2 - 1e-9), EMathError);
}

// ---------------------------------------------------------------------------------------------
// Selection rules

const char* kTwoFluids = R"([zeta]
InternalNumber=7
RNumber=ZETA
TCrit=120
TMin=-300
dp=20, -2000, 250

[Alpha]
InternalNumber=3
RNumber=A1
ul=0, 0, 0, 0
uv=0,0,0.0,0

[beta]
InternalNumber=3
RNumber=B1
dp=1.5 2.5,3.5
lh="1.5", 2, 3, 4, 99, 100

[alpha]
RNumber=duplicate

[R22]
TCrit=100
)";

class Selection : public LibraryTest {};

TEST_F(Selection, NamesSortedIgnoringCaseWithoutDuplicates) {
    const TRefrigLib& lib = UseFile("two.rdf", kTwoFluids);
    const std::vector<std::string> expected{"Alpha", "beta", "R22", "zeta"};
    EXPECT_EQ(lib.RefrigerantNames(), expected);
    // Creation selects R22, which reads the file's R22 section.
    EXPECT_EQ(lib.GetRefIndex(), 2);
    EXPECT_DOUBLE_EQ(lib.CriticalTemperature(), 100);
}

TEST_F(Selection, SameNameIsANoOpUntilAnotherIsSelected) {
    TRefrigLib& lib = UseFile("noop.rdf", kTwoFluids);
    // Change the file under the library: a repeated selection must not read it.
    std::string changed = kTwoFluids;
    changed.replace(changed.find("TCrit=100"), 9, "TCrit=50");
    velko::test::WriteLibraryFile("noop.rdf", changed);
    lib.SelectRefrigerant("r22");
    EXPECT_DOUBLE_EQ(lib.CriticalTemperature(), 100);
    lib.SelectRefrigerant("zeta");
    lib.SelectRefrigerant("R22");
    EXPECT_DOUBLE_EQ(lib.CriticalTemperature(), 50);
}

// The generation marks the held record: a new one for every record read, the same while a
// selection is a no-op, the one it was kept with for a kept section taken from memory again,
// never one another library of the process has had.
TEST_F(Selection, DataGenerationFollowsTheHeldRecord) {
    TRefrigLib& lib = UseFile("generation.rdf", kTwoFluids);
    const std::uint64_t first = lib.DataGeneration();
    lib.SelectRefrigerant("r22");
    EXPECT_EQ(lib.DataGeneration(), first);
    lib.SelectRefrigerant("zeta");
    const std::uint64_t zeta = lib.DataGeneration();
    EXPECT_NE(zeta, first);
    lib.SelectRefrigerant("R22");
    EXPECT_NE(lib.DataGeneration(), zeta);
    EXPECT_NE(lib.DataGeneration(), first);
    const std::uint64_t last = lib.DataGeneration();
    lib.KeepSections(true);
    lib.SelectRefrigerant("zeta");
    const std::uint64_t keptZeta = lib.DataGeneration();
    EXPECT_NE(keptZeta, zeta);
    lib.SelectRefrigerant("R22");
    const std::uint64_t keptR22 = lib.DataGeneration();
    EXPECT_NE(keptR22, keptZeta);
    lib.SelectRefrigerant("zeta"); // from memory
    EXPECT_NE(lib.DataGeneration(), last);
    EXPECT_EQ(lib.DataGeneration(), keptZeta);
    lib.SelectRefrigerant("R22");
    EXPECT_EQ(lib.DataGeneration(), keptR22);
    lib.SelectRefrigerant("zeta");
    const std::uint64_t kept = lib.DataGeneration();
    // Forgetting the kept sections forgets their generations: a new read, a new record.
    lib.KeepSections(false);
    lib.SelectRefrigerant("R22");
    EXPECT_NE(lib.DataGeneration(), keptR22);
    lib.SelectRefrigerant("zeta");
    EXPECT_NE(lib.DataGeneration(), keptZeta);
    TRefrigLib other(lib.FileName());
    EXPECT_NE(other.DataGeneration(), kept);
    EXPECT_NE(other.DataGeneration(), first);
}

// The saturation pressure is the record's at T whatever was asked before: other temperatures,
// other records (kept ones coming back among them) and faults in between.
TEST_F(Selection, SaturationPressureIsTheRecordsWhateverCameBefore) {
    TRefrigLib& lib = UseFile("pressure.rdf", kTwoFluids);
    lib.KeepSections(true);
    const char* names[] = {"R22", "zeta"};
    std::uint64_t r = 1234567;
    for (int i = 0; i < 400; ++i) {
        r ^= r << 13;
        r ^= r >> 7;
        r ^= r << 17;
        lib.SelectRefrigerant(names[r % 2]);
        // -dp2 is the pole of the correlation: a division by zero
        const double T = (r >> 8) % 4 == 0 ? -lib.Data().dp[2] : double((r >> 12) % 5) * 10;
        std::string want, got;
        double expected = 0, found = 0;
        try {
            expected = refcalc::SatPressure(lib.Data(), T);
        } catch (const std::exception& e) {
            want = e.what();
        }
        try {
            found = lib.SatPressure(T);
        } catch (const std::exception& e) {
            got = e.what();
        }
        ASSERT_EQ(got, want) << i;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(found), std::bit_cast<std::uint64_t>(expected)) << i;
    }
    TRefrigLib other(lib.FileName()); // another library holding R22 at first
    other.SelectRefrigerant("zeta");
    lib.SelectRefrigerant("R22");
    EXPECT_EQ(lib.SatPressure(30), refcalc::SatPressure(lib.Data(), 30));
    EXPECT_EQ(other.SatPressure(30), refcalc::SatPressure(other.Data(), 30));
    EXPECT_NE(lib.SatPressure(30), other.SatPressure(30));
}

TEST_F(Selection, CoefficientListRules) {
    TRefrigLib& lib = UseFile("lists.rdf", kTwoFluids);
    const TRefrigData& r22 = DefaultRefrigData();

    lib.SelectRefrigerant("alpha");
    EXPECT_EQ(lib.GetRNumber(), "A1");
    // Four items each "0": no data, R22's list stays.
    EXPECT_EQ(lib.Data().ul, r22.ul);
    // Zeros with one "0.0": stored as zeros, and the transport function falls back to R22.
    EXPECT_EQ(lib.Data().uv, (std::array<double, 4>{0, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(lib.VapourViscosity(20), refcalc::VapourViscosity(r22, 20));
    EXPECT_GT(lib.VapourViscosity(20), 0);

    lib.SelectRefrigerant("BETA");
    // A blank and a comma separate alike; quoted items are numbers; extra items are ignored.
    EXPECT_EQ(lib.Data().dp, (std::array<double, 3>{1.5, 2.5, 3.5}));
    EXPECT_EQ(lib.Data().lh, (std::array<double, 4>{1.5, 2, 3, 4}));
    EXPECT_EQ(lib.GetRefIndex(), 1);

    lib.SelectRefrigerant("zeta");
    EXPECT_DOUBLE_EQ(lib.MinPropertyTemperature(), -273);
    EXPECT_DOUBLE_EQ(lib.MaxPropertyTemperature(), 0.8 * 120 + 0.2 * 60);
}

TEST_F(Selection, UnknownNameGivesR22AndTheFormerIsReloaded) {
    TRefrigLib& lib = UseFile("unknown.rdf", kTwoFluids);
    lib.SelectRefrigerant("zeta");
    ASSERT_EQ(lib.GetRNumber(), "ZETA");
    lib.SelectRefrigerant("R999");
    EXPECT_EQ(lib.GetRNumber(), "R22");
    EXPECT_EQ(lib.GetRefIndex(), -1);
    EXPECT_EQ(lib.Data().dp, DefaultRefrigData().dp);
    EXPECT_DOUBLE_EQ(lib.CriticalTemperature(), 96.1);
    lib.SelectRefrigerant("zeta");
    EXPECT_EQ(lib.GetRNumber(), "ZETA");
    EXPECT_DOUBLE_EQ(lib.CriticalTemperature(), 120);
}

// The fallback reports "R22" without holding the file's R22 section, and a section without its
// own RNumber reports "R22" too: neither may make a following selection of R22 a no-op.
TEST_F(Selection, FallbackDoesNotStandInForTheFilesR22) {
    TRefrigLib& lib = UseFile("fallback.rdf", std::string(kTwoFluids) + "\n[NoNumber]\nTCrit=77\n");
    lib.SelectRefrigerant("R999");
    ASSERT_DOUBLE_EQ(lib.CriticalTemperature(), 96.1);
    lib.SelectRefrigerant("R22");
    EXPECT_DOUBLE_EQ(lib.CriticalTemperature(), 100);
    EXPECT_EQ(lib.GetRefIndex(), 3);

    lib.SelectRefrigerant("NoNumber");
    ASSERT_EQ(lib.GetRNumber(), "R22");
    ASSERT_DOUBLE_EQ(lib.CriticalTemperature(), 77);
    lib.SelectRefrigerant("r22");
    EXPECT_DOUBLE_EQ(lib.CriticalTemperature(), 100);
    EXPECT_EQ(lib.GetRefIndex(), 3);
}

TEST_F(Selection, ByNumberTakesFirstInNameOrder) {
    TRefrigLib& lib = UseFile("number.rdf", kTwoFluids);
    lib.SelectByNumber(3); // Alpha and beta share 3; Alpha comes first
    EXPECT_EQ(lib.GetRNumber(), "A1");
    lib.SelectByNumber(7);
    EXPECT_EQ(lib.GetRNumber(), "ZETA");
    lib.SelectByNumber(42); // no match: nothing changes
    EXPECT_EQ(lib.GetRNumber(), "ZETA");
    lib.SelectByNumber(-1); // R22 has no InternalNumber key
    EXPECT_EQ(lib.GetRNumber(), "R22");
    EXPECT_EQ(lib.GetRefIndex(), 2);
}

TEST_F(Selection, ByIndexOutOfRange) {
    TRefrigLib& lib = UseFile("index.rdf", kTwoFluids);
    lib.SelectByIndex(3);
    EXPECT_EQ(lib.GetRNumber(), "ZETA");
    try {
        lib.SelectByIndex(7);
        FAIL() << "no error";
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (7)");
    }
    EXPECT_EQ(lib.GetRefIndex(), 7);
    EXPECT_EQ(lib.GetRNumber(), "ZETA");
    EXPECT_THROW(lib.SelectByIndex(-1), EListError);
}

// ---------------------------------------------------------------------------------------------
// Malformed sections

struct MalformedCase {
    const char* name;
    const char* body;  // keys of section [X]
    const char* error; // expected message, or empty when the selection succeeds
    double tcrit;      // TCrit held after a successful selection
    double lh0;        // lh[0] held after a successful selection
};

// A failing selection keeps the previous refrigerant ([Good], all built-in values) whole.
const MalformedCase kMalformed[] = {
    {"ShortList", "TCrit=70\nlh=1, 2, 3\n", "List index out of bounds (3)", 0, 0},
    {"BadNumber", "TCrit=70\nlh=1, 2, x, 4\n", "'x' is not a valid floating point value", 0, 0},
    {"LaterListFails", "lh=5, 6, 7, 8\nkl=1, 2\n", "List index out of bounds (2)", 0, 0},
    {"EmptyQuotedItem", "lh=\"\"\n", "' is not a valid floating point value", 0, 0},
    {"BadScalarKeepsDefault", "TCrit=abc\nlh=9, 0, 0, 0\n", "", 96.1, 9},
    {"OnlyScalars", "TCrit=33.5\n", "", 33.5, 200005.4},
    {"EmptyValueKeepsDefault", "TCrit=\nlh=\n", "", 96.1, 200005.4},
};

class Malformed : public LibraryTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(Malformed, Section) {
    const auto& c = GetParam();
    TRefrigLib& lib = UseFile(std::string(c.name) + ".rdf",
                              std::string("[Good]\nRNumber=GOOD\n\n[X]\nRNumber=XX\n") + c.body);
    lib.SelectRefrigerant("Good");
    ASSERT_EQ(lib.GetRefIndex(), 0);
    if (*c.error) {
        try {
            lib.SelectRefrigerant("X");
            FAIL() << "no error";
        } catch (const EVelkoError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        // Record, key and position all stay with the old choice: no half-read section is held.
        EXPECT_EQ(lib.GetRefIndex(), 0);
        EXPECT_EQ(lib.GetRNumber(), "GOOD");
        EXPECT_DOUBLE_EQ(lib.Data().TCrit, 96.1);
        EXPECT_DOUBLE_EQ(lib.Data().lh[0], 200005.4);
        EXPECT_EQ(lib.Data().kl, DefaultRefrigData().kl);
    } else {
        lib.SelectRefrigerant("X");
        EXPECT_EQ(lib.GetRNumber(), "XX");
        EXPECT_EQ(lib.GetRefIndex(), 1);
        EXPECT_DOUBLE_EQ(lib.Data().TCrit, c.tcrit);
        EXPECT_DOUBLE_EQ(lib.Data().lh[0], c.lh0);
        EXPECT_EQ(lib.Data().dp, DefaultRefrigData().dp);
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, Malformed, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Selection, IntegerKeysTakeHexAndIgnoreJunk) {
    TRefrigLib& lib = UseFile("ints.rdf", "[H]\nInternalNumber=0x10\nComponents=$3\n\n"
                                          "[J]\nInternalNumber=twelve\nComponents=2.5\n");
    lib.SelectRefrigerant("H");
    EXPECT_EQ(lib.GetInternalNumber(), 16);
    EXPECT_EQ(lib.Data().Components, 3);
    lib.SelectRefrigerant("J");
    EXPECT_EQ(lib.GetInternalNumber(), 0);
    EXPECT_EQ(lib.Data().Components, 1);
}

// ---------------------------------------------------------------------------------------------
// The shipped library file

struct RefPoint {
    std::string fluid;
    double T, P, hl, hv, rhol, vv;
};

std::vector<RefPoint> ReadReferencePoints() {
    std::ifstream in(std::string(VELKO_TEST_DATA) + "/fluids/reference-points.csv");
    std::vector<RefPoint> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("fluid,", 0) == 0) continue;
        std::stringstream s(line);
        RefPoint p;
        std::string f;
        std::getline(s, p.fluid, ',');
        double* fields[] = {&p.T, &p.P, &p.hl, &p.hv, &p.rhol, &p.vv};
        for (double* v : fields) {
            std::getline(s, f, ',');
            *v = std::stod(f);
        }
        out.push_back(p);
    }
    return out;
}

class ShippedLibrary : public LibraryTest {};

TEST_F(ShippedLibrary, EverySectionLoadsWithAUniqueNumber) {
    TRefrigLib& lib = CreateRefrigLib(velko::test::ShippedLibraryFile());
    const auto names = lib.RefrigerantNames();
    ASSERT_GE(names.size(), 10u);
    std::set<int> numbers;
    for (std::size_t i = 0; i < names.size(); ++i) {
        lib.SelectByIndex(static_cast<int>(i));
        EXPECT_TRUE(SameText(lib.GetRNumber(), names[i])) << names[i];
        EXPECT_EQ(lib.GetRefIndex(), static_cast<int>(i));
        EXPECT_TRUE(numbers.insert(lib.GetInternalNumber()).second) << names[i];
        // Every fluid gives finite, ordered properties over its whole property range.
        for (double T = lib.MinPropertyTemperature(); T <= lib.MaxPropertyTemperature(); T += 5) {
            EXPECT_GT(lib.VapourEnthalpy(T), lib.LiquidEnthalpy(T)) << names[i] << " " << T;
            EXPECT_GT(lib.LiquidViscosity(T), 0) << names[i] << " " << T;
            EXPECT_GT(lib.LiquidConductivity(T), 0) << names[i] << " " << T;
            EXPECT_GT(lib.VapourVolume(T), lib.LiquidVolume(T)) << names[i] << " " << T;
        }
        EXPECT_LT(lib.MaxPropertyTemperature(), lib.CriticalTemperature()) << names[i];
    }
    // R22 is number 0 and carries the built-in record unchanged.
    lib.SelectByNumber(0);
    ASSERT_EQ(lib.GetRNumber(), "R22");
    const TRefrigData& d = lib.Data();
    const TRefrigData& b = DefaultRefrigData();
    EXPECT_EQ(d.dp, b.dp);
    EXPECT_EQ(d.bp, b.bp);
    EXPECT_EQ(d.th, b.th);
    EXPECT_EQ(d.cv, b.cv);
    EXPECT_EQ(d.kv, b.kv);
    EXPECT_EQ(d.PCrit, b.PCrit);
    EXPECT_EQ(d.RNumber, b.RNumber);
    EXPECT_EQ(d.FluidType, b.FluidType);
    EXPECT_EQ(d.lh, b.lh);
    EXPECT_EQ(d.vh, b.vh);
    EXPECT_EQ(d.sh, b.sh);
    EXPECT_EQ(d.vv, b.vv);
    EXPECT_EQ(d.sv, b.sv);
    EXPECT_EQ(d.ic, b.ic);
    EXPECT_EQ(d.sc, b.sc);
    EXPECT_EQ(d.lv, b.lv);
    EXPECT_EQ(d.cl, b.cl);
    EXPECT_EQ(d.ul, b.ul);
    EXPECT_EQ(d.uv, b.uv);
    EXPECT_EQ(d.kl, b.kl);
    EXPECT_EQ(d.si, b.si);
    EXPECT_EQ(d.TCrit, b.TCrit);
    EXPECT_EQ(d.TMin, b.TMin);
    EXPECT_EQ(d.TMax, b.TMax);
    EXPECT_EQ(d.CASNumber, "");
}

TEST_F(ShippedLibrary, FluidsMatchReferencePoints) {
    TRefrigLib& lib = CreateRefrigLib(velko::test::ShippedLibraryFile());
    const auto points = ReadReferencePoints();
    ASSERT_GT(points.size(), 40u);
    std::set<std::string> seen;
    for (const auto& p : points) {
        lib.SelectRefrigerant(p.fluid);
        ASSERT_TRUE(SameText(lib.GetRNumber(), p.fluid)) << p.fluid;
        if (p.T < lib.MinPropertyTemperature() || p.T > lib.MaxPropertyTemperature()) continue;
        // R22 is the built-in record, checked against the built-in values elsewhere.
        if (p.fluid == "R22") continue;
        seen.insert(p.fluid);
        const double k = 1;
        const std::string at = p.fluid + " at " + std::to_string(p.T);
        EXPECT_NEAR(lib.SatPressure(p.T) / p.P - 1, 0, k * 0.005) << at;
        EXPECT_NEAR(lib.LiquidEnthalpy(p.T), p.hl, k * 500) << at;
        EXPECT_NEAR(lib.VapourEnthalpy(p.T), p.hv, k * 500) << at;
        EXPECT_NEAR(1 / lib.LiquidVolume(p.T) / p.rhol - 1, 0, k * 0.003) << at;
        EXPECT_NEAR(lib.VapourVolume(p.T) / p.vv - 1, 0, k * 0.01) << at;
        EXPECT_NEAR(lib.SatTemperature(p.P), p.T, k * 0.25) << at;
    }
    EXPECT_GE(seen.size(), 17u);
}

// ---------------------------------------------------------------------------------------------
// The process-wide library

TEST(RefrigLibAccessor, OneObjectUntilReset) {
    TRefrigLib& a = CreateRefrigLib("/nonexistent/RefLib8.rdf");
    EXPECT_EQ(&RefrigLib(), &a);
    EXPECT_EQ(RefrigLib().FileName(), "/nonexistent/RefLib8.rdf");
    ResetRefrigLib();
    TRefrigLib& b = CreateRefrigLib(velko::test::ShippedLibraryFile());
    EXPECT_FALSE(b.RefrigerantNames().empty());
    ResetRefrigLib();
}

} // namespace

namespace {

TEST_F(Selection, MalformedR22SectionStillCreatesTheLibrary) {
    TRefrigLib& lib = UseFile("badr22.rdf", "[R22]\nTCrit=80\ndp=1, 2\n\n[Other]\nRNumber=O\n");
    EXPECT_EQ(lib.GetRNumber(), "R22");
    EXPECT_EQ(lib.GetRefIndex(), -1);
    EXPECT_DOUBLE_EQ(lib.CriticalTemperature(), 96.1);
    EXPECT_EQ(lib.Data().dp, DefaultRefrigData().dp);
    // Selecting R22 again reads the section and reports what is wrong with it.
    EXPECT_THROW(lib.SelectRefrigerant("R22"), EListError);
    lib.SelectRefrigerant("Other");
    EXPECT_EQ(lib.GetRNumber(), "O");
}

} // namespace
