// The air-state text forms, validity messages, property-pair selection and air-state items.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <utility>
#include <cstring>
#include <cstdint>
#include <string>
#include <thread>

#include "files/TxErrors.h"
#include "files/TxFormat.h"
#include "psychro/TxAirCombin.h"
#include "psychro/TxAirState.h"
#include "psychro/TxPsyPoint.h"
#include "psychro/TxPsychro.h"
#include "TestRandom.h"

using namespace velko;

namespace {

constexpr double kStd = 101.325;

TEST(ParseAirState, DryBulbAndWetBulb) {
    const TAirStateRec r = ParseAirState("25/17", kStd, 0.5);
    EXPECT_EQ(r.pa, kStd);
    EXPECT_EQ(r.db, 25);
    EXPECT_EQ(r.wb, 17);
    // The reference state for 25/17 at standard pressure.
    EXPECT_NEAR(r.wa, 0.00880447812334, 1e-10);
    EXPECT_NEAR(r.ha, 47.5794080192, 1e-6);
    EXPECT_NEAR(r.rh, 0.446284113073, 1e-9);
    EXPECT_NEAR(r.td, 12.1268926718, 1e-6);
    EXPECT_NEAR(r.ro, 1.17771020491, 1e-9);
    EXPECT_GT(r.k, 0);
    EXPECT_GT(r.mu, 0);
    EXPECT_EQ(FormatDbWb(r, "%0.1f"), "25.0/17.0");
    EXPECT_EQ(FormatDbWb(r, "%0.3f"), "25.000/17.000");
    EXPECT_EQ(AirStateMessage(r), "");
}

TEST(ParseAirState, ClampsIntoTheUsableRange) {
    // Dry bulb above 99: 99, and the wet bulb lifted to the 1 % humidity wet bulb (about 33 °C).
    TAirStateRec r = ParseAirState("120/20", kStd, 0.5);
    EXPECT_EQ(r.db, 99);
    EXPECT_NEAR(r.wb, WetBulb(kStd, 99, 0.01), 1e-12);
    EXPECT_NEAR(r.wb, 33, 1.0);
    EXPECT_NEAR(r.rh, 0.01, 1e-9);
    // Below -60: -60 with the wet bulb of -60 °C at 1 %.
    r = ParseAirState("-70/-80", kStd, 0.5);
    EXPECT_EQ(r.db, -60);
    EXPECT_NEAR(r.wb, WetBulb(kStd, -60, 0.01), 1e-12);
    EXPECT_NEAR(r.rh, 0.01, 1e-9);
    EXPECT_EQ(PsyStatus(), psOk);
    // A wet bulb above the dry bulb comes down to it: saturated.
    r = ParseAirState("20/25", kStd, 0.5);
    EXPECT_EQ(r.db, 20);
    EXPECT_EQ(r.wb, 20);
    EXPECT_NEAR(r.rh, 1.0, 1e-12);
    // Blanks around the numbers are allowed.
    r = ParseAirState(" 35 / 24 ", kStd, 0.5);
    EXPECT_EQ(r.db, 35);
    EXPECT_EQ(r.wb, 24);
}

TEST(ParseAirState, LoneDryBulbTakesTheDefaultHumidity) {
    const TAirStateRec r = ParseAirState("30", 90.0, 0.5);
    EXPECT_EQ(r.db, 30);
    EXPECT_EQ(r.pa, 90.0);
    EXPECT_NEAR(r.wb, WetBulb(90.0, 30, 0.5), 1e-12);
    EXPECT_NEAR(r.rh, 0.5, 1e-9);
    EXPECT_EQ(ParseAirState("150", kStd, 0.5).db, 99);
}

TEST(ParseAirState, UnreadableNumbersRaiseTheConversionError) {
    for (const char* text : {"", "abc", "25/", "/17", "25/x", "25/17/3", "25,5/17", "nan/1"})
        EXPECT_THROW(ParseAirState(text, kStd, 0.5), EConvertError) << text;
}

// The kept answers of the driest air's wet bulb are the solve's, status included, whether an
// input comes back at once, after many others or never; failing inputs (a pressure or dry bulb
// out of range, NaN) keep their own answer and status too.
TEST(LowestWetBulb, KeptAnswersAreTheSolves) {
    velko::test::XorShift64 next(0x9E3779B97F4A7C15ull);
    std::vector<std::pair<double, double>> inputs = {
        {kStd, 26.7}, {kStd, 26.7}, {kStd, -0.0}, {kStd, 0.0}, {kStd, 99}, {kStd, -60},
        {10.0, 20.0}, {kStd, 500.0}, {kStd, std::nan("")}, {kStd, 26.7}, {69.65, 0.01}};
    for (int i = 0; i < 6000; ++i) {
        const double pa = (next() % 4 == 0) ? 70 + static_cast<double>(next() % 5000) / 100.0 : kStd;
        const double db = (static_cast<double>(next() % 1600) - 600) / 10.0; // repeats often
        inputs.push_back({pa, db});
        if (next() % 8 == 0) inputs.push_back(inputs[next() % inputs.size()]);
    }
    auto bits = [](double v) {
        std::uint64_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    for (const auto& [pa, db] : inputs) {
        const double want = WetBulb(pa, db, 0.01, pmTF);
        const int wantStatus = PsyStatus();
        int status = -1;
        const double got = LowestWetBulb(pa, db, status);
        ASSERT_EQ(bits(got), bits(want)) << pa << " " << db;
        ASSERT_EQ(status, wantStatus) << pa << " " << db;
    }
}

TEST(AirStateOfPair, KeptStatesAreTheSolves) {
    // The state worked out the long way: clamped dry bulb, wet bulb between the driest air's
    // and the dry bulb, then the library's state from the pair.
    auto solved = [](double db, double wb, double pa) {
        if (db < -60) db = -60;
        if (db > 99) db = 99;
        if (wb > db) wb = db;
        const double wmin = WetBulb(pa, db, 0.01, pmTF);
        if (wb < wmin) wb = wmin;
        TAirStateRec rec;
        SetState(rec, pa, db, wb, pmTB);
        return rec;
    };
    velko::test::XorShift64 next(0x2545F4914F6CDD1Dull);
    struct Input {
        double db, wb, pa;
    };
    std::vector<Input> inputs = {{26.7, 19.4, kStd},  {26.7, 19.4, kStd}, {-0.0, -0.0, kStd},
                                 {0.0, 0.0, kStd},    {120, 30, kStd},    {-80, -90, kStd},
                                 {35, 40, kStd},      {35, 24, 0.5},      {35, 24, 2000},
                                 {std::nan(""), 20, kStd}, {30, std::nan(""), kStd},
                                 {95, 94, 60},        {26.7, 19.4, 90}};
    for (int i = 0; i < 30000; ++i) {
        // Tenths of a degree, so the same air comes back, sometimes after many others.
        const double pa = next() % 5 == 0 ? 60 + static_cast<double>(next() % 6000) / 100.0 : kStd;
        const double db = (static_cast<double>(next() % 1800) - 700) / 10.0;
        const double wb = db - static_cast<double>(next() % 300) / 10.0;
        inputs.push_back({db, wb, pa});
        if (next() % 4 == 0) inputs.push_back(inputs[next() % inputs.size()]);
        if (next() % 8 == 0) inputs.push_back({db, wb, pa == kStd ? 95.0 : kStd}); // same air
    }
    auto bits = [](double v) {
        std::uint64_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    for (const Input& in : inputs) {
        const TAirStateRec want = solved(in.db, in.wb, in.pa);
        const int wantStatus = PsyStatus();
        Psychro().SetStatus(psNoSolution); // a kept answer must leave its own status
        const TAirStateRec got = AirStateOfPair(in.db, in.wb, in.pa);
        for (int f = 0; f < 15; ++f)
            ASSERT_EQ(bits(AirField(got, f)), bits(AirField(want, f)))
                << in.db << "/" << in.wb << " at " << in.pa << ", field " << f;
        ASSERT_EQ(PsyStatus(), wantStatus) << in.db << "/" << in.wb << " at " << in.pa;
        // The off-coil air of the same moisture finds the dew point handed back with a kept
        // state; it must be the one a fresh solve gives.
        if (wantStatus != psOk) continue;
        TAirStateRec warmer = got, kept, fresh;
        warmer.db += 7;
        const int keptStatus = AirState(kept, warmer, pmTW);
        KeepDewPoint(TDewPointMemo{});
        ASSERT_EQ(AirState(fresh, warmer, pmTW), keptStatus);
        ASSERT_EQ(bits(kept.td), bits(fresh.td)) << in.db << "/" << in.wb << " at " << in.pa;
    }
    // Another thread solves without the kept states, to the same bits.
    std::vector<TAirStateRec> theirs(64), wanted(64);
    std::thread other([&] {
        for (std::size_t i = 0; i < theirs.size(); ++i) {
            const Input& in = inputs[i];
            wanted[i] = solved(in.db, in.wb, in.pa);
            theirs[i] = AirStateOfPair(in.db, in.wb, in.pa);
        }
    });
    other.join();
    for (std::size_t i = 0; i < theirs.size(); ++i)
        for (int f = 0; f < 15; ++f)
            ASSERT_EQ(bits(AirField(theirs[i], f)), bits(AirField(wanted[i], f))) << i << " " << f;
}

TEST(NormaliseAirText, NumbersAndTexts) {
    const double wb45 = WetBulb(kStd, 35, 0.45);
    EXPECT_EQ(NormaliseAirText(35.0, kStd, 0.45), "35.0/" + Format("%0.1f", wb45));
    EXPECT_EQ(NormaliseAirText("35", kStd, 0.45), "35.0/" + Format("%0.1f", wb45));
    // A pair goes through the reader with its clamps; a lone number is not clamped.
    EXPECT_EQ(NormaliseAirText("24/17", kStd, 0.45), "24.0/17.0");
    EXPECT_EQ(NormaliseAirText("20/25", kStd, 0.45), "20.0/20.0");
    EXPECT_EQ(NormaliseAirText("-65", kStd, 0.45).substr(0, 6), "-65.0/");
    EXPECT_THROW(NormaliseAirText("warm", kStd, 0.45), EConvertError);
}

// ---- validity messages ----

struct MessageCase {
    const char* name;
    void (*change)(TAirStateRec&);
    const char* message;
};

const MessageCase kMessages[] = {
    {"valid", [](TAirStateRec&) {}, ""},
    {"db high", [](TAirStateRec& r) { r.db = 99.5; }, "Dry bulb too high..."},
    {"db and wb high: dry bulb first",
     [](TAirStateRec& r) {
         r.db = 120;
         r.wb = 110;
     },
     "Dry bulb too high..."},
    {"wb high", [](TAirStateRec& r) { r.wb = 99.01; }, "Wet bulb too high..."},
    {"db low", [](TAirStateRec& r) { r.db = -60.5; }, "Dry bulb too low..."},
    {"wb low", [](TAirStateRec& r) { r.wb = -61; }, "Wet bulb too low..."},
    {"wb 0.05 above db", [](TAirStateRec& r) { r.wb = r.db + 0.05; }, ""},
    {"wb 0.2 above db", [](TAirStateRec& r) { r.wb = r.db + 0.2; }, "Wet Bulb > Dry Bulb °C..."},
    {"rh slightly negative", [](TAirStateRec& r) { r.rh = -0.005; }, ""},
    {"rh negative", [](TAirStateRec& r) { r.rh = -0.02; }, "Low Relative Humidity..."},
    {"rh 1", [](TAirStateRec& r) { r.rh = 1.0; }, ""},
    {"rh 1.02", [](TAirStateRec& r) { r.rh = 1.02; }, "High Relative Humidity..."},
    {"wa negative", [](TAirStateRec& r) { r.wa = -0.0001; }, "Absolute Humidity < 0 g/kg..."},
    {"NaN dry bulb", [](TAirStateRec& r) { r.db = std::nan(""); }, "Bad data..."},
    {"NaN density", [](TAirStateRec& r) { r.ro = std::nan(""); }, "Bad data..."},
    {"infinite wet bulb", [](TAirStateRec& r) { r.wb = -HUGE_VAL; }, "Wet bulb too low..."},
};

class AirStateMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(AirStateMessageTest, FirstFailingCheckDecides) {
    TAirStateRec r;
    ASSERT_EQ(SetState(r, kStd, 25, 17, pmTB), psOk);
    GetParam().change(r);
    EXPECT_EQ(AirStateMessage(r), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Checks, AirStateMessageTest, ::testing::ValuesIn(kMessages),
                         [](const auto& info) {
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

TEST(AirStateMessageTest, LibraryFailureIsBadData) {
    TAirStateRec good, bad;
    ASSERT_EQ(SetState(good, kStd, 25, 17, pmTB), psOk);
    EXPECT_NE(SetState(bad, kStd, 25, 0.5, 99), psOk); // no such mode
    EXPECT_EQ(AirStateMessage(good), "Bad data...");
    EXPECT_EQ(AirStateMessage(bad), "Bad data...");
    Psychro().Reset();
    EXPECT_EQ(AirStateMessage(good), "");
}

// ---- pair selection ----

TEST(AirCombin, RecencySearchFollowsTheEntries) {
    TAirCombin c;
    EXPECT_EQ(c.Letters, "tb");
    EXPECT_EQ(c.Pair.Count(), 0u);
    EXPECT_EQ(c.Mode, 0);
    c.Update(3); // enthalpy
    EXPECT_EQ(c.Letters, "htb");
    EXPECT_EQ(c.Pair, TCharSet::Of('h', 't'));
    EXPECT_EQ(c.Mode, 1);
    c.Update(5); // relative humidity
    EXPECT_EQ(c.Letters, "fhtb");
    EXPECT_EQ(c.Pair, TCharSet::Of('f', 'h'));
    EXPECT_EQ(c.Mode, 16);
    c.Update(6); // dew point: {d, f}
    EXPECT_EQ(c.Mode, 28);
    c.Update(7); // vapour pressure: {v, d} is no pair, so {v, f}
    EXPECT_EQ(c.Letters, "vdfhtb");
    EXPECT_EQ(c.Pair, TCharSet::Of('v', 'f'));
    EXPECT_TRUE(c.HasPair('f', 'v'));
    EXPECT_FALSE(c.HasPair('v', 'd'));
    EXPECT_EQ(c.Mode, 29);
    // Re-entering an older letter moves it to the front.
    c.Update(1);
    EXPECT_EQ(c.Letters, "tvdfhb");
    EXPECT_EQ(c.Pair, TCharSet::Of('t', 'v'));
    EXPECT_EQ(c.Mode, 5);
    // Dry bulb then wet bulb always ends on {t, b}, mode 0.
    c.Update(2);
    EXPECT_EQ(c.Pair, TCharSet::Of('b', 't'));
    EXPECT_EQ(c.Mode, 0);
    c.Update(12); // outside the alphabet
    EXPECT_EQ(c.Letters, "btvdfh");
}

TEST(AirCombin, PairsWithoutAModeAreSkipped) {
    // Specific heat is never a pair member: the search moves on to the next letter.
    TAirCombin c;
    c.Update(10);
    EXPECT_EQ(c.Letters, "ctb");
    EXPECT_EQ(c.Pair, TCharSet::Of('t', 'b'));
    EXPECT_EQ(c.Mode, 0);
    // Density pairs only with the dry or wet bulb.
    c.Update(9);
    EXPECT_EQ(c.Pair, TCharSet::Of('r', 't'));
    EXPECT_EQ(c.Mode, 7);
    // When no pair of the letters qualifies, the last one tried stays with mode 0.
    TAirCombin lone;
    lone.Letters = "";
    lone.Update(4);
    lone.Update(6); // "dw": two moisture measures
    EXPECT_EQ(lone.Pair, TCharSet::Of('d', 'w'));
    EXPECT_EQ(lone.Mode, 0);
}

TEST(AirCombin, SelectModeTable) {
    const std::string letters = "ptbhwfdvsrcz";
    int pairs = 0;
    for (char a : letters)
        for (char b : letters) {
            if (a >= b) continue;
            TAirCombin c;
            c.Pair = TCharSet::Of(a, b);
            const int mode = PairMode(a, b);
            EXPECT_EQ(c.SelectMode(), mode >= 0) << a << b;
            EXPECT_EQ(c.Mode, mode >= 0 ? mode : 0) << a << b;
            pairs += mode >= 0;
        }
    EXPECT_EQ(pairs, 26);
    for (const char* none : {"wd", "dv", "ts", "rh", "pt", "ct", "zb", "rw"})
        EXPECT_EQ(PairMode(none[0], none[1]), -1) << none;
    TCombin base;
    base.Pair = TCharSet::Of('t', 'b');
    EXPECT_THROW(base.SelectMode(), EAbstractError);
}

// ---- air-state items ----

class FixedCursor : public ICursorPosition {
public:
    void GetCursorPos(int& x, int& y) const override {
        x = 321;
        y = 123;
    }
};

TEST(PsyPoint, CreationAndPosition) {
    FixedCursor cursor;
    SetCursorPosition(&cursor);
    TPsyPoint p("Node", 1, "", ParseAirState("25/17", kStd, 0.5));
    EXPECT_EQ(p.Name, "Node1");
    EXPECT_EQ(p.ItemName, "Node1");
    EXPECT_EQ(TPsyPoint("Node", 2, "Air", p.AirRec).ItemName, "Air");
    EXPECT_EQ(p.Left, -99);
    EXPECT_EQ(p.Top, -99);
    EXPECT_EQ(p.Box, nullptr);
    p.SetPosition(-99, -99);
    EXPECT_EQ(p.Left, 321);
    EXPECT_EQ(p.Top, 123);
    p.SetPosition(10, -99);
    EXPECT_EQ(p.Left, 10);
    EXPECT_EQ(p.Top, 123);
    p.SetPosition(-98, 40); // -98 is a position
    EXPECT_EQ(p.Left, -98);
    EXPECT_EQ(p.Top, 40);
    SetCursorPosition(nullptr);
    TPsyPoint q("Node", 3, "", p.AirRec);
    q.SetPosition(5, -99);
    EXPECT_EQ(q.Left, 5);
    EXPECT_EQ(q.Top, 0);
}

TEST(PsyPoint, RecalculateFromTheEditedPair) {
    TPsyPoint p("Node", 1, "Air", ParseAirState("25/17", kStd, 0.5));
    p.AirRec.ma = 3.0;
    p.AirRec.rh = 0.5; // typed: dry bulb and relative humidity now fix the state
    p.Recalculate(pmTF);
    EXPECT_EQ(p.AirRec.db, 25);
    EXPECT_NEAR(p.AirRec.rh, 0.5, 1e-12);
    EXPECT_NEAR(p.AirRec.wb, WetBulb(kStd, 25, 0.5), 1e-9);
    EXPECT_EQ(p.AirRec.ma, 3.0);
    // A new pressure with the same pair recomputes the rest.
    const double wbStd = p.AirRec.wb;
    p.AirRec.pa = 80;
    p.Recalculate(pmTF);
    EXPECT_EQ(p.AirRec.pa, 80);
    EXPECT_NEAR(p.AirRec.rh, 0.5, 1e-12);
    EXPECT_LT(p.AirRec.wb, wbStd);
}

TEST(PsyPoint, RecalculateReportsInvalidStates) {
    TPsyPoint p("Node", 1, "Air", ParseAirState("25/17", kStd, 0.5));
    p.AirRec.wb = 26;
    try {
        p.Recalculate(pmTB);
        FAIL() << "no error";
    } catch (const EVelkoError& e) {
        EXPECT_STREQ(e.what(), "Wet Bulb > Dry Bulb °C...");
    }
    EXPECT_EQ(p.AirRec.wb, 26); // the typed values stay visible
    EXPECT_EQ(p.AirRec.db, 25);
    p.AirRec.rh = 1.5;
    EXPECT_THROW(p.Recalculate(pmTF), EVelkoError);
    p.AirRec = ParseAirState("25/17", kStd, 0.5);
    EXPECT_NO_THROW(p.Recalculate(pmTB));
}

} // namespace
