// The design driven through its rows, as a user drives the window.

#include "DesignFixture.h"

#include "files/TxFormat.h"
#include "fluids/TxFluid.h"
#include "model/TxCondCoil.h"
#include "model/TxRefrigState.h"
#include "psychro/TxAirState.h"

#include <cmath>

using namespace velko;
using velko::test::DesignTest;

namespace {

std::string Cell(TVelkoForm& d, int row, int col = 1) {
    return d.Grid.Cells(col, row);
}

} // namespace

TEST_F(DesignTest, FirstRunShowsTheDefaultDesign) {
    TVelkoForm d(Hermetic());
    // The model the user states is shown in the geometry's own spelling.
    EXPECT_EQ(Cell(d, vrModel), "686 x 1720  3r  8f  9c");
    EXPECT_NEAR(d.Coil().GetHeight(), 0.686, 1e-12);
    EXPECT_NEAR(d.Coil().GetLength(), 1.720, 1e-12);
    EXPECT_EQ(Cell(d, vrModel, 2), "Typical");
    EXPECT_EQ(Cell(d, vrBarometer), "101.325");
    EXPECT_EQ(Cell(d, vrOnCoil), "32.0/21.0");
    EXPECT_EQ(Cell(d, vrAirVelocity), "2.500");
    EXPECT_EQ(Cell(d, vrAirVolume), Format("%0.3f", 2.5 * d.Coil().FaceArea()));
    EXPECT_EQ(Cell(d, vrRefrigerant), "R22");
    EXPECT_EQ(Cell(d, vrCondensing), "49.0");
    EXPECT_EQ(Cell(d, vrDesignDuty), "20.0");
    EXPECT_EQ(Cell(d, vrCalculate), "Heat Rejection");
    EXPECT_EQ(Cell(d, vrDesignDuty, 0), "Design Duty  ");
    EXPECT_EQ(d.StatusText(0), "Ready...");
    EXPECT_EQ(d.StatusText(1), "Not Solved");
    EXPECT_TRUE(d.IsRowEnabled(vrModel));
    EXPECT_FALSE(d.IsRowEnabled(vrDesignDuty));
    EXPECT_EQ(d.Grid.Cells(2, vrOnCoil), "°C");
}

TEST_F(DesignTest, AnyEditMarksModifiedAndNothingIsRecomputedUntilSolve) {
    TVelkoForm d(Hermetic());
    d.Solve();
    ASSERT_EQ(d.StatusText(1), "Solved...");
    const double qt = d.Coil().Qt;
    ASSERT_GT(qt, 0);
    // Re-entering the value the row already shows counts as an edit too.
    ASSERT_TRUE(d.SetRowText(vrCondensing, "49.0"));
    EXPECT_EQ(d.StatusText(0), "Modified");
    EXPECT_EQ(d.StatusText(1), "Not Solved");
    EXPECT_FALSE(d.Saved());
    ASSERT_TRUE(d.SetRowText(vrCondensing, "55"));
    EXPECT_EQ(d.Coil().Qt, qt);
    d.Solve();
    EXPECT_GT(d.Coil().Qt, qt);
    EXPECT_EQ(d.StatusText(0), "Modified");
    EXPECT_EQ(d.StatusText(1), "Solved...");
}

TEST_F(DesignTest, DryBulbAloneTakesHalfSaturationWetBulb) {
    TVelkoForm d(Hermetic());
    ASSERT_TRUE(d.SetRowText(vrOnCoil, "30"));
    const TAirStateRec expected = ParseAirState("30", 101.325, 0.5);
    EXPECT_NEAR(d.FAirOn.rh, 0.5, 1e-3);
    EXPECT_EQ(Cell(d, vrOnCoil), "30.0/" + Format("%0.1f", expected.wb));
}

TEST_F(DesignTest, BarometerRederivesTheAirAndKeepsTheVelocity) {
    TVelkoForm d(Hermetic());
    const double ro = d.FAirOn.ro;
    const double ma = d.Coil().AirMassFlow;
    ASSERT_TRUE(d.SetRowText(vrBarometer, "90"));
    EXPECT_DOUBLE_EQ(d.FPressure, 90);
    EXPECT_DOUBLE_EQ(d.FAirOn.pa, 90);
    EXPECT_DOUBLE_EQ(d.FAirOff.pa, 90);
    EXPECT_EQ(Cell(d, vrOnCoil), "32.0/21.0");
    EXPECT_LT(d.FAirOn.ro, ro);
    EXPECT_EQ(Cell(d, vrAirVelocity), "2.500");
    // Same velocity through the same face: the mass flow follows the density.
    EXPECT_NEAR(d.Coil().AirMassFlow / ma, d.FAirOn.ro / ro, 1e-9);
}

TEST_F(DesignTest, AirVolumeAndVelocityFollowEachOther) {
    TVelkoForm d(Hermetic());
    const double area = d.Coil().FaceArea();
    ASSERT_TRUE(d.SetRowText(vrAirVolume, "5"));
    EXPECT_EQ(Cell(d, vrAirVelocity), Format("%0.3f", 5 / area));
    const double ma5 = d.Coil().AirMassFlow;
    ASSERT_TRUE(d.SetRowText(vrAirVelocity, "3"));
    EXPECT_EQ(Cell(d, vrAirVolume), Format("%0.3f", 3 * area));
    EXPECT_NEAR(d.Coil().AirMassFlow / ma5, 3 * area / 5, 1e-9);
}

TEST_F(DesignTest, InvalidModelTextFallsBackToTheLastAcceptedModel) {
    TVelkoForm d(Hermetic());
    ASSERT_TRUE(d.SetRowText(vrModel, "900 2000 4r 10f 12c"));
    EXPECT_EQ(d.Coil().GetModel(), "900 x 2000  4r  10f  12c");
    d.SetRowText(vrModel, "not a coil");
    EXPECT_EQ(Cell(d, vrModel), "900 x 2000  4r  10f  12c");
    EXPECT_NEAR(d.Coil().GetHeight(), 0.9, 1e-9);
}

TEST_F(DesignTest, CoilSizeModeSwapsTheRowsAndSolvesToTheDuty) {
    TVelkoForm d(Hermetic());
    ASSERT_TRUE(d.SetRowText(vrCalculate, "Coil Size"));
    EXPECT_FALSE(d.IsRowEnabled(vrModel));
    EXPECT_TRUE(d.IsRowEnabled(vrDesignDuty));
    ASSERT_TRUE(d.SetRowText(vrDesignDuty, "35"));
    d.Solve();
    EXPECT_EQ(d.StatusText(1), "Solved...");
    EXPECT_NEAR(d.Coil().Qt, 35, 35 * 0.01);
    EXPECT_EQ(Cell(d, vrDesignDuty), Format("%0.1f", d.Coil().Qt));
    EXPECT_NE(Cell(d, vrModel), "686 1720 3r 8f 9c");

    ASSERT_TRUE(d.SetRowText(vrCalculate, "Heat Rejection"));
    EXPECT_TRUE(d.IsRowEnabled(vrModel));
    EXPECT_FALSE(d.IsRowEnabled(vrDesignDuty));
    ASSERT_TRUE(d.SetRowText(vrCondensing, "45"));
    d.Solve();
    EXPECT_EQ(Cell(d, vrDesignDuty), Format("%0.1f", d.Coil().Qt));
    EXPECT_DOUBLE_EQ(d.FDesignDuty, d.Coil().Qt);
}

TEST_F(DesignTest, TypicalConditionsResetTheInputsAndSolve) {
    TVelkoForm d(Hermetic());
    ASSERT_TRUE(d.SetRowText(vrCalculate, "Coil Size"));
    ASSERT_TRUE(d.SetRowText(vrCondensing, "60"));
    d.SetIdealFlows1Click();
    EXPECT_DOUBLE_EQ(d.FPressure, 101.325);
    EXPECT_EQ(Cell(d, vrOnCoil), "30.0/20.0");
    EXPECT_EQ(Cell(d, vrAirVelocity), "2.750");
    EXPECT_EQ(Cell(d, vrCondensing), "49.0");
    EXPECT_EQ(Cell(d, vrCalculate), "Heat Rejection");
    EXPECT_TRUE(d.IsRowEnabled(vrModel));
    EXPECT_EQ(d.StatusText(1), "Solved...");
}

TEST_F(DesignTest, DesignDutyLabelMarksACalibratedCoil) {
    const struct {
        double factor;
        const char* label;
    } cases[] = {{1.0, "Design Duty  "}, {1.0001, "Design Duty §"}, {0.95, "Design Duty §"}};
    TVelkoForm d(Hermetic());
    for (const auto& c : cases) {
        d.Coil().DutyFactor = c.factor;
        d.RefreshRows();
        EXPECT_EQ(Cell(d, vrDesignDuty, 0), c.label) << c.factor;
    }
}

TEST_F(DesignTest, SolveFailureShowsDataErrorWithoutADialog) {
    TVelkoForm d(Hermetic());
    d.Solve();
    ASSERT_EQ(d.StatusText(1), "Solved...");
    const std::string rows = d.GridXMLText();
    // No air through the coil: the capacity rates divide by zero.
    d.Coil().SetAirMassFlow(0);
    d.Solve();
    EXPECT_EQ(d.StatusText(1), "Data Error...");
    EXPECT_FALSE(d.Solved());
    EXPECT_TRUE(prompt_.Shown().empty());
    EXPECT_EQ(d.GridXMLText(), rows);
}

TEST_F(DesignTest, UnitChangesReachTheReport) {
    TVelkoForm d(Hermetic());
    d.Solve();
    EXPECT_EQ(d.Report().PlainText().find("°F"), std::string::npos);
    d.Grid.SetRowUnitsValue(vrOnCoil, 1);
    d.GridAfterRightClick(vrOnCoil);
    EXPECT_EQ(UnitCat("air", "t").UnitsValue, 1);
    EXPECT_EQ(Cell(d, vrOnCoil), "89.6/69.8");
    EXPECT_NE(d.Report().PlainText().find("°F"), std::string::npos);

    d.Imperial1Click();
    EXPECT_EQ(UnitCat("place", "barom_pressure").UnitsValue,
              PreferredUnits(UnitCat("place", "barom_pressure").UnitsType));
    EXPECT_NE(UnitCat("hex", "duty").UnitsValue, 0);
    EXPECT_NE(UnitCat("ref", "p").UnitsValue, 0);
    EXPECT_NE(d.Grid.Cells(2, vrAirVolume), "m³/s");
    d.Metric1Click();
    EXPECT_EQ(d.Grid.Cells(2, vrAirVolume), "m³/s");
    EXPECT_EQ(UnitCat("air", "t").UnitsValue, 0);
}

TEST_F(DesignTest, ReportIsNotSolvedUntilSolvedThenEndsWithTheFooter) {
    TVelkoForm d(Hermetic());
    d.ViewClick();
    EXPECT_EQ(d.Report().PlainText(), "Not Solved\n");
    d.Solve();
    const auto& lines = d.Report().Lines();
    ASSERT_GE(lines.size(), 3u);
    std::size_t last = lines.size() - 1;
    while (last > 0 && lines[last].Text().empty())
        --last;
    EXPECT_EQ(lines[last].Text(), d.FFooter);
    EXPECT_EQ(lines[last].Runs.at(0).Style, fsItalic);
    EXPECT_TRUE(d.Report().ReadOnly);
}

TEST_F(DesignTest, CopyToXmlListsTheRowsAsDisplayed) {
    TVelkoForm d(Hermetic());
    d.Grid.SetCells(1, vrModel, "686 1720 3r 8f 9c"); // as a user typed it
    const std::string xml = d.GridXMLText();
    const std::string head = "<?xml version=\"1.0\"?>\r\n<!DOCTYPE html PUBLIC "
                             "\"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                             "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n"
                             "<686_1720_3r_8f_9c>\r\n"
                             "  <Barometer Units=\"kPa\">101.325</Barometer>\r\n"
                             "  <On_Coil Units=\"°C\">32.0/21.0</On_Coil>\r\n";
    EXPECT_EQ(xml.substr(0, head.size()), head);
    EXPECT_NE(xml.find("  <Design_Duty__ Units=\"kW\">20.0</Design_Duty__>\r\n"),
              std::string::npos);
    const std::string tail = "  <Calculate Units=\"\">Heat Rejection</Calculate>\r\n"
                             "</686_1720_3r_8f_9c>";
    EXPECT_EQ(xml.substr(xml.size() - tail.size()), tail);
}
