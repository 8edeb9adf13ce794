#include "geometry/TxFinAndTube.h"

#include "CatalogueFixture.h"
#include "files/TxErrors.h"
#include "files/TxFiler.h"
#include "files/TxXMLFile.h"
#include "report/TxReport.h"
#include "TestRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace velko {
namespace {

// ---------------------------------------------------------------------------------------------
// Derived geometry of definitions that need no catalogue

TEST(FinAndTube, DefaultDefinitionDerivedValues) {
    TFinAndTube fat;
    EXPECT_EQ(fat.TakeError(), 0);
    EXPECT_EQ(fat.TubesHigh(), 14);
    EXPECT_DOUBLE_EQ(fat.TubeCount(), 56);
    EXPECT_NEAR(fat.FinCount(), 291.34, 0.005);
    EXPECT_NEAR(fat.Depth(), 0.132, 1e-12);
    EXPECT_NEAR(fat.CollarDiameter() * 1000, 13.64, 0.005);
    EXPECT_NEAR(fat.FreeFlowRatio(), 0.60348, 1e-9);
    EXPECT_NEAR(fat.FinEfficiency(), 0.8761, 5e-5);
    EXPECT_NEAR(fat.SurfaceEfficiency(), 0.8815, 5e-5);
    EXPECT_NEAR(fat.FaceArea(), 0.5334 * 0.74, 1e-12);
    EXPECT_NEAR(fat.TotalArea(), 37.986, 5e-4);
    EXPECT_NEAR(fat.InsideArea(), 1.80466, 5e-5);
    EXPECT_NEAR(fat.AreaPerFacePerRow(), 24.0591, 5e-4);
    EXPECT_NEAR(fat.HydraulicDiameter() * 1000, 3.311, 5e-4);
    EXPECT_NEAR(fat.InternalVolume(), 0.0055163, 5e-7);
    EXPECT_EQ(fat.ConnectionEnd(), 0);
    EXPECT_EQ(fat.ModelString(), "533.4 x 740  4r  10f  7c");
    EXPECT_NEAR(fat.CoilWeight(), 24.22, 0.005);
    EXPECT_NEAR(fat.Weight(), fat.CoilWeight(), 1e-12);

    TTubeSideRec tube{};
    fat.TubeSide(tube);
    EXPECT_NEAR(tube.EqLength, 9.856, 5e-4);
    EXPECT_DOUBLE_EQ(tube.ID, 0.0125222);
    EXPECT_NEAR(tube.Wall, (0.013335 - 0.0125222) / 2, 1e-15);
    EXPECT_DOUBLE_EQ(tube.Kt, 0.384);
    EXPECT_NEAR(tube.InsideArea * 7, fat.InsideArea(), 1e-12);
    EXPECT_NEAR(tube.FlowArea, tube.TubeArea * 7, 1e-15);
    EXPECT_NEAR(tube.CircLength * 7, 56 * (std::numbers::pi / 2 * std::hypot(0.033, 0.0381) + 0.74),
                1e-12);

    TAirSideRec air{};
    fat.AirSide(air);
    EXPECT_DOUBLE_EQ(air.Rows, 4);
    EXPECT_EQ(air.Tube, 4);
    EXPECT_NEAR(air.FinGap, 0.00254 - 0.0001524, 1e-15);
    EXPECT_DOUBLE_EQ(air.Kf, 0.209);
    EXPECT_DOUBLE_EQ(air.SurfEff, fat.SurfaceEfficiency());
    EXPECT_DOUBLE_EQ(air.Dh, fat.HydraulicDiameter());
}

TEST(FinAndTube, ModelStringReadsAndDerives) {
    TFinAndTube fat;
    fat.SetModelString("686 1720 3r 8f 9c");
    EXPECT_EQ(fat.TakeError(), 0);
    EXPECT_DOUBLE_EQ(fat.Rec().fHeight, 0.686);
    EXPECT_DOUBLE_EQ(fat.Rec().fLength, 1.72);
    EXPECT_EQ(fat.TubesHigh(), 18); // 686 / 38.1 = 18.005
    EXPECT_DOUBLE_EQ(fat.TubeCount(), 54);
    EXPECT_EQ(static_cast<int>(fat.TubeCount() / fat.Rec().Circ), 6);
    EXPECT_EQ(fat.ConnectionEnd(), 0);
    EXPECT_EQ(fat.ModelString(), "686 x 1720  3r  8f  9c");

    fat.SetModelString("544 x 720 4r 12f  (14c) and the rest");
    EXPECT_EQ(fat.TakeError(), 0);
    EXPECT_EQ(fat.ModelString(), "544 x 720  4r  12f  14c");
    // 14 high x 4 rows / 14 circuits = 4 tubes a circuit: same end; 7 circuits would be 8.
    fat.SetModelString("533.4 x 740 3r 10f 14c");
    EXPECT_EQ(fat.ConnectionEnd(), 1); // 42 / 14 = 3 tubes a circuit
}

struct ModelStringCase {
    const char* text;
    int code;
    friend void PrintTo(const ModelStringCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class ModelStringErrors : public ::testing::TestWithParam<ModelStringCase> {};

TEST_P(ModelStringErrors, FailureKeepsDefinitionAndCode) {
    TFinAndTube fat;
    fat.SetModelString("686 1720 3r 8f 9c");
    const TModelRec before = fat.Rec();
    fat.SetModelString(GetParam().text);
    EXPECT_EQ(fat.Rec(), before);
    EXPECT_EQ(fat.ModelString(), "686 x 1720  3r  8f  9c");
    EXPECT_EQ(fat.TakeError(), GetParam().code);
    EXPECT_EQ(fat.TakeError(), 0); // read once
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ModelStringErrors,
    ::testing::Values(
        ModelStringCase{"686 1720 3r 8f", 1}, ModelStringCase{"", 1},
        ModelStringCase{"686 1720 three 8f 9c", 1}, ModelStringCase{"686 1720 3r 40f 9c", 2},
        // the fins test follows the rows test and overwrites its code
        ModelStringCase{"686 1720 25r 40f 9c", 2}, ModelStringCase{"6 1720 3r 8f 9c", 5},
        ModelStringCase{"686 99 3r 8f 9c", 6}, ModelStringCase{"686 51000 3r 8f 9c", 6},
        ModelStringCase{"686 1720 0.5r 8f 9c", 7}, ModelStringCase{"686 1720 3r 8f 0c", 8},
        ModelStringCase{"686 1720 3r 8f 1601c", 8}, ModelStringCase{"30000 1720 3r 8f 0c", 8}));

// The in-place reader of model texts against the line parser it replaces, and the direct
// writer against Format: the same codes and values, the same texts, bit for bit.
TEST(FinAndTube, ModelTextReadAndWrittenAsBefore) {
    velko::test::XorShift64 next(0x9E3779B97F4A7C15ull);
    std::vector<std::string> texts = {"686 1720 3r 8f 9c", "686 x 1720  3r  8f  9c", "",
                                      "544 x 720 4r 12f  (14c) and the rest", "1 2 3 4 .5",
                                      "'686' 1720 3 8 9", "686 1720 3 8 \"9\"", "686;1720 3 8 9",
                                      "686 1720 3 8 %d", "+686 1720 3e0 8. 9c", "686 1720 3r 8f 9",
                                      "0686 01720 3 8 9 ", "1e3 2e3 3 8 9", "686\t1720\r3\n8 9",
                                      "9999999999999999 1720 3 8 9", "686 1720 3 8 9e", "686 1720 3 8 9x1",
                                      "686mm 1720 3 8 9", "686 1720 3 8 \xff" "9",
                                      "686 1720 3 8 9\xff", "999999999999999 1720 3 8 9",
                                      "123456789012345678901 1720 3 8 9", "686 1720 3 8;9"};
    // Random texts of the characters that mean something to the reader, and typed models.
    static constexpr char alphabet[] = "0123456789012345678901234567890123456789 ()-/Xcfrx"
                                       ".eE+;%'\"aZ\t\x01\xff\xc3";
    for (int i = 0; i < 20000; ++i) {
        std::string t;
        const int length = static_cast<int>(next() % 30);
        for (int k = 0; k < length; ++k)
            t += alphabet[next() % (sizeof alphabet - 1)];
        texts.push_back(t);
        if (i % 10 == 0) { // past the length read from a copy
            texts.push_back(std::string(60 + next() % 10, ' ') + t);
            texts.push_back(t + std::string(60, next() % 2 ? '\0' : ' ') + t);
        }
        char buf[96];
        std::snprintf(buf, sizeof buf, "%llu%s %llu.%llu %llur %.*f f %lluc",
                      static_cast<unsigned long long>(next() % 30000), next() % 2 ? " x" : "",
                      static_cast<unsigned long long>(next() % 60000),
                      static_cast<unsigned long long>(next() % 1000),
                      static_cast<unsigned long long>(next() % 25), static_cast<int>(next() % 4),
                      static_cast<double>(next() % 40000) / 1000.0,
                      static_cast<unsigned long long>(next() % 2000));
        texts.push_back(buf);
        // Runs of 1 to 16 digits (digits only are read as they are scanned, up to 15), each ended
        // by any kind of character, the end of the text included.
        static const std::string enders(" ()-/Xcfrx\t.eE+;%a\x01\xff\0", 21);
        std::string model;
        for (int k = 0; k < 5; ++k) {
            const int digits = 1 + static_cast<int>(next() % 16);
            for (int d = 0; d < digits; ++d)
                model += static_cast<char>('0' + next() % 10);
            if (k < 4 || next() % 2) model += enders[next() % enders.size()];
            if (next() % 4 == 0) model += ' ';
        }
        texts.push_back(model);
    }
    int valid = 0;
    for (const std::string& t : texts) {
        double got[5] = {}, want[5] = {};
        const int code = ReadModelText(t, got);
        ASSERT_EQ(code, ReadModelTextByLineParser(t, want)) << t;
        if (code == fatBadNumber) continue;
        if (code == fatOk) ++valid;
        ASSERT_EQ(std::memcmp(got, want, sizeof got), 0) << t;
    }
    EXPECT_GT(valid, 1000); // the typed models mostly read
    {
        double got[5] = {};
        EXPECT_EQ(ReadModelText(std::string_view(), got), fatBadNumber);
    }

    auto value = [&](int kind) {
        switch (kind) {
        case 0: return static_cast<double>(next() % 3000000) - 500000; // whole, either side
        case 1: return static_cast<double>(next() % 60000) / 1000.0;   // metres as read
        case 2: {
            double v = 0;
            const std::uint64_t bits = next();
            std::memcpy(&v, &bits, sizeof v);
            return v; // anything, NaN and infinities included
        }
        case 3: return static_cast<double>(next() % 200) / 4.0; // quarters
        default: {
            static constexpr double edges[] = {0.0, -0.0, 999999, 1e6, 1000001, 9999, 1e4, 10001,
                                               999999.5, 9999.5, 1e17, 1e-5};
            return edges[next() % std::size(edges)];
        }
        }
    };
    for (int i = 0; i < 20000; ++i) {
        double v[5];
        for (double& x : v)
            x = value(static_cast<int>(next() % 5));
        const double h = i % 2 ? v[0] / 1000 : static_cast<double>(next() % 30000) / 1000.0;
        const double l = i % 3 ? v[1] / 1000 : static_cast<double>(next() % 60000) / 1000.0;
        ASSERT_EQ(TFinAndTube::FormatModelString(h, l, v[2], v[3], v[4]),
                  TFinAndTube::FormatModelStringByFormat(h, l, v[2], v[3], v[4]))
            << v[0] << ' ' << v[1] << ' ' << v[2] << ' ' << v[3] << ' ' << v[4];
    }
}

// The check of a model text against what a geometry of the default tube makes of it, through
// its whole UpdateGeometry: the same verdict and code for every text, and the same five values.
TEST(FinAndTube, ModelTextCheckedAsTheDefaultGeometryTakesIt) {
    velko::test::XorShift64 next(0xD1B54A32D192ED03ull);
    // (Pairs of one length and one start, and one text twice.)
    std::vector<std::string> texts = {"686 1720 3r 8f 9c", "686 1720 3r 8f 8c", "686 1720 3r 9f 8c",
                                      "686 1720 3r 9f 8c", "686 1720", "686 1721", "",
                                      "1", "686 by 1720", "19 720 1r 0f 1c",
                                      "19.05 720 1r 8f 1c", "19.0500001 720 1 8 1",
                                      "19.0499999 720 1 8 1", "6.25 100 1 0 1", "25000 50000 20 30 1600",
                                      "686 1720 3r 1e-310f 9c", "686 1720 3 5e-324 9",
                                      "686 1720 3 1e-308 9", "686 1720 3 2.2e-308 9", "686 1720 3 -0 9",
                                      "686 1720 3 0.0 9", "57.15 720 1 8 1", "57.16 720 1 8 1"};
    // Heights either side of half and one and a half tube pitches, tiny and zero fin densities.
    static constexpr const char* heights[] = {"19.05", "19.049", "19.051", "19.0500000000001",
                                              "57.15", "57.1499", "6.25", "20", "25000", "1e1"};
    static constexpr const char* fins[] = {"0", "-0", "1e-320", "4.9e-324", "1e-309", "1.5e-310",
                                           "1e-307", "30", "0.5", "8"};
    for (const char* h : heights)
        for (const char* f : fins)
            texts.push_back(std::string(h) + " 720 2r " + f + "f 3c");
    // Texts too long for the reader's copy, one after the other and again.
    const std::string pad(70, ' ');
    for (const char* t : {"686 1720 3r 8f 9c", "686 1720 3r 8f 10c", "686 1720 3r 8f 9c", "1"})
        texts.push_back(t + pad);
    static constexpr char alphabet[] = "0123456789012345678901234567890123456789 ()-/Xcfrx"
                                       ".eE+;%'\"aZ\t\x01\xff";
    for (int i = 0; i < 20000; ++i) {
        std::string t;
        const int length = static_cast<int>(next() % 30);
        for (int k = 0; k < length; ++k)
            t += alphabet[next() % (sizeof alphabet - 1)];
        texts.push_back(t);
        char buf[128];
        std::snprintf(buf, sizeof buf, "%.*f %llu %llur %.*gf %lluc", static_cast<int>(next() % 4),
                      static_cast<double>(next() % 80000) / 1000.0,
                      static_cast<unsigned long long>(next() % 60000),
                      static_cast<unsigned long long>(next() % 22), static_cast<int>(next() % 5),
                      next() % 8 ? static_cast<double>(next() % 32000) / 1000.0
                                 : std::ldexp(1.0, -static_cast<int>(next() % 1100)),
                      static_cast<unsigned long long>(next() % 1700));
        texts.push_back(buf);
    }
    TFinAndTube kept; // a geometry that reads one text after the other, as a design's did
    int valid = 0, refusedByGeometry = 0;
    for (const std::string& t : texts) {
        TModelRec got;
        TModelTextRead checkRead; // what SetModelRead takes in place of the text
        const int code = CheckModelText(t, got, &checkRead);
        double read[5];
        const int readCode = ReadModelText(t, read);
        ASSERT_EQ(checkRead.Code, readCode) << t;
        if (readCode == fatOk) {
            ASSERT_EQ(std::memcmp(checkRead.Values, read, sizeof read), 0) << t;
        }
        TFinAndTube fresh;
        fresh.SetModelString(t);
        ASSERT_EQ(code, fresh.TakeError()) << t;
        kept.SetModelString(t);
        ASSERT_EQ(code, kept.TakeError()) << t;
        if (code != fatOk) {
            refusedByGeometry += readCode == fatOk;
            continue;
        }
        ++valid;
        const double fpi = read[3] > 0 ? read[3] : 2;
        const double direct[5] = {read[0] / 1000.0, read[1] / 1000.0, read[2], fpi, read[4]};
        const double checked[5] = {got.fHeight, got.fLength, got.Rows, got.fpi, got.Circ};
        ASSERT_EQ(std::memcmp(direct, checked, sizeof direct), 0) << t;
        for (const TModelRec* want : {&fresh.Rec(), &kept.Rec()}) {
            const double a[5] = {got.fHeight, got.fLength, got.Rows, got.fpi, got.Circ};
            const double b[5] = {want->fHeight, want->fLength, want->Rows, want->fpi, want->Circ};
            ASSERT_EQ(std::memcmp(a, b, sizeof a), 0) << t;
        }
        TModelRec rest = got;
        rest.fHeight = rest.fLength = rest.Rows = rest.fpi = rest.Circ = 0;
        TModelRec untouched;
        untouched.fHeight = untouched.fLength = untouched.Rows = untouched.fpi = untouched.Circ = 0;
        ASSERT_EQ(rest, untouched) << t;
    }
    EXPECT_GT(valid, 5000);
    EXPECT_GT(refusedByGeometry, 500); // texts that read but give no geometry
}

// TubeSide as it was computed on every call; false for a fault.
bool TubeSideAsComputed(const TFinAndTube& g, TTubeSideRec& rec) {
    constexpr double Pi = std::numbers::pi;
    const TModelRec& r = g.Rec();
    try {
        rec.ID = r.ID;
        rec.Wall = (r.OD - r.ID) / 2;
        rec.Kt = MaterialOf(r.Mt).Conductivity;
        rec.InsideArea = fp::Div(g.InsideArea(), r.Circ);
        rec.TubeArea = Pi * r.ID * r.ID / 4;
        rec.FlowArea = rec.TubeArea * r.Circ;
        rec.Perimeter = Pi * r.ID;
        rec.EqLength =
            fp::Div(g.TubeCount() * r.fLength + (g.TubeCount() - 1) * 40 * r.ID, r.Circ);
        rec.CircLength = fp::Div(
            (Pi / 2 * std::sqrt(r.Sx * r.Sx + r.Sy * r.Sy) + r.fLength) * g.TubeCount(), r.Circ);
    } catch (const EMathError&) {
        return false;
    }
    return true;
}

// A geometry that takes one definition after another, on a few tubes and with faults between,
// derives each one as a new geometry does, bit for bit (it keeps its tube's own terms and its
// last tube-side record).
TEST(FinAndTube, KeptGeometryDerivesAsANewOne) {
    velko::test::XorShift64 next(0x94D049BB133111EBull);
    auto derived = [](const TFinAndTube& g) {
        return std::vector<double>{g.FaceArea(),          g.TubeCount(),
                                   g.FinPitch(),          g.FinCount(),
                                   g.Depth(),             g.CollarDiameter(),
                                   g.FinHeight(),         g.FinParameter(),
                                   g.FinEfficiency(),     g.SurfaceEfficiency(),
                                   g.FinArea(),           g.TotalArea(),
                                   g.InsideArea(),        g.TubeFlowArea(),
                                   g.AreaRatio(),         g.AreaPerFacePerRow(),
                                   g.FreeFlowRatio(),     g.FreeFlowArea(),
                                   g.HydraulicDiameter(), g.InternalVolume(),
                                   static_cast<double>(g.TubesHigh()),
                                   static_cast<double>(g.ConnectionEnd())};
    };
    TFinAndTube kept;
    // The tube-side record, asked twice, after new circuits (nothing else of it changes), and
    // after a new tube without a new geometry.
    auto checkTubeSide = [&](int i) {
        for (int k = 0; k < 4; ++k) {
            if (k == 2) {
                kept.SetCircuits(kept.Rec().Circ + 1);
                kept.TakeError();
            }
            if (k == 3) {
                TMnfRec entry = kept.ToMnfRec();
                entry.id *= 0.9;
                entry.tubemat = next() % 2 ? "Al" : "Cu";
                kept.TakeMnfRec(entry);
            }
            TTubeSideRec got{}, want{};
            const bool computed = TubeSideAsComputed(kept, want);
            bool fault = false;
            try {
                kept.TubeSide(got);
            } catch (const EMathError&) {
                fault = true;
            }
            EXPECT_EQ(fault, !computed) << i;
            if (computed) {
                EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << i << ' ' << k;
            }
        }
    };
    int faults = 0;
    for (int i = 0; i < 4000; ++i) {
        TModelRec rec;
        switch (next() % 6) { // the default tube, others, and tubes that fault
        case 1: rec.Sx = 0.022, rec.Sy = 0.0254, rec.OD = 0.009525, rec.ID = 0.0089, rec.tf = 0.00012; break;
        case 2: rec.Mf = static_cast<std::uint8_t>(next() % 9); break;
        case 3: rec.tf = next() % 2 ? 0.0 : -0.0; break;
        case 4: rec.OD = next() % 2 ? 0.05 : rec.OD; rec.ID = -0.0; break;
        default: break;
        }
        rec.fHeight = static_cast<double>(next() % 3000) / 1000.0;
        rec.fLength = static_cast<double>(next() % 5000 + 1) / 1000.0;
        rec.Rows = static_cast<double>(static_cast<int>(next() % 55) - 10) / 2.0;
        if (next() % 50 == 0) rec.Rows = next() % 2 ? -0.0 : 0x1p53 + 2;
        rec.fpi = static_cast<double>(next() % 31);
        rec.Circ = static_cast<double>(next() % 1700);
        rec.cb = static_cast<std::int32_t>(next() % 2);
        kept.SetModelRec(rec);
        TFinAndTube fresh;
        fresh.SetModelRec(rec);
        const int code = kept.TakeError();
        ASSERT_EQ(code, fresh.TakeError()) << i;
        if (code != 0) {
            ++faults;
            checkTubeSide(i);
            continue;
        }
        ASSERT_EQ(kept.Rec(), fresh.Rec()) << i;
        const std::vector<double> a = derived(kept), b = derived(fresh);
        ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0) << i;
        ASSERT_EQ(kept.ModelString(), fresh.ModelString()) << i;
        // The depth as the C library's trunc gave it.
        const double whole = std::trunc(rec.Rows);
        const double depth = (whole + (rec.Rows != whole ? 1 : 0)) * rec.Sx;
        ASSERT_EQ(std::memcmp(&depth, &a[4], sizeof depth), 0) << rec.Rows;
        checkTubeSide(i);
    }
    EXPECT_GT(faults, 500);
    EXPECT_LT(faults, 3000);
}

// The derived values of a geometry, in the order its update sets them.
struct TDerived {
    double FaceArea, TubesHigh, TubeCount, ConnEnd, FinPitch, FinCount, Depth, Dc, FinHeight,
        FinArea, TotalArea, AreaPerFaceRow, Sigma, FreeFlowArea, Dh, TubeFlowArea, InsideArea,
        AreaRatio, IntVolume, mL, FinEff, SurfEff;
};

TDerived DerivedOf(const TFinAndTube& g) {
    return {g.FaceArea(),
            static_cast<double>(g.TubesHigh()),
            g.TubeCount(),
            static_cast<double>(g.ConnectionEnd()),
            g.FinPitch(),
            g.FinCount(),
            g.Depth(),
            g.CollarDiameter(),
            g.FinHeight(),
            g.FinArea(),
            g.TotalArea(),
            g.AreaPerFacePerRow(),
            g.FreeFlowRatio(),
            g.FreeFlowArea(),
            g.HydraulicDiameter(),
            g.TubeFlowArea(),
            g.InsideArea(),
            g.AreaRatio(),
            g.InternalVolume(),
            g.FinParameter(),
            g.FinEfficiency(),
            g.SurfaceEfficiency()};
}

// The update step by step with a check on every step, as it always was: it stops at the first
// fault, with what came before it set. False for a fault.
bool CheckedSteps(TModelRec& r, TDerived& d) {
    constexpr double Pi = std::numbers::pi;
    auto roundEven = [](double x) {
        fp::Check(x);
        double v = std::round(x);
        if (std::fabs(x - std::trunc(x)) == 0.5) v = 2.0 * std::round(x / 2.0);
        if (v > std::numeric_limits<std::int32_t>::max() ||
            v < std::numeric_limits<std::int32_t>::min())
            throw EMathError("Invalid floating point operation");
        return static_cast<int>(v);
    };
    auto truncInt = [](double x) {
        fp::Check(x);
        if (!(std::fabs(x) < 9.2e18)) throw EMathError("Invalid floating point operation");
        return static_cast<std::int64_t>(x);
    };
    try {
        d.FaceArea = fp::Check(r.fHeight * r.fLength);
        const int high = roundEven(fp::Div(r.fHeight, r.Sy));
        d.TubesHigh = high;
        d.TubeCount = fp::Check(high * r.Rows);
        r.Serp = NearestSerpentine(r.Serp, r.cb == 1 ? fp::Div(r.Circ, r.Rows)
                                                     : fp::Div(r.Circ, static_cast<double>(high)));
        if (!(r.Circ >= 1)) r.Circ = 1;
        d.ConnEnd = truncInt(fp::Div(d.TubeCount, r.Circ)) % 2 != 0;
        if (!(r.fpi > 0)) r.fpi = 2;
        d.FinPitch = fp::Div(0.0254, r.fpi);
        d.FinCount = fp::Div(r.fLength, d.FinPitch);
        const double whole = std::trunc(fp::Check(r.Rows));
        d.Depth = fp::Check((whole + (r.Rows != whole ? 1 : 0)) * r.Sx);
        d.Dc = fp::Check(r.OD + 2 * r.tf);
        d.FinHeight = fp::Check((fp::Sqrt(4 * r.Sx * r.Sy / Pi) - d.Dc) / 2);
        d.FinArea = fp::Check(2 * d.FinCount *
                              (r.Sx * r.Sy * d.TubeCount * r.fc + (r.fHeight + d.Depth) * r.tf -
                               d.TubeCount * Pi * d.Dc * d.Dc / 4));
        d.TotalArea =
            fp::Check(Pi * d.TubeCount * d.Dc * (r.fLength - d.FinCount * r.tf) + d.FinArea);
        d.AreaPerFaceRow = fp::Div(fp::Div(d.TotalArea, d.FaceArea), r.Rows);
        d.Sigma = fp::Div((d.FinPitch - r.tf) * (r.Sy - d.Dc), r.Sy * d.FinPitch);
        d.FreeFlowArea = fp::Check(d.FaceArea * d.Sigma);
        d.Dh = fp::Div(4 * d.Sigma * r.Sx, d.AreaPerFaceRow);
        d.TubeFlowArea = fp::Check(Pi * r.ID * r.ID / 4);
        const double diagonal = fp::Sqrt(r.Sx * r.Sx + r.Sy * r.Sy);
        d.InsideArea = fp::Check((Pi / 2 * diagonal + r.fLength) * Pi * r.ID * d.TubeCount * r.ft);
        d.AreaRatio = fp::Div(d.TotalArea, d.InsideArea);
        d.IntVolume = fp::Check(d.TubeCount * d.TubeFlowArea * (Pi * r.Sy / 2 + r.fLength));
        const double k = MaterialOf(r.Mf).Conductivity;
        d.mL = fp::Check(fp::Sqrt(fp::Div(0.08, k * r.tf)) * d.FinHeight);
        d.FinEff = fp::Div(std::tanh(d.mL), d.mL);
        d.SurfEff = fp::Check(1 - fp::Div(d.FinArea, d.TotalArea) * (1 - d.FinEff));
    } catch (const EMathError&) {
        return false;
    }
    return true;
}

// A geometry that takes definition after definition (the same tube for a while, as a batch)
// leaves what the checked steps leave, bit for bit, faults and what they leave included.
TEST(FinAndTube, UpdateIsTheCheckedStepsBitForBit) {
    velko::test::XorShift64 next(0xBF58476D1CE4E5B9ull);
    const double inf = std::numeric_limits<double>::infinity();
    auto odd = [&](double usual) { // the usual value, or one that may fault a step
        static constexpr double edges[] = {0.0, -0.0, 1e-310, -1.0, 1e300, 1e10, 0x1p31};
        switch (next() % 16) {
        case 0:
            return edges[next() % std::size(edges)];
        case 1:
            return next() % 2 ? inf : std::numeric_limits<double>::quiet_NaN();
        default:
            return usual;
        }
    };
    TFinAndTube g;
    TModelRec tube;
    int faults = 0, derived = 0;
    for (int i = 0; i < 30000; ++i) {
        if (i % 40 == 0) { // another tube now and then
            tube = TModelRec();
            switch (next() % 4) {
            case 1:
                tube.Sx = 0.022, tube.Sy = 0.0254, tube.OD = 0.009525, tube.ID = 0.0089;
                break;
            case 2:
                tube.Sy = odd(0.05), tube.tf = odd(0.0002);
                break;
            case 3:
                tube.ID = odd(0.012), tube.ft = odd(1.2), tube.fc = odd(0.9);
                break;
            default:
                break;
            }
        }
        TModelRec rec = tube;
        rec.Serp = g.Rec().Serp;
        rec.fHeight = odd(static_cast<double>(next() % 3000) / 1000.0);
        rec.fLength = odd(static_cast<double>(next() % 5000 + 1) / 1000.0);
        rec.Rows = odd(static_cast<double>(static_cast<int>(next() % 45)) / 2.0);
        rec.fpi = odd(static_cast<double>(next() % 31));
        rec.Circ = odd(static_cast<double>(next() % 1700));
        rec.cb = static_cast<std::int32_t>(next() % 2);
        TModelRec want = rec;
        TDerived wantDerived = DerivedOf(g);
        const bool ok = CheckedSteps(want, wantDerived);
        g.SetModelRec(rec);
        ASSERT_EQ(g.TakeError(), ok ? fatOk : fatBadNumber) << i;
        (ok ? derived : faults) += 1;
        const TDerived got = DerivedOf(g);
        ASSERT_EQ(std::memcmp(&got, &wantDerived, sizeof got), 0) << i;
        ASSERT_EQ(g.Rec().Serp, want.Serp) << i;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(g.Rec().Circ),
                  std::bit_cast<std::uint64_t>(want.Circ))
            << i;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(g.Rec().fpi), std::bit_cast<std::uint64_t>(want.fpi))
            << i;
        if (ok) {
            ASSERT_EQ(g.ModelString(),
                      TFinAndTube::FormatModelString(want.fHeight, want.fLength, want.Rows,
                                                     want.fpi, want.Circ))
                << i;
        }
    }
    EXPECT_GT(faults, 3000);
    EXPECT_GT(derived, 10000);
}

// Tubes high as the C library's round gave them: the nearest integer, a tie to the even one,
// a fault outside the 32-bit range.
TEST(FinAndTube, TubesHighRoundAsBefore) {
    auto oldRoundEven = [](double x, bool& fault) {
        fault = !std::isfinite(x);
        if (fault) return 0;
        double r = std::round(x);
        if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
        fault = r > std::numeric_limits<std::int32_t>::max() ||
                r < std::numeric_limits<std::int32_t>::min();
        return fault ? 0 : static_cast<int>(r);
    };
    velko::test::XorShift64 next(0xBF58476D1CE4E5B9ull);
    std::vector<double> heights = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0x1p30, -0x1p30,
                                   0x1p30 - 0.5, 0x1p30 + 1, 2147483647.0, 2147483647.5,
                                   2147483648.0, -2147483648.0, -2147483648.5, -2147483649.0,
                                   1e300, std::nan(""), std::numeric_limits<double>::infinity()};
    for (int i = 0; i < 20000; ++i) {
        const double k = static_cast<double>(static_cast<std::int64_t>(next() % 4000) - 2000);
        for (double f : {0.5, 0.25, 0.75})
            heights.push_back(k + f);
        heights.push_back(std::nextafter(k + 0.5, 0.0));
        heights.push_back(std::nextafter(k + 0.5, 1e9));
        double any = 0;
        const std::uint64_t b = next();
        std::memcpy(&any, &b, sizeof any);
        heights.push_back(any);
        heights.push_back(std::ldexp(static_cast<double>(next() % 4096) / 2048.0 - 1.0,
                                     static_cast<int>(next() % 40)));
    }
    TFinAndTube fat;
    TModelRec rec;
    rec.Sy = 1; // tubes high = RoundEven(height)
    for (double h : heights) {
        fat.SetModelRec(TModelRec{});
        ASSERT_EQ(fat.TakeError(), 0);
        ASSERT_EQ(fat.TubesHigh(), 14);
        rec.fHeight = h;
        fat.SetModelRec(rec);
        bool fault = false;
        const int want = oldRoundEven(h, fault);
        if (fault) {
            ASSERT_EQ(fat.TakeError(), 1) << h;
            ASSERT_EQ(fat.TubesHigh(), 14) << h; // left as it was
        } else {
            ASSERT_EQ(fat.TubesHigh(), want) << h;
            fat.TakeError(); // later steps may fault on such a coil
        }
    }
}

TEST(FinAndTube, LimitsAndDefaultsOfUpdateGeometry) {
    TFinAndTube fat;
    fat.SetRows(2.5);
    EXPECT_NEAR(fat.Depth(), 3 * 0.033, 1e-15);

    TModelRec rec;
    rec.fpi = 0;
    rec.Circ = 0;
    fat.SetModelRec(rec);
    EXPECT_EQ(fat.TakeError(), 0);
    EXPECT_DOUBLE_EQ(fat.Rec().fpi, 2);
    EXPECT_DOUBLE_EQ(fat.Rec().Circ, 1);
    // The serpentine was chosen from the ratio 0 before the circuits were forced to 1.
    EXPECT_EQ(fat.GetSerpentine(), 0);
    EXPECT_EQ(SerpentineText(fat.GetSerpentine()), "3/40");

    fat.SetCircuits(5000);
    EXPECT_DOUBLE_EQ(fat.Rec().Circ, 1600);
    fat.SetCircuits(-3);
    EXPECT_DOUBLE_EQ(fat.Rec().Circ, 1);

    fat.SetModelRec(TModelRec{});
    ASSERT_EQ(fat.TubesHigh(), 14);
    fat.SetSerpentine(103);
    EXPECT_DOUBLE_EQ(fat.Rec().Circ, 7);
    EXPECT_EQ(fat.GetSerpentine(), 103);
    // Basis "Rows deep": circuits per row.
    rec = TModelRec{};
    rec.cb = 1;
    fat.SetModelRec(rec);
    fat.SetSerpentine(127); // "2"
    EXPECT_DOUBLE_EQ(fat.Rec().Circ, 8);
    EXPECT_EQ(fat.GetSerpentine(), 127);
}

TEST(FinAndTube, FloatingPointFaultSetsCodeOneAndKeepsEarlierSteps) {
    TFinAndTube fat;
    EXPECT_EQ(fat.TakeError(), 0);
    TModelRec rec;
    rec.Sy = 0;
    rec.fLength = 1.0;
    fat.SetModelRec(rec);
    EXPECT_EQ(fat.TakeError(), 1);
    EXPECT_NEAR(fat.FaceArea(), 0.5334, 1e-12);               // step 1 done before the fault
    EXPECT_EQ(fat.ModelString(), "533.4 x 740  4r  10f  7c"); // step 24 not reached

    // A zero fin thickness makes the fin parameter infinite; no NaN reaches the results.
    rec = TModelRec{};
    rec.tf = 0;
    fat.SetModelRec(rec);
    EXPECT_EQ(fat.TakeError(), 1);
    EXPECT_TRUE(std::isfinite(fat.FinEfficiency()));
}

// The search gives the largest value not above the ratio, from any hint, except that the last
// entry is reached only from a hint already there.
TEST(Serpentine, NearestFromEveryHint) {
    ASSERT_EQ(SerpentineCount, 142);
    EXPECT_STREQ(Serpentines[0].Text, "3/40");
    EXPECT_DOUBLE_EQ(Serpentines[0].Value, 0.075);
    EXPECT_STREQ(Serpentines[103].Text, "1/2");
    EXPECT_STREQ(Serpentines[119].Text, "1");
    EXPECT_STREQ(Serpentines[124].Text, "1-1/2");
    EXPECT_STREQ(Serpentines[141].Text, "40");
    for (int i = 1; i < SerpentineCount; ++i)
        ASSERT_LT(Serpentines[i - 1].Value, Serpentines[i].Value) << i;

    std::vector<double> ratios = {0, 0.01, 0.0749, 39.99, 40, 41, 1e6};
    for (int i = 0; i < SerpentineCount; ++i) {
        ratios.push_back(Serpentines[i].Value);
        ratios.push_back(Serpentines[i].Value * (1 + 1e-9));
        ratios.push_back(Serpentines[i].Value * (1 - 1e-9));
    }
    for (int hint = -2; hint <= SerpentineCount; ++hint) {
        for (double ratio : ratios) {
            int expected = 0;
            for (int i = 0; i < SerpentineCount; ++i)
                if (Serpentines[i].Value <= ratio) expected = i;
            if (expected == 141 && !(hint == 141)) expected = 140;
            ASSERT_EQ(NearestSerpentine(hint, ratio), expected)
                << "hint " << hint << " ratio " << ratio;
        }
    }
}

// The galloping search from the hint that the bucketed lookup replaced, as it was.
int GallopingSerpentine(int Hint, double Ratio) {
    constexpr int Last = SerpentineCount - 1;
    auto value = [](int i) { return Serpentines[i].Value; };
    int lo = 0;
    int hi = Last;
    if (Hint >= 0 && Hint <= Last) {
        if (Ratio == value(Hint)) return Hint;
        int step = 1;
        if (Ratio > value(Hint)) {
            lo = Hint;
            hi = std::min(lo + step, Last);
            while (hi < Last && value(hi) <= Ratio) {
                lo = hi;
                step *= 2;
                hi = std::min(lo + step, Last);
            }
        } else {
            hi = Hint;
            lo = std::max(hi - step, 0);
            while (lo > 0 && value(lo) > Ratio) {
                hi = lo;
                step *= 2;
                lo = std::max(hi - step, 0);
            }
        }
    }
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (value(mid) <= Ratio)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

TEST(Serpentine, SameAnswersAsTheGallopingSearch) {
    velko::test::XorShift64 next(0x2545F4914F6CDD1Dull);
    std::vector<double> ratios = {0.0, -0.0, -1, std::nan(""), -std::nan(""),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::denorm_min(), 1e300};
    for (const TSerpentine& s : Serpentines) {
        ratios.push_back(s.Value);
        ratios.push_back(std::nextafter(s.Value, 0.0));
        ratios.push_back(std::nextafter(s.Value, 100.0));
    }
    for (int i = 0; i < 3000; ++i) {
        double bits = 0;
        const std::uint64_t b = next();
        std::memcpy(&bits, &b, sizeof bits);
        ratios.push_back(bits);                                              // any double
        ratios.push_back(static_cast<double>(next() % 4500000) / 100000.0); // 0 .. 45
        ratios.push_back(static_cast<double>(next() % 1600 + 1) / static_cast<double>(next() % 700 + 1));
    }
    for (int hint = -3; hint <= SerpentineCount + 1; ++hint)
        for (double ratio : ratios)
            ASSERT_EQ(NearestSerpentine(hint, ratio), GallopingSerpentine(hint, ratio))
                << "hint " << hint << " ratio " << ratio;
}

TEST(Materials, LookupIgnoresCase) {
    EXPECT_EQ(MaterialIndex("cu", 5), 0);
    EXPECT_EQ(MaterialIndex("ALE", 0), 5);
    EXPECT_EQ(MaterialIndex("br", 0), 7);
    EXPECT_EQ(MaterialIndex("Zn", 3), 3);
    EXPECT_EQ(MaterialIndex("", 1), 1);
    EXPECT_STREQ(Materials[6].Long, "Titanium");
    EXPECT_DOUBLE_EQ(Materials[7].Density, 8522);
}

// ---------------------------------------------------------------------------------------------
// With a catalogue

class FinAndTubeCatalogue : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        UseShippedCatalogue();
    }
};

TEST_F(FinAndTubeCatalogue, CreationTakesTheCatalogueTube) {
    TFinAndTube fat("Typical", 4, 4, "686 1720 3r 8f 9c");
    EXPECT_EQ(fat.TakeError(), 0);
    EXPECT_EQ(fat.Rec().Mnf, "Typical");
    EXPECT_EQ(fat.Rec().Model, "1/2 inch");
    EXPECT_EQ(fat.Rec().Code, 4);
    EXPECT_DOUBLE_EQ(fat.Rec().tf, 0.00015);
    EXPECT_EQ(fat.ModelString(), "686 x 1720  3r  8f  9c");
    EXPECT_TRUE(prompt_.Shown().empty());

    // A bad model string at creation keeps the default dimensions and waits in the error code.
    TFinAndTube bad("Typical", 3, 4, "686 1720 3r");
    EXPECT_EQ(bad.TakeError(), 1);
    EXPECT_EQ(bad.Rec().Model, "3/8 inch");
    EXPECT_EQ(bad.ModelString(), "533.4 x 740  4r  10f  7c");

    fat.SetMakerTube("Typical", 107);
    EXPECT_EQ(fat.Rec().Model, "7 mm");
    EXPECT_DOUBLE_EQ(fat.Rec().OD, 0.007);
    EXPECT_EQ(fat.TubesHigh(), 33); // 686 / 21 = 32.67
}

TEST_F(FinAndTubeCatalogue, MakerModelLineRestoresTheTube) {
    TFinAndTube fat("Typical", 4, 4, "686 1720 3r 8f 9c");
    fat.SetMakerTube("Typical", 5);
    ASSERT_EQ(fat.Rec().Model, "5/8 inch");
    const std::string line = EntryLine(fat.ToMnfRec());
    TFinAndTube other("Typical", 4, 4, "686 1720 3r 8f 9c");
    other.SetMakerModelLine("Typical", line);
    EXPECT_EQ(other.Rec().Model, "5/8 inch");
    EXPECT_EQ(other.Rec().Tube, 5);
    EXPECT_DOUBLE_EQ(other.Rec().OD, fat.Rec().OD);
}

// Golden bytes: tags, texts and integers spelled out; the float bodies of 4, 10 and 7 too.
TEST_F(FinAndTubeCatalogue, StreamBytes) {
    TFinAndTube fat;
    TValueWriter w;
    fat.WriteStream(w);
    auto ext = [](double v) {
        const TExtended80 e = DoubleToExtended(v);
        return std::string("\x05", 1) + std::string(reinterpret_cast<const char*>(e.Bytes), 10);
    };
    using namespace std::string_literals;
    const std::string four = "\x05\0\0\0\0\0\0\0\x80\x01\x40"s;
    const std::string ten = "\x05\0\0\0\0\0\0\0\xA0\x02\x40"s;
    const std::string seven = "\x05\0\0\0\0\0\0\0\xE0\x01\x40"s;
    EXPECT_EQ(ext(4), four);
    const std::string expected = "\x06\x0B"
                                 "FAT 1.0.0.3"s +
                                 "\x06\x07"
                                 "Default"s +
                                 "\x06\x00"s + "\x02\x04"s + "\x02\x00"s + ext(0.5334) + ext(0.74) +
                                 four + ten + seven + "\x02\x00"s + "\x02\x67"s + ext(0.033) +
                                 ext(0.0381) + "\x02\x00"s + ext(0.0125222) + ext(0.013335) +
                                 ext(0.0001524) + ext(1) + ext(1) + "\x08"s + "\x02\x01"s +
                                 "\x02\x01"s + "\x02\x00"s + "\x02\x03"s + ext(0.0016);
    EXPECT_EQ(w.Data(), expected);
    EXPECT_EQ(w.Size(), 13u + 9 + 2 + 4 + 5 * 11 + 4 + 2 * 11 + 2 + 5 * 11 + 1 + 8 + 11);
}

TEST_F(FinAndTubeCatalogue, StreamRoundTripFitsTheCatalogue) {
    TFinAndTube fat("Typical", 4, 4, "686 1720 3r 8f 9c");
    TModelRec rec = fat.Rec();
    rec.Rifle = true;
    rec.Sections = 2;
    rec.Mc = 4;
    rec.tc = 0.002;
    rec.Rows = 3.7;
    fat.SetModelRec(rec);
    TValueWriter w;
    fat.WriteStream(w);

    TFinAndTube back;
    TValueReader r(w.Data());
    back.ReadStream(r);
    EXPECT_TRUE(r.AtEnd());
    TModelRec expected = fat.Rec();
    expected.Rows = 3; // the stream keeps whole rows
    EXPECT_EQ(back.Rec().Mnf, "Typical");
    EXPECT_EQ(back.Rec().Model, "1/2 inch");
    EXPECT_DOUBLE_EQ(back.Rec().Rows, 3);
    EXPECT_EQ(back.Rec().Serp, back.GetSerpentine());
    expected.Serp = back.Rec().Serp;
    EXPECT_EQ(back.Rec(), expected);
}

TEST_F(FinAndTubeCatalogue, ReadsOlderStreamVersions) {
    for (const char* version : {"FAT 1.0.0.1", "FAT 1.0.0.2"}) {
        SCOPED_TRACE(version);
        const bool v1 = std::string(version) == "FAT 1.0.0.1";
        TValueWriter w;
        w.WriteString(version);
        w.WriteString("Typical");
        w.WriteInteger(3);
        w.WriteInteger(4);
        w.WriteFloat(0.686);
        w.WriteFloat(1.72);
        w.WriteFloat(3.7);
        w.WriteFloat(8);
        w.WriteFloat(9);
        if (!v1) w.WriteInteger(1); // cb
        w.WriteInteger(103);
        w.WriteFloat(0.022);
        w.WriteFloat(0.0254);
        w.WriteInteger(1); // tp
        w.WriteFloat(0.008805);
        w.WriteFloat(0.009525);
        w.WriteFloat(0.00012);
        w.WriteFloat(1);
        w.WriteBoolean(false);
        w.WriteInteger(1);
        w.WriteInteger(1);
        w.WriteInteger(0);
        w.WriteInteger(3);
        w.WriteFloat(0.0016);
        w.WriteInteger(77); // whatever follows belongs to the caller

        TFinAndTube fat;
        TValueReader r(w.Data());
        fat.ReadStream(r);
        EXPECT_EQ(r.ReadInteger(), 77);
        EXPECT_DOUBLE_EQ(fat.Rec().Rows, 3);
        EXPECT_DOUBLE_EQ(fat.Rec().ft, 1);
        EXPECT_DOUBLE_EQ(fat.Rec().fLength, 1.72);
        // No candidate matches the in-line pattern or the basis: the d = 3 entry is taken.
        EXPECT_EQ(fat.Rec().Model, "3/8 inch");
        EXPECT_EQ(fat.Rec().tp, 0);
        EXPECT_EQ(fat.Rec().cb, 0);
    }
}

TEST_F(FinAndTubeCatalogue, ReadsTheFixedLegacyRecord) {
    std::uint8_t raw[FatLegacyRecordSize] = {};
    const std::string maker = "TYPICAL";
    raw[0] = static_cast<std::uint8_t>(maker.size());
    std::memcpy(raw + 1, maker.data(), maker.size());
    raw[256] = 4;
    auto put = [&](int offset, auto value) { std::memcpy(raw + offset, &value, sizeof value); };
    put(264, 0.686);
    put(272, 1.72);
    put(280, 2.5);
    put(288, std::int32_t{12});
    put(296, 9.0);
    put(304, std::int32_t{110});
    put(312, 0.033);
    put(320, 0.0381);
    put(328, 0.0125222);
    put(336, 0.013335);
    put(344, 0.00015);
    put(352, 1.0);
    raw[360] = 1;
    put(364, std::int32_t{2});
    raw[368] = 1;
    raw[369] = 7;
    raw[370] = 2;
    put(376, 0.0012);
    std::string data(reinterpret_cast<const char*>(raw), sizeof raw);
    data += "\x02\x2A";

    TFinAndTube fat;
    TModelRec start;
    start.Code = 4;
    start.tp = 1;
    start.Model = "old";
    fat.SetModelRec(start);
    TValueReader r(data);
    fat.ReadStream(r);
    EXPECT_EQ(r.Position(), 384u);
    const TModelRec& rec = fat.Rec();
    EXPECT_EQ(rec.Mnf, "Typical"); // fitted to the catalogue entry
    EXPECT_EQ(rec.Model, "1/2 inch");
    EXPECT_EQ(rec.Code, 4);
    EXPECT_DOUBLE_EQ(rec.Rows, 2.5);
    EXPECT_DOUBLE_EQ(rec.fpi, 12);
    EXPECT_TRUE(rec.Rifle);
    EXPECT_EQ(rec.Sections, 2);
    EXPECT_EQ(rec.Mt, 7); // the record's brass tube survives the fit
    EXPECT_EQ(rec.Mc, 2);
    EXPECT_DOUBLE_EQ(rec.tc, 0.0012);
    EXPECT_EQ(rec.tp, 0);
}

// The maker name of the fixed record is Windows-1252 on disk; one with an accented letter must
// still be recognised as a catalogue maker and read as the fixed record.
TEST_F(CatalogueTest, LegacyRecordOfAnAccentedMaker) {
    WriteCatalogue(R"(<?xml version="1.0" encoding="UTF-8"?>
<catalog kind="coil" version="1.0.0.0" developer="orvantis">
  <item>
    <maker>Kältebau</maker>
    <model name="1/2 inch" d="4"><tube id="12.5222" od="13.335"/><pat sx="33" sy="38.1"/></model>
  </item>
</catalog>
)");
    std::uint8_t raw[FatLegacyRecordSize] = {};
    const std::string maker = "K\xE4ltebau"; // Windows-1252
    raw[0] = static_cast<std::uint8_t>(maker.size());
    std::memcpy(raw + 1, maker.data(), maker.size());
    raw[256] = 4;
    auto put = [&](int offset, auto value) { std::memcpy(raw + offset, &value, sizeof value); };
    put(264, 0.686);
    put(272, 1.72);
    put(280, 3.0);
    put(288, std::int32_t{8});
    put(296, 9.0);
    put(312, 0.033);
    put(320, 0.0381);
    put(328, 0.0125222);
    put(336, 0.013335);
    put(344, 0.00015);
    put(352, 1.0);
    TFinAndTube fat;
    const std::string data(reinterpret_cast<const char*>(raw), sizeof raw);
    TValueReader r(data);
    fat.ReadStream(r);
    EXPECT_EQ(r.Position(), 384u);
    EXPECT_EQ(fat.Rec().Mnf, "Kältebau");
    EXPECT_EQ(fat.ModelString(), "686 x 1720  3r  8f  9c");
}

TEST_F(FinAndTubeCatalogue, StreamErrorsPropagateAndChangeNothing) {
    TFinAndTube fat("Typical", 4, 4, "686 1720 3r 8f 9c");
    TValueWriter w;
    fat.WriteStream(w);
    const TModelRec before = fat.Rec();
    TFinAndTube target("Typical", 3, 4, "544 720 4r 12f 14c");
    const TModelRec targetBefore = target.Rec();

    TValueReader shortStream(std::string_view(w.Data()).substr(0, w.Size() - 3));
    EXPECT_THROW(target.ReadStream(shortStream), EReadError);
    EXPECT_EQ(target.Rec(), targetBefore);

    std::string bad = w.Data();
    bad[bad.find("\x02\x04")] = '\x07'; // the tube code under a tag no integer has
    TValueReader badTag(bad);
    EXPECT_THROW(target.ReadStream(badTag), EReadError);
    EXPECT_EQ(target.Rec(), targetBefore);
    EXPECT_EQ(fat.Rec(), before);
}

TEST_F(FinAndTubeCatalogue, XmlNodeWritesEveryFieldAndReadsBack) {
    TFinAndTube fat("Typical", 4, 4, "686 1720 3r 8f 9c");
    TModelRec rec = fat.Rec();
    rec.Rows = 3.7;
    fat.SetModelRec(rec);

    TXMLFile xml;
    TXMLNode root;
    xml.NewDocument("datafile", "velko", root, "1.0.0.0");
    TXMLNode velko;
    xml.FindPath(root, {"velko"}, velko, true);
    fat.WriteXml(xml, velko);
    fat.WriteXml(xml, velko); // a second write reuses the elements

    const TXMLNode node = velko.child("fat");
    std::vector<std::string> names;
    for (auto c = node.first_child(); c; c = c.next_sibling())
        names.push_back(c.name());
    const std::vector<std::string> expected = {
        "Mnf", "Tube",  "Model",    "Code", "fHeight", "fLength", "Rows", "fpi", "Circ",
        "cb",  "Serp",  "Sx",       "Sy",   "tp",      "ID",      "OD",   "tf",  "fc",
        "ft",  "Rifle", "Sections", "Mf",   "Mt",      "Mc",      "tc"};
    EXPECT_EQ(names, expected);
    EXPECT_STREQ(node.child("Sx").text().get(), "0.0330000");
    EXPECT_STREQ(node.child("fHeight").text().get(), "0.686");
    EXPECT_STREQ(node.child("Rows").text().get(), "3.7");
    EXPECT_STREQ(node.child("fc").text().get(), "1.00000");
    EXPECT_STREQ(node.child("Rifle").text().get(), "false");
    EXPECT_STREQ(node.child("Code").attribute("caption").value(), "CD");
    EXPECT_STREQ(node.child("cb").attribute("text").value(), "Tubes high");
    EXPECT_STREQ(node.child("tp").attribute("text").value(), "Staggered");
    EXPECT_STREQ(node.child("Mt").attribute("caption").value(), "Cu");
    EXPECT_STREQ(node.child("Serp").attribute("caption").value(),
                 SerpentineText(fat.GetSerpentine()).c_str());

    TFinAndTube back;
    back.ReadXml(xml, velko);
    EXPECT_DOUBLE_EQ(back.Rec().Rows, 3.7); // the document keeps fractional rows
    EXPECT_EQ(back.Rec().Model, "1/2 inch");
    EXPECT_EQ(back.ModelString(), fat.ModelString());
    EXPECT_NEAR(back.Rec().Sx, fat.Rec().Sx, 1e-12);

    // The older element name, and a node with neither leaves the definition alone.
    node.parent().remove_child("fat");
    TXMLNode old;
    xml.FindPath(velko, {"finandtube"}, old, true);
    TXMLNode child;
    xml.WriteFloat(old, "fLength", child, true, "%0.6g", 2.0);
    TFinAndTube fromOld("Typical", 4, 4, "686 1720 3r 8f 9c");
    fromOld.ReadXml(xml, velko);
    EXPECT_DOUBLE_EQ(fromOld.Rec().fLength, 2.0);
    EXPECT_DOUBLE_EQ(fromOld.Rec().fHeight, 0.686);
    TFinAndTube untouched("Typical", 4, 4, "686 1720 3r 8f 9c");
    const TModelRec u = untouched.Rec();
    untouched.ReadXml(xml, root);
    EXPECT_EQ(untouched.Rec(), u);
}

TEST_F(FinAndTubeCatalogue, ManufacturingReportLines) {
    TFinAndTube fat("Typical", 4, 4, "686 1720 3r 8f 9c");
    TRichReport sink;
    fat.ManufacturingReport(sink);
    const std::string text = sink.PlainText();
    const std::string expected_start = "\nCoil Manufacturing Report\nTypical (1/2 inch)\n"
                                       "686 x 1720  3r  8f  9c\n\nDimensions\n"
                                       "Height\t686.0\tmm\nLength\t1720.0\tmm\nDepth\t99.0\tmm\n"
                                       "Rows\t3.0\t\nFins\t8.00\tfpi\nWeight\t";
    EXPECT_EQ(text.substr(0, expected_start.size()), expected_start);
    EXPECT_NE(text.find("\nCircuiting\nTubes High\t18\t\nTube Count\t54.0\t\nCircuits\t9\t\n"
                        "Circuit Basis\tTubes high\nTubes/Circuits\t6\t\nUnlinked tubes\t0\t\n"
                        "Serpentine\t1/2\t\nEq Length\t"),
              std::string::npos);
    EXPECT_NE(text.find("\nConnections\tSame end\t\n\nTube (Staggered Pattern)\nID\t12.522\tmm\n"
                        "OD\t13.335\tmm\nSx\t33.000\tmm\nSy\t38.100\tmm\n\nFin\n"
                        "Thickness\t0.150\tmm\nArea factor\t1.000\tmm\n\nMaterial\nFin\tAl\t\n"
                        "Tube\tCu\t\nCasing\tGI\t\n"),
              std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 11), "Casing\tGI\t\n");

    // Headings are bold, every line 8 points.
    for (const auto& line : sink.Lines())
        for (const auto& run : line.Runs) {
            EXPECT_EQ(run.Size, 8);
            const bool heading =
                run.Text.find('\t') == std::string::npos &&
                (run.Text == "Coil Manufacturing Report" || run.Text == "Dimensions" ||
                 run.Text == "Circuiting" || run.Text.starts_with("Tube (") || run.Text == "Fin" ||
                 run.Text == "Material");
            EXPECT_EQ(run.Style == fsBold, heading) << run.Text;
        }

    // A maker with a model name of its own adds it under the model string; 7 circuits of 54
    // tubes leave 54 - 7 x 7 = 5 tubes unlinked.
    TModelRec rec = fat.Rec();
    rec.Mnf = "GEA";
    rec.Circ = 7;
    fat.SetModelRec(rec);
    TRichReport gea;
    fat.ManufacturingReport(gea);
    EXPECT_NE(gea.PlainText().find("686 x 1720  3r  8f  7c\n18T 3.0NR 1720A 3P 7NC\n\n"),
              std::string::npos);
    EXPECT_NE(gea.PlainText().find("Tubes/Circuits\t7\t\nUnlinked tubes\t5\t\n"),
              std::string::npos);
}

} // namespace
} // namespace velko
