// The coil's report, diagnostics and export rows.

#include "ModelFixture.h"

#include "files/TxFormat.h"
#include "report/TxReport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace velko {
namespace {

using test::ModelTest;
using test::TDesign;

std::vector<std::string> LinesOf(const TRichReport& r) {
    std::vector<std::string> lines;
    for (const TReportLine& l : r.Lines())
        lines.push_back(l.Text());
    if (!lines.empty() && lines.back().empty())
        lines.pop_back(); // the open line after the last break
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

class ReportTest : public ModelTest {};

TEST_F(ReportTest, ReportLinesInOrder) {
    TDesign d;
    d.coil->Solve();
    TRichReport r;
    d.coil->WriteReport(r);
    const auto lines = LinesOf(r);
    ASSERT_GE(lines.size(), 29u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "Condenser Coil");
    EXPECT_EQ(r.Lines()[1].Runs.at(0).Style, fsBold);
    EXPECT_EQ(lines[3], "Model");
    EXPECT_EQ(lines[4].rfind("Typical (", 0), 0u);
    EXPECT_EQ(lines[5], d.coil->GetModel());
    EXPECT_TRUE(Has(lines, "Air"));
    EXPECT_TRUE(Has(lines, "Barometer\t101.325\tkPa"));
    EXPECT_TRUE(Has(lines, "Refrigerant (Condensing R22)"));
    EXPECT_TRUE(Has(lines, "Performance"));
    EXPECT_EQ(lines.back().rfind("Heat Rejection\t", 0), 0u);
    // the air block runs from the barometer to the pressure drop, without an ice line
    auto at = [&](const std::string& prefix) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }) -
               lines.begin();
    };
    const auto order = {at("Barometer\t"),  at("Altitude\t"),      at("Airflow\t"),
                        at("Velocity\t"),   at("On Coil\t"),       at("Off Coil\t"),
                        at("Cond Rate\t"),  at("Pressure drop\t"), at("Temperature\t"),
                        at("Abs. Press\t"), at("Density\t"),       at("Enthalpy Change\t"),
                        at("Mass Flow\t"),  at("dP Rate\t"),       at("Press Drop\t"),
                        at("Pipe Conn\t"),  at("Heat Rejection\t")};
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_LT(static_cast<std::size_t>(*(order.end() - 1)), lines.size());
    EXPECT_EQ(at("Ice Rate\t"), static_cast<long>(lines.size()));
    EXPECT_EQ(at("Solve Status"), static_cast<long>(lines.size()));
}

TEST_F(ReportTest, UnsolvedCoilIsFlagged) {
    TDesign d;
    d.coil->Solve();
    d.coil->Status = 2;
    TRichReport r, diag;
    d.coil->WriteReport(r);
    d.coil->WriteDiagnostics(diag);
    EXPECT_EQ(LinesOf(r).back(), "Solve Status\tCountOut");
    EXPECT_TRUE(Has(LinesOf(diag), "NOT SOLVED"));
    d.coil->Status = 0;
    TRichReport diag2;
    d.coil->WriteDiagnostics(diag2);
    EXPECT_FALSE(Has(LinesOf(diag2), "NOT SOLVED"));
}

TEST_F(ReportTest, IceRateLineOnlyBelowFreezingWithCondensation) {
    TDesign d("686 1720 3r 8f 9c", -5, -6);
    d.coil->Solve();
    d.airOff.wa = d.airOn.wa - 0.0002; // a little moisture frozen out
    TRichReport r;
    d.coil->WriteReport(r);
    const auto lines = LinesOf(r);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("Ice Rate\t", 0) == 0; }));
}

TEST_F(ReportTest, DiagnosticsLines) {
    TDesign d("1000 1000 4r 10f 13c");
    d.coil->Solve();
    d.coil->Ao = 40;
    TRichReport r;
    d.coil->WriteDiagnostics(r);
    const auto lines = LinesOf(r);
    EXPECT_EQ(lines[0], "Condenser Coil Diagnostics");
    EXPECT_EQ(lines[1], "");
    EXPECT_TRUE(Has(lines, "Ao' = 10.000 Ao/Af-rows"));
    EXPECT_TRUE(Has(lines, "Refrigerant (R22) Duty"));
    EXPECT_TRUE(Has(lines, "Qt = e x Qmax"));
    EXPECT_TRUE(Has(lines, "Qt = mr x dh"));
    EXPECT_TRUE(Has(lines, Format("Ntu = %0.3f", d.coil->Ntu)));
    EXPECT_TRUE(Has(lines, "Cr = 0.000"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back(), "");
    EXPECT_EQ(lines[lines.size() - 3], "Qt = mr x dh");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("Size = ", 0) == 0; }));
}

TEST_F(ReportTest, NoSuitablePipePrintsMinusOne) {
    TDesign d;
    d.coil->Solve();
    d.fluid->m = 1e3;
    TRichReport r;
    d.coil->WriteReport(r);
    const auto lines = LinesOf(r);
    const auto it = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("Pipe Conn\t", 0) == 0;
    });
    ASSERT_NE(it, lines.end());
    // the field is the number -1 in mm, not a scaled or rounded form of it
    const std::string rest = it->substr(std::string("Pipe Conn\t").size());
    const std::size_t tab = rest.find('\t');
    ASSERT_NE(tab, std::string::npos) << *it;
    EXPECT_DOUBLE_EQ(StrToFloat(rest.substr(0, tab)), -1) << *it;
    EXPECT_EQ(rest.substr(tab + 1), "mm") << *it;

    // In inches too the marker stays -1 (it read "-0.0394 inch", a length that is none).
    UnitRec& pipe = UnitCat("hex", "pipe_conn");
    const int metric = pipe.UnitsValue;
    pipe.UnitsValue = 3; // inch
    TRichReport inches;
    d.coil->WriteReport(inches);
    pipe.UnitsValue = metric;
    const auto imperial = LinesOf(inches);
    EXPECT_NE(std::find(imperial.begin(), imperial.end(), "Pipe Conn\t-1\tinch"), imperial.end());
}

// Each value line in its default display unit: the category decides the conversion from the
// model's own unit, so a wrong category shows up as a wrong number or symbol.
struct UnitLine {
    const char* prefix; // up to the value
    const char* unit;
    double (*expected)(TDesign&);
};

double Tolerance(const std::string& number) {
    const std::size_t dot = number.find('.');
    const int decimals = dot == std::string::npos ? 0 : int(number.size() - dot - 1);
    return 0.51 * std::pow(10.0, -decimals);
}

void CheckUnitLines(const std::vector<std::string>& lines, const UnitLine* table, std::size_t n,
                    TDesign& d, char separator) {
    for (std::size_t k = 0; k < n; ++k) {
        const UnitLine& u = table[k];
        const auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.rfind(u.prefix, 0) == 0;
        });
        ASSERT_NE(it, lines.end()) << u.prefix;
        const std::string rest = it->substr(std::string(u.prefix).size());
        const std::size_t cut = rest.find(separator);
        ASSERT_NE(cut, std::string::npos) << *it;
        const std::string number = rest.substr(0, cut);
        EXPECT_EQ(rest.substr(cut + 1).substr(0, std::string(u.unit).size()), u.unit) << *it;
        EXPECT_NEAR(StrToFloat(number), u.expected(d), Tolerance(number)) << *it;
    }
}

TEST_F(ReportTest, ValuesAreShownInTheirCategoriesUnits) {
    TDesign d;
    d.coil->Solve();
    static const UnitLine report[] = {
        {"Barometer\t", "kPa", [](TDesign& t) { return t.airOn.pa; }},
        {"Airflow\t", "m³/s", [](TDesign& t) { return t.coil->AirVolume; }},
        {"Velocity\t", "m/s", [](TDesign& t) { return t.coil->FaceVelocity; }},
        {"Pressure drop\t", "Pa", [](TDesign& t) { return t.coil->AirPressureDrop(); }},
        {"Temperature\t", "°C", [](TDesign& t) { return t.fluid->GetTemperature(); }},
        {"Abs. Press\t", "kPa", [](TDesign& t) { return t.fluid->GetPressure() / 1000; }},
        {"Density\t", "kg/m³", [](TDesign& t) { return t.fluid->ro; }},
        {"Mass Flow\t", "kg/hr", [](TDesign& t) { return t.fluid->m * 3600; }},
        {"dP Rate\t", "kPa/m",
         [](TDesign& t) {
             TTubeSideRec tube;
             t.coil->Tube->TubeSide(tube);
             return t.coil->FluidPressureDrop() / tube.EqLength;
         }},
        {"Press Drop\t", "kPa", [](TDesign& t) { return t.coil->FluidPressureDrop(); }},
        {"Pipe Conn\t", "mm", [](TDesign& t) { return double(t.coil->ConnectionSize()); }},
        {"Heat Rejection\t", "kW", [](TDesign& t) { return t.coil->Qt; }},
    };
    TRichReport r;
    d.coil->WriteReport(r);
    CheckUnitLines(LinesOf(r), report, std::size(report), d, '\t');

    static const UnitLine diagnostics[] = {
        {"Ao = ", "m²", [](TDesign& t) { return t.coil->Ao; }},
        {"Vi = ", "litre", [](TDesign& t) { return t.coil->Vi * 1000; }},
        {"ho = ", "W/m²°C", [](TDesign& t) { return t.coil->ho * 1000; }},
        {"Uo = ", "W/m²°C", [](TDesign& t) { return t.coil->Uo * 1000; }},
        {"Rate = ", "kW/cms", [](TDesign& t) { return t.coil->Qt / t.coil->AirVolume; }},
        {"Sub-cooling = ", "°C", [](TDesign& t) { return t.coil->CondState->sc; }},
        {"Mass flow = ", "kg/hr", [](TDesign& t) { return t.fluid->m * 3600; }},
    };
    TRichReport g;
    d.coil->WriteDiagnostics(g);
    CheckUnitLines(LinesOf(g), diagnostics, std::size(diagnostics), d, ' ');
}

TEST_F(ReportTest, ExportRows) {
    TDesign d;
    d.coil->Solve();
    const std::string csv = d.coil->GetCSVRows();
    std::vector<std::string> rows;
    for (std::size_t pos = 0;;) {
        const std::size_t end = csv.find("\r\n", pos);
        rows.push_back(csv.substr(pos, end - pos));
        if (end == std::string::npos) break;
        pos = end + 2;
    }
    const char* labels[] = {"Make,",     "Tube,",          "Model,",         "Barometer,",
                            "Altitude,", "Airflow,",       "Velocity,",      "On Coil,",
                            "Off Coil,", "Pressure drop,", "Refrigerant,",   "Temperature,",
                            "Pressure,", "RefrigDP,",      "Heat Rejection,"};
    ASSERT_EQ(rows.size(), std::size(labels));
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].rfind(labels[i], 0), 0u) << rows[i];
    EXPECT_EQ(rows[0], "Make,Typical");
    EXPECT_EQ(rows[10], "Refrigerant,R22");
}

} // namespace
} // namespace velko
