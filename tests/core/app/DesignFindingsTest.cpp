// The design's own part of the engineering check: what it changed and what a document named that
// the data files lack, and the documents it refuses.

#include "DesignFixture.h"

#include "model/TxCondCoil.h"
#include "model/TxDesignCheck.h"
#include "model/TxRefrigState.h"

namespace velko {
namespace {

using test::DesignTest;
using test::ReadBytes;
using test::WriteBytes;

bool Has(const TCheckFindings& list, const std::string& code, TCheckSeverity severity) {
    for (const TCheckFinding& f : list)
        if (f.Code == code && f.Severity == severity) return true;
    return false;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST_F(DesignTest, SolveLeavesTheFindingsForTheWindow) {
    TVelkoForm d(Hermetic());
    d.ReportFindings = true;
    d.Solve();
    EXPECT_TRUE(d.Findings().empty());
    ASSERT_TRUE(d.SetRowText(vrCondensing, "30"));
    d.Solve();
    EXPECT_TRUE(Has(d.Findings(), "condensing-below-air", TCheckSeverity::Error));
}

TEST_F(DesignTest, CoilSizeSaysWhenItMissedTheDuty) {
    TVelkoForm d(Hermetic());
    d.ReportFindings = true;
    d.SetRowValueAndApply(vrCalculate, cmCoilSize);
    ASSERT_TRUE(d.SetRowText(vrDesignDuty, "30"));
    d.Solve();
    EXPECT_FALSE(Has(d.Findings(), "duty-not-met", TCheckSeverity::Error));
    // A condensing temperature just above the air: beyond the largest coil the search builds.
    ASSERT_TRUE(d.SetRowText(vrCondensing, "32.5"));
    ASSERT_TRUE(d.SetRowText(vrDesignDuty, "500"));
    d.Solve();
    EXPECT_TRUE(Has(d.Findings(), "duty-not-met", TCheckSeverity::Error));
    EXPECT_NE(d.Report().PlainText().find("duty-not-met"), std::string::npos);
}

TEST_F(DesignTest, DataNoPhysicsAllowsIsNotRated) {
    TVelkoForm d(Hermetic());
    d.ReportFindings = true;
    d.Solve();
    ASSERT_TRUE(d.Solved());
    const double qt = d.Coil().Qt;
    d.Coil().CondState->FPhase = -1; // as a damaged design would hold it
    d.Solve();
    EXPECT_FALSE(d.Solved());
    EXPECT_EQ(d.StatusText(1), kStatusDataError);
    EXPECT_EQ(d.Coil().Status, ssDataError);
    EXPECT_EQ(d.Coil().Qt, qt); // not rated
    EXPECT_TRUE(Has(d.Findings(), "state-data", TCheckSeverity::Error));
    const std::string report = d.Report().PlainText();
    EXPECT_EQ(report.rfind("Not Solved", 0), 0u) << report;
    EXPECT_NE(report.find("FPhase is -1"), std::string::npos) << report;
    d.Coil().CondState->FPhase = 5;
    d.Solve();
    EXPECT_TRUE(d.Solved());
    EXPECT_TRUE(d.Findings().empty());
}

TEST_F(DesignTest, AdjustedWetBulbIsAFinding) {
    TVelkoForm d(Hermetic());
    ASSERT_TRUE(d.SetRowText(vrOnCoil, "35/10"));
    EXPECT_GT(d.Coil().AirIn->wb, 12.5); // the design's own rule stays
    d.Solve();
    EXPECT_TRUE(Has(d.Findings(), "wet-bulb-adjusted", TCheckSeverity::Warning));
    ASSERT_TRUE(d.SetRowText(vrOnCoil, "35/24"));
    d.Solve();
    EXPECT_FALSE(Has(d.Findings(), "wet-bulb-adjusted", TCheckSeverity::Warning));
}

TEST_F(DesignTest, NamesTheDataFilesLackAreFindings) {
    TVelkoForm d(Hermetic());
    const std::string good = Path("docs/good.ruz");
    ASSERT_TRUE(d.SaveToFile(good));
    const std::string text = ReadBytes(good);
    WriteBytes(Path("docs/r.ruz"), Replaced(text, "<RNum>R22</RNum>", "<RNum>R999</RNum>"));
    WriteBytes(Path("docs/t.ruz"), Replaced(text, "<Mnf>Typical</Mnf>", "<Mnf>Nobody</Mnf>"));

    TVelkoForm r(Hermetic());
    ASSERT_TRUE(r.LoadFile(Path("docs/r.ruz")));
    r.Solve();
    EXPECT_TRUE(Has(r.Findings(), "refrigerant-missing", TCheckSeverity::Warning));
    TVelkoForm t(Hermetic());
    ASSERT_TRUE(t.LoadFile(Path("docs/t.ruz")));
    t.Solve();
    EXPECT_TRUE(Has(t.Findings(), "tube-missing", TCheckSeverity::Warning));
    TVelkoForm g(Hermetic());
    ASSERT_TRUE(g.LoadFile(good));
    g.Solve();
    EXPECT_TRUE(g.Findings().empty());
}

TEST_F(DesignTest, DocumentsOutsideThePhysicsAreNotRead) {
    TVelkoForm d(Hermetic());
    const std::string good = Path("docs/good.ruz");
    ASSERT_TRUE(d.SaveToFile(good));
    const std::string text = ReadBytes(good);
    const std::pair<const char*, const char*> cases[] = {
        {"<tc>49.000</tc>", "<tc>130</tc>"},
        {"<tc>49.000</tc>", "<tc>10</tc>"},
        {"<FPhase>5.000</FPhase>", "<FPhase>-1</FPhase>"},
        {"<Ie>0.700</Ie>", "<Ie>0</Ie>"},
        {"<sc>5.000</sc>", "<sc>-3</sc>"},
    };
    for (const auto& [from, to] : cases) {
        WriteBytes(Path("docs/bad.ruz"), Replaced(text, from, to));
        TVelkoForm e(Hermetic());
        prompt_.Clear();
        EXPECT_FALSE(e.LoadFile(Path("docs/bad.ruz"))) << to;
        EXPECT_EQ(prompt_.LastText(), "Error reading file...") << to;
        EXPECT_FALSE(e.LastLoadError.empty()) << to;
        EXPECT_EQ(ReadBytes(Path("docs/bad.ruz")), Replaced(text, from, to));
    }
    // Within the row's 0.5 % it reads, as a typed entry would be taken.
    WriteBytes(Path("docs/edge.ruz"), Replaced(text, "<tc>49.000</tc>", "<tc>125.5</tc>"));
    TVelkoForm e(Hermetic());
    EXPECT_TRUE(e.LoadFile(Path("docs/edge.ruz")));
}

} // namespace
} // namespace velko
