// The design check (one design per finding) and the size searches' verdicts, with the two
// operating-point searches (condensing temperature, airflow).

#include "ModelFixture.h"
#include "TestRandom.h"

#include "files/TxFormat.h"
#include "model/TxDesignCheck.h"
#include "model/TxSizeSearch.h"

#include <algorithm>
#include <bit>
#include <map>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

namespace velko {
namespace {

using test::TDesign;

class DesignCheckTest : public ::testing::Test {
protected:
    // The shipped refrigerant library: the checks judge against its ranges.
    void SetUp() override { test::ResetProcessObjects(true); }
};

const TCheckFinding* Find(const TCheckFindings& list, const std::string& code) {
    for (const TCheckFinding& f : list)
        if (f.Code == code) return &f;
    return nullptr;
}

// Lower-case letters and hyphens: a batch writes codes into its CSV as they are, unquoted.
bool PlainCode(const std::string& code) {
    return !code.empty() && std::all_of(code.begin(), code.end(),
                                        [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
}

TDesignCheckContext Context(void (*fill)(TDesignCheckContext&)) {
    TDesignCheckContext c;
    fill(c);
    return c;
}

std::string Codes(const TCheckFindings& list) {
    std::string out;
    for (const TCheckFinding& f : list)
        out += f.Code + "(" + CheckSeverityName(f.Severity) + ") ";
    return out;
}

TEST_F(DesignCheckTest, CleanDefaultDesignHasNoFindings) {
    TDesign d;
    ASSERT_EQ(d.coil->Solve(), ssNone);
    const double vr = d.coil->CondState->Vr;
    const TCheckFindings f = CheckCondenserDesign(*d.coil);
    EXPECT_TRUE(f.empty()) << Codes(f);
    EXPECT_EQ(d.coil->CondState->Vr, vr); // the check changes nothing it reads
    EXPECT_EQ(FindingsSummary(f), "No check findings");
}

// The designs of the model's reference checks, and ordinary variations of them: no error.
TEST_F(DesignCheckTest, OrdinaryDesignsHaveNoErrors) {
    struct Case {
        const char* model;
        double db, wb, vf, tc;
        const char* r;
    } cases[] = {{test::DefaultDesignModel, 32, 21, 2.5, 49, "R22"},
                 {"686 1720 4r 10f 9c", 35, 24, 3, 49, "R134a"},
                 {"686 1720 3r 8f 9c", 30, 20, 2.75, 45, "R410A"},
                 {"914 2000 4r 12f 12c", 25, 18, 2.0, 40, "R407C"},
                 {"533 740 2r 10f 7c", 38, 25, 3.5, 55, "R22"}};
    for (const Case& c : cases) {
        TDesign d(c.model, c.db, c.wb, c.vf, c.tc, c.r);
        d.coil->Solve();
        const TCheckFindings f = CheckCondenserDesign(*d.coil);
        EXPECT_FALSE(HasErrorFinding(f)) << c.model << " " << c.r << ": " << Codes(f);
    }
}

TEST_F(DesignCheckTest, OneDesignPerFinding) {
    struct Case {
        const char* code;
        TCheckSeverity severity;
        std::function<void(TDesign&)> change;
        TDesignCheckContext context{};
    };
    using S = TCheckSeverity;
    const Case cases[] = {
        {"condensing-critical", S::Error,
         [](TDesign& d) {
             d.fluid->SetRefrigerant("R410A");
             d.coil->CondState->SetCondensingTemp(80);
         }},
        {"condensing-above-range", S::Warning,
         [](TDesign& d) {
             d.fluid->SetRefrigerant("R410A");
             d.coil->CondState->SetCondensingTemp(60);
         }},
        {"condensing-below-air", S::Error,
         [](TDesign& d) { d.coil->CondState->SetCondensingTemp(30); }},
        {"subcooling-below-air", S::Error, [](TDesign& d) { d.coil->CondState->sc = 18; }},
        {"circuits-fractional", S::Error, [](TDesign& d) { d.coil->SetCircuits(12.5); }},
        {"circuits-exceed-tubes", S::Error, [](TDesign& d) { d.coil->SetCircuits(100); }},
        {"circuits-uneven", S::Warning, [](TDesign& d) { d.coil->SetCircuits(10); }},
        {"refrigerant-dp-large", S::Warning, [](TDesign& d) { d.coil->SetCircuits(1); }},
        {"mass-flux-high", S::Warning, [](TDesign& d) { d.coil->SetCircuits(2); }},
        {"mass-flux-low", S::Warning,
         [](TDesign& d) {
             d.coil->SetCircuits(54);
             d.coil->SetFaceVelocity(1.5);
         }},
        {"face-velocity-low", S::Warning, [](TDesign& d) { d.coil->SetFaceVelocity(0.8); }},
        {"face-velocity-high", S::Warning, [](TDesign& d) { d.coil->SetFaceVelocity(5); }},
        {"air-correlation-fins", S::Warning, [](TDesign& d) { d.coil->SetFinsPerInch(24); }},
        {"air-correlation-rows", S::Warning, [](TDesign& d) { d.coil->SetRows(10); }},
        {"air-correlation-reynolds", S::Warning, [](TDesign& d) { d.coil->SetFaceVelocity(0.5); }},
        {"state-data", S::Error, [](TDesign& d) { d.coil->CondState->FPhase = -1; }},
        {"tube-data", S::Error,
         [](TDesign& d) {
             TModelRec rec = d.coil->Tube->Rec();
             rec.Sy = 0.01; // below the tube's outside diameter
             d.coil->SetModelRec(rec);
         }},
        {"wet-bulb-adjusted", S::Warning, [](TDesign&) {}, Context([](TDesignCheckContext& c) {
             c.WetBulbAdjusted = true;
             c.WetBulbEntered = 10;
         })},
        {"refrigerant-missing", S::Warning, [](TDesign&) {}, Context([](TDesignCheckContext& c) {
             c.MissingRefrigerant = "R999";
             c.UsedRefrigerant = "R22";
         })},
        {"tube-missing", S::Warning, [](TDesign&) {}, Context([](TDesignCheckContext& c) {
             c.MissingTube = "tube 9 of Nobody";
             c.UsedTube = "tube 4 of Typical";
         })},
    };
    for (const Case& c : cases) {
        TDesign d;
        c.change(d);
        try {
            d.coil->Solve();
        } catch (const std::exception&) {
        }
        const TCheckFindings list = CheckCondenserDesign(*d.coil, c.context);
        const TCheckFinding* f = Find(list, c.code);
        ASSERT_NE(f, nullptr) << c.code << ": found " << Codes(list);
        EXPECT_EQ(f->Severity, c.severity) << c.code;
        for (const TCheckFinding& each : list)
            EXPECT_TRUE(PlainCode(each.Code)) << each.Code;
        EXPECT_FALSE(f->Text.empty());
        EXPECT_FALSE(f->Source.empty()) << c.code;
        EXPECT_EQ(HasErrorFinding(list), WorstSeverity(list) == S::Error);
        // Asked without texts: the same findings, numbers and sources, only the texts empty
        // (a fault of the data keeps its text: it is what a refusal says).
        TDesignCheckContext codesOnly = c.context;
        codesOnly.Texts = false;
        const TCheckFindings bare = CheckCondenserDesign(*d.coil, codesOnly);
        ASSERT_EQ(bare.size(), list.size()) << c.code;
        for (size_t i = 0; i < bare.size(); ++i) {
            EXPECT_EQ(bare[i].Code, list[i].Code);
            EXPECT_EQ(bare[i].Severity, list[i].Severity);
            EXPECT_EQ(bare[i].Text, bare[i].DataFault ? list[i].Text : "") << bare[i].Code;
            EXPECT_EQ(bare[i].Value, list[i].Value) << bare[i].Code;
            EXPECT_EQ(bare[i].Limit, list[i].Limit) << bare[i].Code;
            EXPECT_EQ(bare[i].Unit, list[i].Unit);
            EXPECT_EQ(bare[i].Source, list[i].Source);
            EXPECT_EQ(bare[i].DataFault, list[i].DataFault);
        }
    }
}

TEST_F(DesignCheckTest, FindingsCarryValueAndLimit) {
    TDesign d;
    d.fluid->SetRefrigerant("R410A");
    d.coil->CondState->SetCondensingTemp(80);
    d.coil->Solve();
    const TCheckFindings list = CheckCondenserDesign(*d.coil);
    const TCheckFinding* crit = Find(list, "condensing-critical");
    ASSERT_NE(crit, nullptr);
    EXPECT_DOUBLE_EQ(crit->Value, 80);
    EXPECT_NEAR(crit->Limit, 71.344, 1e-9);
    EXPECT_NE(crit->Text.find("80.0"), std::string::npos) << crit->Text;
    const TCheckFinding* range = Find(list, "condensing-above-range");
    ASSERT_NE(range, nullptr);
    EXPECT_NEAR(range->Limit, 49, 0.01);
    EXPECT_EQ(FindingsSummary(list), "1 error, 1 warning");
    EXPECT_NE(FindingLine(*crit).find("error    condensing-critical"), std::string::npos);
}

// A refrigerant section whose every number was negated: no property of a real fluid.
TEST_F(DesignCheckTest, NegatedRefrigerantDataIsADataFault) {
    const std::string dir = test::ScratchDataFolder();
    std::ifstream in(dir + "RefLib8.rdf");
    std::stringstream out;
    std::string line;
    bool inR22 = false;
    out << "[R22]\n";
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') inR22 = line.rfind("[R22]", 0) == 0;
        if (!inR22 || line[0] == '[') continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string value = line.substr(eq + 1), neg;
        // Negate every number of the (comma-separated) value.
        std::stringstream items(value);
        std::string item;
        bool number = false;
        while (std::getline(items, item, ',')) {
            char* end = nullptr;
            const double v = std::strtod(item.c_str(), &end);
            number = end != item.c_str();
            if (!neg.empty()) neg += ",";
            neg += number ? std::to_string(-v) : item;
        }
        out << line.substr(0, eq + 1) << neg << "\n";
    }
    std::ofstream(dir + "negated.rdf") << out.str();
    CreateRefrigLib(dir + "negated.rdf");
    TDesign d;
    const TCheckFindings list = CheckCondenserData(*d.coil);
    const TCheckFinding* f = Find(list, "refrigerant-data");
    ASSERT_NE(f, nullptr) << Codes(list);
    EXPECT_TRUE(f->DataFault);
    EXPECT_NE(f->Source.find("negated.rdf"), std::string::npos) << f->Source;
}

// Two sections alike but for the liquid volume, negated in the second: the same property range,
// so the same temperature, and the check must still judge the record held at the time.
TEST_F(DesignCheckTest, DataCheckJudgesTheRecordHeldNow) {
    const std::string dir = test::ScratchDataFolder();
    std::ifstream in(dir + "RefLib8.rdf");
    std::stringstream good, bad;
    std::string line;
    bool inR22 = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '[') inR22 = line.rfind("[R22]", 0) == 0;
        if (!inR22 || line.empty() || line[0] == '[') continue;
        good << line << "\n";
        if (line.rfind("lv=", 0) == 0) {
            std::stringstream items(line.substr(3));
            std::string item, neg;
            while (std::getline(items, item, ','))
                neg += (neg.empty() ? "" : ",") + std::to_string(-std::strtod(item.c_str(), nullptr));
            bad << "lv=" << neg << "\n";
        } else if (line.rfind("RNumber=", 0) == 0) {
            bad << "RNumber=R22X\n";
        } else {
            bad << line << "\n";
        }
    }
    std::ofstream(dir + "twins.rdf") << "[R22]\n" << good.str() << "[R22X]\n" << bad.str();
    CreateRefrigLib(dir + "twins.rdf");
    TDesign d;
    auto liquidDensityFault = [&d] {
        const TCheckFindings list = CheckCondenserData(*d.coil);
        const TCheckFinding* f = Find(list, "refrigerant-data");
        return f != nullptr && f->Text.find("liquid density") != std::string::npos;
    };
    EXPECT_FALSE(liquidDensityFault());
    d.fluid->SetRefrigerant("R22X");
    EXPECT_TRUE(liquidDensityFault());
    d.fluid->SetRefrigerant("R22");
    EXPECT_FALSE(liquidDensityFault());
}

// The bits of everything the data check reads.
std::vector<std::uint64_t> DataCheckInputs(const TCondCoil& coil) {
    const TModelRec& m = coil.Tube->Rec();
    const TCondRefrigState& s = *coil.CondState;
    std::vector<std::uint64_t> bits = {RefrigLib().DataGeneration()};
    for (double v : {s.GetCondensingTemp(), m.ID, m.OD, m.Sx, m.Sy, m.tf, s.FPhase, s.RefRatio,
                     s.Ie, s.sh, s.sc})
        bits.push_back(std::bit_cast<std::uint64_t>(v));
    return bits;
}

// Random designs, sound and unsound (geometry, air, airflow, refrigerant, condensing and
// sub-cooling, faulty state and tube data, context entries, failed solves): the codes-only
// check gives the codes and severities of the whole check, in its order, into one reused list.
TEST_F(DesignCheckTest, CodesOnlyCheckGivesTheWholeChecksFindings) {
    test::XorShift64 random(2024);
    auto uniform = [&random](double lo, double hi) {
        return lo + (hi - lo) * static_cast<double>(random() >> 11) * 0x1p-53;
    };
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* refrigerants[] = {"R22", "R134a", "R410A", "R407C", "R404A"};
    const double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), -1, 0, 2000};
    TCheckCodes codes;
    std::map<std::string, int> seen;
    int designs = 0, evaluated = 0;
    for (int n = 0; n < 600; ++n) {
        const std::string model = Format("%d %d %dr %df %dc", 300 + pick(1200), 500 + pick(2500),
                                         1 + pick(10), 3 + pick(22), 1 + pick(60));
        const double db = uniform(10, 45);
        std::unique_ptr<TDesign> made;
        try {
            made = std::make_unique<TDesign>(model, db, db - uniform(1, 8), uniform(0.3, 6),
                                             uniform(15, 85), refrigerants[pick(5)]);
        } catch (const std::exception& e) {
            ADD_FAILURE() << model << ": " << e.what();
            continue;
        }
        ++designs;
        TDesign& d = *made;
        TCondRefrigState& state = *d.coil->CondState;
        state.sc = pick(4) ? uniform(0, 12) : uniform(0, 60);
        if (pick(8) == 0) state.Ie = odd[pick(5)];
        if (pick(8) == 0) state.FPhase = odd[pick(5)];
        if (pick(12) == 0) {
            TModelRec rec = d.coil->Tube->Rec();
            (pick(2) ? rec.Sy : rec.ID) = pick(2) ? 0.02 : 0.6;
            try {
                d.coil->SetModelRec(rec);
            } catch (const std::exception&) {
            }
        }
        if (pick(6) == 0) d.coil->SetCircuits(uniform(1, 40));
        TDesignCheckContext context;
        context.Solved = false;
        // A rating writes nothing the data check reads, so data found sound before it are
        // sound after it (a batch does not judge them twice).
        const bool soundBefore = CheckCondenserData(*d.coil).empty();
        const std::vector<std::uint64_t> dataBefore = DataCheckInputs(*d.coil);
        try {
            d.coil->Solve();
            context.Solved = pick(10) != 0;
        } catch (const std::exception&) {
        }
        EXPECT_EQ(DataCheckInputs(*d.coil), dataBefore) << model;
        if (pick(10) == 0) {
            context.WetBulbAdjusted = true;
            context.WetBulbEntered = db + 1;
        }
        if (pick(10) == 0) context.MissingRefrigerant = "R999";
        if (pick(10) == 0) context.MissingTube = "tube 9 of Nobody";
        const TCheckFindings whole = CheckCondenserDesign(*d.coil, context);
        context.DataChecked = soundBefore;
        // The pressure drop handed out is the coil's own, and the coil is left as the caller's
        // own evaluation would leave it.
        const std::uint64_t vrBefore = std::bit_cast<std::uint64_t>(state.Vr);
        TCheckedPressureDrop dp;
        CheckCondenserDesignCodes(*d.coil, context, codes, &dp);
        const std::uint64_t vrAfter = std::bit_cast<std::uint64_t>(state.Vr);
        if (dp.Known) {
            ++evaluated;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(d.coil->FluidPressureDrop()),
                      std::bit_cast<std::uint64_t>(dp.Value))
                << model;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(state.Vr), vrAfter) << model;
        } else {
            EXPECT_EQ(vrAfter, vrBefore) << model;
        }
        ASSERT_EQ(codes.size(), whole.size()) << model << ": " << Codes(whole);
        for (size_t i = 0; i < codes.size(); ++i) {
            EXPECT_EQ(codes[i].Code, whole[i].Code) << model;
            EXPECT_EQ(codes[i].Severity, whole[i].Severity) << whole[i].Code;
            EXPECT_TRUE(PlainCode(whole[i].Code)) << whole[i].Code;
            ++seen[whole[i].Code];
        }
        EXPECT_EQ(HasErrorCode(codes), HasErrorFinding(whole)) << model;
    }
    EXPECT_EQ(designs, 600);
    EXPECT_GT(evaluated, 300);
    // The designs reach the findings of every part of the check.
    for (const char* code : {"state-data", "tube-data", "condensing-above-range",
                             "condensing-below-air", "subcooling-below-air", "circuits-fractional",
                             "circuits-uneven", "mass-flux-low", "mass-flux-high",
                             "refrigerant-dp-large", "face-velocity-low", "face-velocity-high",
                             "air-correlation-fins", "air-correlation-rows", "wet-bulb-adjusted",
                             "refrigerant-missing", "tube-missing"})
        EXPECT_GT(seen[code], 0) << code;
}

// The state and tube checks judge a value as they always did: finite, in its range (open or
// closed at the low end), a bore inside the tube and a tube inside its pitch.
TEST_F(DesignCheckTest, DataChecksJudgeEdgeValuesAsBefore) {
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), inf, -inf, -1, -0.0, 0,
                             std::numeric_limits<double>::denorm_min(), 1e-300, 0.5, 1,
                             std::nextafter(1.0, 2.0), 200, std::nextafter(200.0, 300.0), 1000,
                             std::nextafter(1000.0, 2000.0), 1e300};
    auto before = [](double v, double lo, double hi, bool openLow) {
        return std::isfinite(v) && (openLow ? v > lo : v >= lo) && v <= hi;
    };
    struct Field {
        double TCondRefrigState::*field;
        double lo, hi;
        bool openLow;
    } fields[] = {{&TCondRefrigState::FPhase, 0, 1e3, true},
                  {&TCondRefrigState::RefRatio, 0, 1e3, true},
                  {&TCondRefrigState::Ie, 0, 1, true},
                  {&TCondRefrigState::sh, 0, 200, false},
                  {&TCondRefrigState::sc, 0, 200, false}};
    for (const Field& f : fields) {
        for (double v : values) {
            TDesign d;
            (*d.coil->CondState).*f.field = v;
            const TCheckFindings list = CheckCondenserData(*d.coil);
            EXPECT_EQ(Find(list, "state-data") != nullptr, !before(v, f.lo, f.hi, f.openLow))
                << v << ": " << Codes(list);
        }
    }
    auto tubeFault = [&](const TModelRec& m) {
        for (double v : {m.ID, m.OD, m.Sx, m.Sy, m.tf})
            if (!(std::isfinite(v) && v > 0 && v <= 0.5)) return true;
        return m.ID >= m.OD || m.OD >= m.Sy;
    };
    int judged = 0;
    for (double TModelRec::*field :
         {&TModelRec::ID, &TModelRec::OD, &TModelRec::Sx, &TModelRec::Sy, &TModelRec::tf}) {
        for (double v : values) {
            for (double scale : {1.0, 0.01, 0.0254}) {
                TDesign d;
                TModelRec rec = d.coil->Tube->Rec();
                rec.*field = v * scale;
                try {
                    d.coil->SetModelRec(rec);
                } catch (const std::exception&) {
                    continue;
                }
                const TModelRec& held = d.coil->Tube->Rec();
                if (std::bit_cast<std::uint64_t>(held.*field) !=
                    std::bit_cast<std::uint64_t>(v * scale))
                    continue;
                const TCheckFindings list = CheckCondenserData(*d.coil);
                EXPECT_EQ(Find(list, "tube-data") != nullptr, tubeFault(held))
                    << v * scale << ": " << Codes(list);
                ++judged;
            }
        }
    }
    EXPECT_GT(judged, 100);
}

// --- searches

class SizeSearchTest : public DesignCheckTest {};

TEST_F(SizeSearchTest, EverySearchSaysWhetherItMetTheDuty) {
    struct Case {
        int method;
        double duty;
        bool met;
        const char* text; // start of the verdict's text
    } cases[] = {
        {smFaceArea, 20, true, "met"},
        {smFaceArea, 5000, false, "not met"},
        {smHeight, 35, false, "closest: not met"},
        {smHeight, 5000, false, "not met"},
        {smLength, 20, true, "met"},
        {smLength, 5000, false, "not met"},
        {smRows, 28.6, false, "closest"},
        {smRows, 50, false, "closest: not met"},
        {smFins, 50, false, "closest: not met"},
        {smRowsFins, 50, false, "closest: not met"},
        {smCondensing, 25, true, "met"},
        {smCondensing, 500, false, "out of reach"},
        {smAirflow, 25, true, "met"},
        {smAirflow, 500, false, "out of reach"},
    };
    for (const Case& c : cases) {
        TDesign d;
        const TSearchVerdict v = RunSizeSearch(*d.coil, c.method, 0, c.duty);
        EXPECT_EQ(v.Met, c.met) << SizeMethodNames[c.method] << " " << c.duty << ": "
                                << v.StatusText;
        EXPECT_EQ(v.StatusText.rfind(c.text, 0), 0u)
            << SizeMethodNames[c.method] << " " << c.duty << ": " << v.StatusText;
        EXPECT_DOUBLE_EQ(v.Achieved, d.coil->Qt);
        if (v.Met) {
            EXPECT_TRUE(DutyIsMet(c.duty, d.coil->Qt));
        }
    }
}

TEST_F(SizeSearchTest, GridSearchMeetsADutyItsCandidateReaches) {
    // The candidate as the search builds it: its circuits and the design face velocity.
    TDesign probe;
    probe.coil->PrepareSizing(0);
    probe.coil->SetFaceVelocity(probe.coil->DesignVf);
    probe.coil->SetRows(5);
    probe.coil->Solve();
    TDesign d;
    const TSearchVerdict v = RunSizeSearch(*d.coil, smRows, 0, probe.coil->Qt);
    EXPECT_TRUE(v.Met) << v.StatusText;
    EXPECT_EQ(d.coil->GetRows(), 5);
}

TEST_F(SizeSearchTest, OperatingPointSearchesLandOnTheDuty) {
    struct Case {
        const char* model;
        double db, wb, tc;
        const char* r;
        double duty;
    } cases[] = {{test::DefaultDesignModel, 32, 21, 49, "R22", 20},
                 {test::DefaultDesignModel, 32, 21, 49, "R22", 40},
                 {"686 1720 4r 10f 9c", 35, 24, 49, "R134a", 30},
                 {"686 1720 3r 8f 9c", 30, 20, 45, "R410A", 15},
                 {"914 2000 4r 12f 12c", 25, 18, 40, "R407C", 60}};
    for (const Case& c : cases) {
        for (int method : {smCondensing, smAirflow}) {
            TDesign d(c.model, c.db, c.wb, 2.5, c.tc, c.r);
            const TSearchVerdict v = RunSizeSearch(*d.coil, method, 0, c.duty);
            ASSERT_TRUE(v.Met) << c.model << " " << SizeMethodNames[method] << ": " << v.StatusText;
            // The closing rating a caller makes lands on the duty as well.
            d.coil->Solve();
            EXPECT_NEAR(d.coil->Qt, c.duty, 1e-4) << c.model << " " << SizeMethodNames[method];
            if (method == smCondensing) {
                EXPECT_GT(d.coil->CondState->GetCondensingTemp(), c.db);
                EXPECT_LE(d.coil->CondState->GetCondensingTemp(),
                          RefrigLib().MaxPropertyTemperature());
            } else {
                EXPECT_GE(d.coil->FaceVelocity, kMinSearchVelocity);
                EXPECT_LE(d.coil->FaceVelocity, kMaxSearchVelocity);
            }
        }
    }
}

TEST_F(SizeSearchTest, OperatingPointSearchesRefuseAnUnreachableDuty) {
    for (int method : {smCondensing, smAirflow}) {
        for (double duty : {0.02, 500.0}) {
            TDesign d;
            std::string why;
            const std::uint8_t s = method == smCondensing ? SizeForCondensing(*d.coil, 0, duty, why)
                                                          : SizeForAirflow(*d.coil, duty, why);
            EXPECT_EQ(s, ssDataError) << SizeMethodNames[method] << " " << duty;
            EXPECT_FALSE(why.empty());
            const TSearchVerdict v = MakeVerdict(method, duty, s, d.coil->Qt, why);
            EXPECT_FALSE(v.Met);
            EXPECT_EQ(v.StatusText.rfind("out of reach: the coil rejects", 0), 0u) << v.StatusText;
        }
    }
}

TEST_F(SizeSearchTest, SearchesHonourAGivenAirflow) {
    TDesign d;
    const double volume = 3.0;
    const TSearchVerdict v = RunSizeSearch(*d.coil, smFaceArea, volume, 25);
    EXPECT_TRUE(v.Met) << v.StatusText;
    EXPECT_NEAR(d.coil->AirVolume, volume, 1e-12);
    TDesign g;
    RunSizeSearch(*g.coil, smRows, volume, 25);
    EXPECT_NEAR(g.coil->AirVolume, volume, 1e-12);
    TDesign t;
    const TSearchVerdict vt = RunSizeSearch(*t.coil, smCondensing, volume, 25);
    EXPECT_TRUE(vt.Met) << vt.StatusText;
    EXPECT_NEAR(t.coil->AirVolume, volume, 1e-12);
}

TEST(FindingsBadge, CountsTheWorstSeverityOnly) {
    auto finding = [](TCheckSeverity severity) {
        TCheckFinding f;
        f.Severity = severity;
        return f;
    };
    const TCheckSeverity N = TCheckSeverity::Note, W = TCheckSeverity::Warning,
                         E = TCheckSeverity::Error;
    struct Case {
        std::vector<TCheckSeverity> severities;
        std::string badge;
    };
    const Case cases[] = {
        {{}, "Checks OK"},      {{N}, "1 note"},          {{N, N}, "2 notes"},
        {{N, W}, "1 warning"},  {{W, N, W}, "2 warnings"}, {{W, E, N}, "1 error"},
        {{E, W, E, E}, "3 errors"},
    };
    for (const Case& c : cases) {
        TCheckFindings list;
        for (TCheckSeverity s : c.severities)
            list.push_back(finding(s));
        EXPECT_EQ(FindingsBadge(list), c.badge) << c.severities.size();
    }
}

} // namespace
} // namespace velko
