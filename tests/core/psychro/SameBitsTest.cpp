// The property library gives the bits and statuses of the library as it was before its speed
// work (kept in ReferencePsychro.cpp), for states of every mode, wet bulbs and on-coil pairs.
// The questions come in an order that makes the library's kept answers both hit and miss.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "ReferencePsychro.h"
#include "TestRandom.h"
#include "psychro/TxAirState.h"
#include "psychro/TxLibm.h"
#include "psychro/TxPsychro.h"

using namespace velko;

namespace {

constexpr double kStd = 101.325;
constexpr int kModes[] = {0,  1,  2,  3,  4,  5,  7,  8,  9,  10, 11, 12, 13,
                          14, 15, 16, 17, 18, 19, 25, 26, 28, 29, 30, 31, 32};

std::uint64_t Bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// A wet bulb of -0 °C given with a saturation pressure (pmBS) leaves the library as std::fmin
// of -0 and the +0 dry bulb, whose sign the compiler's folding decides: two builds of the same
// source differ there, so that one zero is compared by value.
bool SignOfZeroOnly(const TAirStateRec& got, const TAirStateRec& want, int f, int mode) {
    return mode == pmBS && f == 2 && AirField(got, f) == 0.0 && AirField(want, f) == 0.0;
}

void ExpectSameRecord(const TAirStateRec& got, const TAirStateRec& want, const char* what,
                      double pa, double v1, double v2, int mode) {
    for (int f = 0; f < 15; ++f) {
        if (SignOfZeroOnly(got, want, f, mode)) continue;
        ASSERT_EQ(Bits(AirField(got, f)), Bits(AirField(want, f)))
            << what << " field " << f << " of (" << pa << ", " << v1 << ", " << v2 << ") mode "
            << mode << ": " << AirField(got, f) << " vs " << AirField(want, f);
    }
}

class Draw {
public:
    explicit Draw(std::uint64_t seed) : next_(seed) {}
    double Uniform(double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(next_() >> 11) * 0x1p-53;
    }
    std::uint64_t operator()() { return next_(); }
    // Dry bulbs in tenths (so they come back), or anywhere, or at an edge of a formulation.
    double Temperature() {
        static constexpr double kEdges[] = {-100, -99.99, -60, -0.0, 0.0, 0.01, 0.0100000001,
                                            0.00999999, 99, 99.9, 100, 150, 199.99, 200, -120};
        switch (next_() % 6) {
        case 0: return kEdges[next_() % std::size(kEdges)];
        case 1: return Uniform(-110, 210);
        default: return (static_cast<double>(next_() % 1400) - 400) / 10.0;
        }
    }
    double Pressure() {
        static constexpr double kEdges[] = {1.0, 1000.0, 0.999, 1000.5, 10, 50, 60, 70};
        switch (next_() % 8) {
        case 0: return kEdges[next_() % std::size(kEdges)];
        case 1: return Uniform(1, 1000);
        case 2: return Uniform(60, 110);
        default: return kStd;
        }
    }

private:
    velko::test::XorShift64 next_;
};

TEST(SameBits, StatesOfEveryModeFromRandomAndEdgeStates) {
    Draw draw(0x5DEECE66Dull);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    int compared = 0, good = 0;
    TAirStateRec previous;
    for (int i = 0; i < 12000; ++i) {
        // A state to take the pairs from: mostly real air, sometimes raw numbers of any kind.
        const double pa = draw.Pressure();
        double db = draw.Temperature();
        double wb = db - draw.Uniform(0, 1) * draw.Uniform(0, 40);
        if (draw() % 10 == 0) wb = db; // saturated
        if (draw() % 20 == 0) wb = db + 0.5;
        TAirStateRec in;
        int wantStatus = 0;
        was::SetState(wantStatus, in, pa, db, wb, pmTB);
        if (draw() % 8 == 0) {
            const double odd[] = {nan, inf, -inf, -0.0, 0.0, -1e-13, 1e300, 2.0, 1.0 + 1e-10};
            AirField(in, static_cast<int>(draw() % 11)) = odd[draw() % std::size(odd)];
        }
        if (draw() % 6 == 0) in = previous; // the same questions again
        previous = in;
        for (int mode : kModes) {
            TAirStateRec want, got;
            want.z = got.z = draw() % 3 == 0 ? 1.5 : 0.0;
            want.ma = got.ma = 2.5;
            TAirStateRec wantIn = in, gotIn = in;
            int wantSt = -1;
            const int wantRet = was::AirState(wantSt, want, wantIn, mode);
            const int gotRet = AirState(got, gotIn, mode);
            ASSERT_EQ(gotRet, wantRet) << "mode " << mode << " at " << in.pa << ", " << in.db;
            ASSERT_EQ(PsyStatus(), wantSt);
            ExpectSameRecord(got, want, "AirState", in.pa, in.db, in.wb, mode);
            // The record given as its own input.
            TAirStateRec same = in;
            ASSERT_EQ(AirState(same, same, mode), wantRet);
            ExpectSameRecord(same, want, "AirState in place", in.pa, in.db, in.wb, mode);
            if (gotRet == psOk) ++good;
            ++compared;
        }
        // SetState with raw pairs: the record's z and ma are carried, the rest comes out.
        for (int k = 0; k < 4; ++k) {
            const int mode = kModes[draw() % std::size(kModes)];
            const double v1 = k == 0 ? db : AirField(in, 1 + static_cast<int>(draw() % 9));
            const double v2 = AirField(in, 1 + static_cast<int>(draw() % 9)) *
                              (draw() % 4 == 0 ? draw.Uniform(0.9, 1.1) : 1.0);
            TAirStateRec want, got;
            want.z = got.z = 3.0;
            int wantSt = -1;
            const int wantRet = was::SetState(wantSt, want, pa, v1, v2, mode);
            ASSERT_EQ(SetState(got, pa, v1, v2, mode), wantRet);
            ASSERT_EQ(PsyStatus(), wantSt);
            ExpectSameRecord(got, want, "SetState", pa, v1, v2, mode);
        }
    }
    // Most questions have an answer, so the arithmetic is compared, not only the refusals.
    EXPECT_GT(good, compared / 3);
}

TEST(SameBits, WetBulbsOfEveryMode) {
    Draw draw(0x123456789ull);
    for (int i = 0; i < 20000; ++i) {
        const double pa = draw.Pressure();
        const double db = draw.Temperature();
        const int mode = draw() % 3 == 0 ? kModes[draw() % std::size(kModes)] : pmTF;
        double v2 = draw.Uniform(-0.1, 1.1);
        if (draw() % 5 == 0) v2 = draw() % 2 ? 0.01 : 1.0;
        if (mode != pmTF && mode != pmBF && mode != pmHF) v2 = draw.Uniform(-10, 60);
        int wantSt = -1;
        const double want = was::WetBulb(wantSt, pa, db, v2, mode);
        const double got = WetBulb(pa, db, v2, mode);
        ASSERT_EQ(Bits(got), Bits(want)) << pa << " " << db << " " << v2 << " mode " << mode;
        ASSERT_EQ(PsyStatus(), wantSt) << pa << " " << db << " " << v2 << " mode " << mode;
        if (draw() % 4 == 0) { // the driest air at the same dry bulb, kept or not
            int status = -1;
            const double lowest = LowestWetBulb(pa, db, status);
            ASSERT_EQ(Bits(lowest), Bits(was::WetBulb(wantSt, pa, db, 0.01, pmTF)));
            ASSERT_EQ(status, wantSt);
        }
    }
}

TEST(SameBits, OnCoilPairsAndTheirOffCoilAir) {
    // The on-coil air the old way: clamped dry bulb, wet bulb between the driest air's and the
    // dry bulb, then the state of the pair; and the off-coil air warmer at the same moisture.
    auto solved = [](double db, double wb, double pa, int& status) {
        db = std::fmin(std::fmax(db, -60.0), 99.0);
        if (wb > db) wb = db;
        const double wmin = was::WetBulb(status, pa, db, 0.01, pmTF);
        if (wb < wmin) wb = wmin;
        TAirStateRec rec;
        was::SetState(status, rec, pa, db, wb, pmTB);
        return rec;
    };
    Draw draw(0xC0FFEEull);
    for (int i = 0; i < 30000; ++i) {
        const double pa = draw() % 5 == 0 ? draw.Pressure() : kStd;
        double db = (static_cast<double>(draw() % 300) + 150) / 10.0;
        double wb = db - static_cast<double>(draw() % 250) / 10.0;
        if (draw() % 10 == 0) {
            db = draw.Temperature();
            wb = db - draw.Uniform(-1, 30);
        }
        int wantStatus = -1;
        const TAirStateRec want = solved(db, wb, pa, wantStatus);
        Psychro().SetStatus(psNoSolution);
        const TAirStateRec got = AirStateOfPair(db, wb, pa);
        ASSERT_EQ(PsyStatus(), wantStatus) << db << "/" << wb << " at " << pa;
        ExpectSameRecord(got, want, "AirStateOfPair", pa, db, wb, 0);
        if (wantStatus != psOk) continue;
        TAirStateRec off = got, wantOff, gotOff;
        off.db += draw.Uniform(0, 25);
        int wantSt = -1;
        const int wantRet = was::AirState(wantSt, wantOff, off, pmTW);
        ASSERT_EQ(AirState(gotOff, off, pmTW), wantRet);
        ASSERT_EQ(PsyStatus(), wantSt);
        ExpectSameRecord(gotOff, wantOff, "off-coil", off.pa, off.db, off.wa, pmTW);
    }
}

} // namespace

namespace {

// The library's exp and log without the C library's errno wrappers give std::exp's and std::log's
// bits, on random bit patterns (every sign, exponent and NaN) and on the edges.
TEST(SameBits, ExpAndLogAreTheCLibrarys) {
    velko::test::XorShift64 next(0xD1B54A32D192ED03ull);
    std::vector<double> xs = {0.0, -0.0, 1.0, -1.0, 1e-320, -1e-320, 709.78, 709.79, -745.2,
                              -745.1, 1e308, std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(), 273.15, 0.611, 1.0 - 1e-16};
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t b = next();
        xs.push_back(std::bit_cast<double>(b));
        // Mostly the arguments the library meets: kelvins, ln of kPa, small exponents.
        xs.push_back(static_cast<double>(b >> 11) * 0x1p-53 * 600.0 - 300.0);
    }
    for (double x : xs) {
        ASSERT_EQ(Bits(libm::Exp(x)), Bits(std::exp(x))) << x;
        ASSERT_EQ(Bits(libm::Log(x)), Bits(std::log(x))) << x;
    }
}

} // namespace
