// The property library against reference states, through every mode code, and on bad input.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "files/TxFormat.h"
#include "psychro/TxAirCombin.h"
#include "psychro/TxPsychro.h"

using namespace velko;

namespace {

struct RefRow {
    int line;
    double pa, db, wb, rh, w, h, td, pv, ps, ro;
};

std::vector<RefRow> LoadReference() {
    std::vector<RefRow> rows;
    std::ifstream in(std::string(VELKO_TEST_DATA) + "/psychro/reference_states.csv");
    std::string text;
    std::getline(in, text); // header
    int line = 1;
    while (std::getline(in, text)) {
        ++line;
        std::vector<double> v;
        std::stringstream ss(text);
        std::string cell;
        while (std::getline(ss, cell, ','))
            v.push_back(StrToFloat(cell));
        if (v.size() != 11) continue;
        rows.push_back({line, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
    }
    return rows;
}

void ExpectFinite(const TAirStateRec& r) {
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(std::isfinite(AirField(r, i))) << "field " << i;
}

// Humidity ratio: 0.1 % or 1e-6 kg/kg.
bool CloseW(double a, double b) {
    return std::fabs(a - b) <= 1e-3 * std::fabs(b) || std::fabs(a - b) <= 1e-6;
}

void PrintTo(const RefRow& r, std::ostream* os) {
    *os << "line " << r.line << ": " << r.pa << " kPa, " << r.db << "/" << r.wb;
}

class ReferenceState : public ::testing::TestWithParam<RefRow> {};

TEST_P(ReferenceState, FromDryBulbAndWetBulb) {
    const RefRow& r = GetParam();
    TAirStateRec s;
    ASSERT_EQ(SetState(s, r.pa, r.db, r.wb, pmTB), psOk);
    EXPECT_EQ(s.pa, r.pa);
    EXPECT_TRUE(CloseW(s.wa, r.w)) << s.wa << " vs " << r.w;
    EXPECT_NEAR(s.ha, r.h, 0.05);
    EXPECT_NEAR(s.td, r.td, 0.01);
    EXPECT_NEAR(s.rh, r.rh, 1e-6);
    EXPECT_NEAR(s.pv, r.pv, 1e-6 * r.pv + 1e-12);
    EXPECT_NEAR(s.ps, r.ps, 1e-6 * r.ps);
    EXPECT_NEAR(s.ro, r.ro, 5e-4 * r.ro);
    EXPECT_GT(s.k, 1e-5);
    EXPECT_GT(s.mu, 1e-6);
    ExpectFinite(s);
}

// Near a 0 °C wet bulb the ice and the water forms of the wet-bulb equation overlap, so a
// humidity there has two wet bulbs; either is a valid answer when it reproduces the humidity.
bool TwoWetBulbs(const RefRow& r) {
    TAirStateRec water, ice;
    if (SetState(water, r.pa, r.db, 0.0, pmTB) != psOk ||
        SetState(ice, r.pa, r.db, -1e-9, pmTB) != psOk)
        return false;
    return r.w >= water.wa && r.w <= ice.wa;
}

TEST_P(ReferenceState, WetBulbAndDewPointFromRelativeHumidity) {
    const RefRow& r = GetParam();
    const double wb = WetBulb(r.pa, r.db, r.rh, pmTF);
    ASSERT_EQ(PsyStatus(), psOk);
    if (std::fabs(wb - r.wb) > 0.01) {
        ASSERT_TRUE(TwoWetBulbs(r)) << "wb " << wb << " vs " << r.wb;
        TAirStateRec back;
        ASSERT_EQ(SetState(back, r.pa, r.db, wb, pmTB), psOk);
        EXPECT_TRUE(CloseW(back.wa, r.w));
    }
    TAirStateRec s;
    ASSERT_EQ(SetState(s, r.pa, r.db, r.rh, pmTF), psOk);
    EXPECT_NEAR(s.td, r.td, 0.01);
    EXPECT_TRUE(CloseW(s.wa, r.w));
    EXPECT_NEAR(s.ha, r.h, 0.05);
    EXPECT_NEAR(s.wb, wb, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Table, ReferenceState, ::testing::ValuesIn(LoadReference()),
                         [](const auto& info) { return "line" + std::to_string(info.param.line); });

// ---- every mode from the state's own pair gives the state back ----

struct ModeCase {
    int mode;
    char a, b;
};
void PrintTo(const ModeCase& m, std::ostream* os) {
    *os << "mode " << m.mode;
}
constexpr ModeCase kModes[] = {
    {0, 't', 'b'},  {1, 't', 'h'},  {2, 't', 'w'},  {3, 't', 'f'},  {4, 't', 'd'},  {5, 't', 'v'},
    {7, 't', 'r'},  {8, 'b', 'h'},  {9, 'b', 'w'},  {10, 'b', 'f'}, {11, 'b', 'd'}, {12, 'b', 'v'},
    {13, 'b', 's'}, {14, 'b', 'r'}, {15, 'h', 'w'}, {16, 'h', 'f'}, {17, 'h', 'd'}, {18, 'h', 'v'},
    {19, 'h', 's'}, {25, 'w', 'f'}, {26, 'w', 's'}, {28, 'f', 'd'}, {29, 'f', 'v'}, {30, 'f', 's'},
    {31, 'd', 's'}, {32, 'v', 's'},
};

int FieldOf(char letter) {
    return static_cast<int>(std::string(kAirAlphabet).find(letter));
}

struct GridState {
    double pa, db, rh;
};

std::vector<GridState> Grid() {
    std::vector<GridState> g;
    for (double pa : {60.0, 101.325, 130.0})
        for (double db : {-55.0, -20.0, -3.0, 12.0, 25.0, 45.0, 80.0})
            for (double rh : {0.03, 0.35, 0.97})
                g.push_back({pa, db, rh});
    // Saturated air: wet bulb and dew point at the dry bulb.
    for (double db : {-30.0, 15.0, 45.0})
        g.push_back({101.325, db, 1.0});
    // Above the boiling point only low humidities exist.
    g.push_back({60.0, 99.0, 0.2});
    g.push_back({101.325, 140.0, 0.1});
    g.push_back({130.0, 149.0, 0.05});
    return g;
}

class ModeRoundTrip : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeRoundTrip, GridStatesComeBack) {
    const ModeCase m = GetParam();
    ASSERT_EQ(PairMode(m.a, m.b), m.mode);
    const int fa = FieldOf(m.a), fb = FieldOf(m.b);
    for (const GridState& g : Grid()) {
        TAirStateRec s0;
        ASSERT_EQ(SetState(s0, g.pa, g.db, g.rh, pmTF), psOk) << g.pa << " " << g.db;
        // Along a wet-bulb line near 0 °C the enthalpy hardly changes: that pair cannot fix
        // the dry bulb there.
        if (m.mode == pmBH && std::fabs(s0.wb) < 2) continue;
        TAirStateRec in;
        in.pa = s0.pa;
        AirField(in, fa) = AirField(s0, fa);
        AirField(in, fb) = AirField(s0, fb);
        in.ma = 1.25;
        in.z = 7;
        TAirStateRec out;
        const std::string where = Format("mode %d at %g kPa %g °C %g", m.mode, g.pa, g.db, g.rh);
        ASSERT_EQ(AirState(out, in, m.mode), psOk) << where;
        EXPECT_NEAR(out.db, s0.db, 1e-6) << where;
        EXPECT_NEAR(out.wb, s0.wb, 1e-6) << where;
        EXPECT_NEAR(out.wa, s0.wa, 1e-7 * s0.wa + 1e-12) << where;
        EXPECT_NEAR(out.ha, s0.ha, 1e-6) << where;
        EXPECT_NEAR(out.rh, s0.rh, 1e-7) << where;
        EXPECT_NEAR(out.td, s0.td, 1e-5) << where; // frost points of very dry air are touchy
        EXPECT_NEAR(out.ro, s0.ro, 1e-9) << where;
        EXPECT_NEAR(out.mu, s0.mu, 1e-12) << where;
        EXPECT_EQ(out.pa, s0.pa);
        EXPECT_EQ(out.ma, 1.25);
        EXPECT_EQ(out.z, 7);
    }
}

INSTANTIATE_TEST_SUITE_P(AllModes, ModeRoundTrip, ::testing::ValuesIn(kModes),
                         [](const auto& info) {
                             return std::string(1, info.param.a) + info.param.b;
                         });

// ---- inputs that describe no state ----

struct BadCase {
    const char* what;
    double pa, v1, v2;
    int mode, status;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.what;
}

class BadInput : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadInput, StatusAndRejectedRecord) {
    const BadCase c = GetParam();
    TAirStateRec r;
    r.ma = 2.5;
    EXPECT_EQ(SetState(r, c.pa, c.v1, c.v2, c.mode), c.status);
    EXPECT_EQ(PsyStatus(), c.status);
    ExpectFinite(r);
    EXPECT_EQ(r.ma, 2.5);
    EXPECT_FALSE(AirStateMessage(r).empty());
}

const BadCase kBad[] = {
    {"wet bulb above dry bulb", 101.325, 20, 25, pmTB, psSupersaturated},
    {"wet bulb below the dry-air one", 101.325, 30, 5, pmTB, psNegativeHumidity},
    {"rh above one", 101.325, 25, 1.2, pmTF, psSupersaturated},
    {"rh below zero", 101.325, 25, -0.1, pmTF, psNegativeHumidity},
    {"humidity above saturation", 101.325, 25, 0.05, pmTW, psSupersaturated},
    {"negative humidity", 101.325, 25, -0.001, pmTW, psNegativeHumidity},
    {"dew point above dry bulb", 101.325, 20, 25, pmTD, psSupersaturated},
    {"vapour above total pressure", 101.325, 120, 150, pmTV, psNoSolution},
    {"boiling humid air", 60, 99, 0.9, pmTF, psNoSolution},
    {"enthalpy too low", 101.325, 20, -5, pmTH, psNegativeHumidity},
    {"denser than dry air", 101.325, 20, 1.5, pmTR, psNegativeHumidity},
    {"zero density", 101.325, 20, 0, pmTR, psNoSolution},
    {"wet bulb line, drier than dry", 101.325, 10, -0.01, pmBW, psNegativeHumidity},
    {"wet bulb line, rh above one", 101.325, 10, 1.5, pmBF, psSupersaturated},
    {"dry bulb from zero rh", 101.325, 0.005, 0, pmWF, psNoSolution},
    {"sat pressure beyond range", 101.325, 0.01, 5000, pmWS, psOutOfRange},
    {"sat pressure zero", 101.325, 0.01, 0, pmWS, psNoSolution},
    {"too hot", 101.325, 250, 0.01, pmTW, psOutOfRange},
    {"too cold", 101.325, -150, 0.0, pmTW, psOutOfRange},
    {"enthalpy of dry air below -100", 101.325, -200, 0.5, pmHF, psNoSolution},
    {"unknown mode 6", 101.325, 20, 10, 6, psBadMode},
    {"unknown mode 33", 101.325, 20, 10, 33, psBadMode},
    {"no pressure", 0, 20, 10, pmTB, psBadPressure},
    {"NaN", 101.325, std::nan(""), 10, pmTB, psNotFinite},
    {"infinity", 101.325, 20, HUGE_VAL, pmTF, psNotFinite},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::ValuesIn(kBad), [](const auto& info) {
    std::string n;
    for (const char* p = info.param.what; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

TEST(PsychroLib, FailedRecordKeepsTheGivenPair) {
    TAirStateRec r;
    SetState(r, 101.325, 20, 25, pmTB);
    EXPECT_EQ(r.db, 20);
    EXPECT_EQ(r.wb, 25);
    EXPECT_EQ(AirStateMessage(r), "Wet Bulb > Dry Bulb °C...");
    TAirStateRec good;
    SetState(good, 101.325, 25, 17, pmTB);
    TAirStateRec in = good;
    in.rh = 1.3;
    in.wb = std::nan("");
    EXPECT_EQ(AirState(r, in, pmTF), psSupersaturated);
    EXPECT_EQ(r.rh, 1.3);
    EXPECT_EQ(r.wb, 0.0); // unusable value zeroed, never carried as NaN
    EXPECT_EQ(r.ha, good.ha);
}

// Random pairs for every mode: never a non-finite value, and every state the library accepts is
// consistent with its own dry bulb and wet bulb.
TEST(PsychroLib, RandomPairsGiveConsistentStatesOrAStatus) {
    std::mt19937 gen(12345);
    std::uniform_real_distribution<double> pa(50, 140), t(-80, 170), u(-0.1, 1.2);
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        const ModeCase m = kModes[i % std::size(kModes)];
        auto value = [&](char letter) {
            switch (letter) {
            case 't':
            case 'b':
            case 'd':
                return t(gen);
            case 'h':
                return t(gen) * 3;
            case 'w':
                return u(gen) * 0.1;
            case 'f':
                return u(gen);
            case 'v':
            case 's':
                return u(gen) * 50;
            default:
                return 0.6 + u(gen) * 1.2; // density
            }
        };
        TAirStateRec r;
        const double p = pa(gen), v1 = value(m.a), v2 = value(m.b);
        const int st = SetState(r, p, v1, v2, m.mode);
        ExpectFinite(r);
        if (st != psOk) {
            EXPECT_FALSE(AirStateMessage(r).empty());
            continue;
        }
        ++accepted;
        EXPECT_LE(r.wb, r.db + 1e-9);
        EXPECT_LE(r.td, r.wb + 1e-6);
        EXPECT_LE(r.rh, 1.0);
        EXPECT_GE(r.wa, 0.0);
        TAirStateRec back;
        ASSERT_EQ(SetState(back, p, r.db, r.wb, pmTB), psOk);
        EXPECT_NEAR(back.wa, r.wa, 1e-9 + 1e-7 * r.wa)
            << "mode " << m.mode << " " << v1 << " " << v2;
    }
    EXPECT_GT(accepted, 1000);
}

// ---- transport properties ----

TEST(PsychroLib, DryAirTransportMatchesTheReferenceFormulation) {
    TAirStateRec r;
    ASSERT_EQ(SetState(r, 101.325, 26.85, 0.0, pmTW), psOk); // 300 K
    EXPECT_NEAR(r.mu, 18.5230e-6, 18.5230e-6 * 3e-5);
    EXPECT_NEAR(r.k, 26.3529e-6, 26.3529e-6 * 3e-5);
    EXPECT_NEAR(r.cp, 1.006, 1e-12);
}

TEST(PsychroLib, HumidAirTransportFollowsTheMixtureRule) {
    // (t, rh, mu, k in W/(m·K)); the dry-air part comes from a formulation whose conductivity is
    // about 1.2 % above the correlation these values were made with.
    const double table[][4] = {
        {0, 1.0, 1.7169e-5, 0.02402},  {20, 0.5, 1.8084e-5, 0.02547}, {20, 1.0, 1.7963e-5, 0.02539},
        {40, 0.5, 1.8767e-5, 0.02675}, {40, 1.0, 1.8389e-5, 0.02648}, {60, 0.5, 1.9047e-5, 0.02774},
        {60, 1.0, 1.8050e-5, 0.02703},
    };
    for (const auto& row : table) {
        TAirStateRec r;
        ASSERT_EQ(SetState(r, 101.325, row[0], row[1], pmTF), psOk);
        EXPECT_NEAR(r.mu, row[2], row[2] * 0.005) << row[0] << " " << row[1];
        EXPECT_NEAR(r.k * 1000, row[3], row[3] * 0.016) << row[0] << " " << row[1];
    }
}

// ---- standard atmosphere ----

TEST(PsychroLib, StandardAtmosphereBothDirections) {
    std::ifstream in(std::string(VELKO_TEST_DATA) + "/psychro/standard_atmosphere.csv");
    std::string line;
    std::getline(in, line);
    int rows = 0;
    while (std::getline(in, line)) {
        const double z = StrToFloat(line.substr(0, line.find(',')));
        const double p =
            StrToFloat(line.substr(line.find(',') + 1, line.rfind(',') - line.find(',') - 1));
        EXPECT_NEAR(AtmPressure(z), p, 1e-8) << z;
        EXPECT_EQ(PsyStatus(), psOk);
        EXPECT_NEAR(Altitude(p), z, 1e-5) << p;
        ++rows;
    }
    EXPECT_GT(rows, 20);
    EXPECT_EQ(AtmPressure(50000), 0.0);
    EXPECT_EQ(PsyStatus(), psOutOfRange);
    EXPECT_EQ(Altitude(0), 0.0);
    EXPECT_EQ(PsyStatus(), psBadPressure);
}

// ---- wet bulb ----

TEST(PsychroLib, WetBulbAboveTheBoilingPoint) {
    // 99 °C at 60 kPa and 40 % (water boils near 85.9 °C): the bulb stays below boiling.
    TAirStateRec r;
    ASSERT_EQ(SetState(r, 60, 99, 0.4, pmTF), psOk);
    EXPECT_NEAR(r.wa, 1.17, 0.01);
    EXPECT_NEAR(r.wb, 75.56, 0.01);
    EXPECT_LT(r.wb, 86.0);
}

TEST(PsychroLib, WetBulbNearFreezingTakesTheWaterRoot) {
    // 5 °C and 30 % at 110 kPa: both a bulb of ice just below 0 °C and one of water just above
    // it balance this humidity. The water one is chosen; the ice one is a valid state too.
    const double wb = WetBulb(110, 5, 0.3);
    ASSERT_EQ(PsyStatus(), psOk);
    EXPECT_GE(wb, 0.0);
    EXPECT_NEAR(wb, 0.038, 0.001);
    TAirStateRec water, ice;
    ASSERT_EQ(SetState(water, 110, 5, wb, pmTB), psOk);
    ASSERT_EQ(SetState(ice, 110, 5, -0.3264, pmTB), psOk);
    EXPECT_NEAR(water.rh, 0.3, 1e-9);
    EXPECT_NEAR(ice.rh, 0.3, 1e-4);
    // Every other pair of that state keeps the same wet bulb.
    TAirStateRec viaH;
    ASSERT_EQ(SetState(viaH, 110, water.ha, water.wa, pmHW), psOk);
    EXPECT_NEAR(viaH.wb, wb, 1e-9);
}

TEST(PsychroLib, WetBulbOutOfRangeHumidityAnswersTheNearestAndFlagsIt) {
    const double sat = WetBulb(101.325, 25, 1.0);
    EXPECT_EQ(PsyStatus(), psOk);
    EXPECT_NEAR(sat, 25, 1e-9);
    EXPECT_NEAR(WetBulb(101.325, 25, 1.4), 25, 1e-9);
    EXPECT_EQ(PsyStatus(), psSupersaturated);
    EXPECT_EQ(WetBulb(std::nan(""), 25, 0.5), 25);
    EXPECT_EQ(PsyStatus(), psNotFinite);
}

// The answers do not depend on what was asked before: each question, asked again after others
// (a failing one among them), gives the same bits and the same status as the first time.
TEST(PsychroLib, RepeatedQuestionsGiveTheFirstAnswerAndStatus) {
    struct TQuestion {
        double pa, v1, v2;
        int mode;
    };
    const TQuestion questions[] = {{101.325, 35, 0.01, pmTF}, {101.325, 35, 0.5, pmTF},
                                   {101.325, 25, 1.4, pmTF},  {90, 35, 0.01, pmTF},
                                   {101.325, 35, 24, pmTB},   {101.325, 300, 0.5, pmTF}};
    struct TAnswer {
        std::uint64_t wb, td;
        int wbStatus, stateStatus;
    };
    auto ask = [](const TQuestion& q) {
        TAnswer a;
        a.wb = std::bit_cast<std::uint64_t>(WetBulb(q.pa, q.v1, q.v2, q.mode));
        a.wbStatus = PsyStatus();
        TAirStateRec rec;
        a.stateStatus = SetState(rec, q.pa, q.v1, q.v2, q.mode);
        a.td = std::bit_cast<std::uint64_t>(rec.td);
        return a;
    };
    std::vector<TAnswer> first;
    for (const TQuestion& q : questions)
        first.push_back(ask(q));
    for (std::size_t i = 0; i < std::size(questions); ++i)
        for (std::size_t j = 0; j < std::size(questions); ++j) {
            ask(questions[j]);
            for (int twice = 0; twice < 2; ++twice) {
                TAirStateRec bad; // leaves a status of its own behind
                ASSERT_EQ(SetState(bad, 0.1, 20, 10, pmTB), psBadPressure);
                const TAnswer a = ask(questions[i]);
                EXPECT_EQ(a.wb, first[i].wb) << i << " after " << j;
                EXPECT_EQ(a.wbStatus, first[i].wbStatus) << i << " after " << j;
                EXPECT_EQ(a.stateStatus, first[i].stateStatus) << i << " after " << j;
                EXPECT_EQ(a.td, first[i].td) << i << " after " << j;
            }
        }
    // and the air leaving a coil (same moisture, warmer) has the dew point of the air entering
    TAirStateRec on, off;
    ASSERT_EQ(SetState(on, 101.325, 30, 20, pmTB), psOk);
    off = on;
    off.db = 40;
    TAirStateRec completed;
    ASSERT_EQ(AirState(completed, off, pmTW), psOk);
    EXPECT_EQ(completed.td, on.td);
}

} // namespace
