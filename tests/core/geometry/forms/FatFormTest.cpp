// The fin and tube editor's logic on the design's own coil: fields, leave and spin rules, the size
// searches, Cancel, the summary and the circuit picture.

#include "../../app/DesignFixture.h"

#include "files/TxFormat.h"
#include "geometry/TxCircuitPicture.h"
#include "geometry/TxFatFormDetail.h"
#include "model/TxCondCoil.h"
#include "model/TxRefrigState.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace velko::test {
namespace {

class FatFormTest : public DesignTest {
protected:
    void SetUp() override {
        DesignTest::SetUp();
        design = std::make_unique<TVelkoForm>(Hermetic());
        design->Solve();
        form.UseSettings = false;
        form.Open(design->Coil(), 20.0, [this] { design->ApplyEditorModel(); });
        form.FormShow();
    }

    TCondCoil& coil() { return design->Coil(); }
    double field(TFatForm::TField f) { return form.Edit(f).GetValue().AsFloat(); }
    void type(TFatForm::TField f, const std::string& text) {
        form.Edit(f).DoEnter();
        form.Edit(f).SetText(text);
        form.Edit(f).SetModified(true);
        form.FieldExit(f);
    }

    std::unique_ptr<TVelkoForm> design;
    TFatForm form;
};

TEST_F(FatFormTest, ShowsTheCoilsDefinitionAndDerivedValues) {
    const TFinAndTube& t = *coil().Tube;
    EXPECT_EQ(form.Edit(TFatForm::ffTubeSize).Text(), "1/2 inch");
    EXPECT_NEAR(field(TFatForm::ffFinHeight), 0.686, 1e-4);
    EXPECT_EQ(form.Edit(TFatForm::ffFinHeight).Text(), "27.01"); // inches
    EXPECT_EQ(form.UnitsText(TFatForm::ffFinHeight), "inch");
    EXPECT_EQ(form.Edit(TFatForm::ffFinnedLength).Text(), "1720.0");
    EXPECT_EQ(form.Edit(TFatForm::ffRows).Text(), "3.0");
    EXPECT_EQ(form.Edit(TFatForm::ffFinDensity).Text(), "8.0000");
    EXPECT_EQ(form.Edit(TFatForm::ffFinPitch).Text(), "3.1750");
    EXPECT_EQ(form.Edit(TFatForm::ffCircuits).Text(), "9.0");
    EXPECT_EQ(form.Edit(TFatForm::ffDesignDuty).Text(), "20.000");
    EXPECT_EQ(form.SerpentineText(), "1/2");
    EXPECT_EQ(form.MaterialIndex(TFatForm::mcFin), 1);
    EXPECT_EQ(form.MaterialIndex(TFatForm::mcCasing), 3);

    // The summary gives the geometry's own numbers.
    const std::string& html = form.SummaryHtml();
    EXPECT_NE(html.find("<li>18 tubes high</li>"), std::string::npos) << html;
    EXPECT_NE(html.find("<li>6 tubes per circuit</li>"), std::string::npos);
    EXPECT_NE(html.find("color:#000000\">0 unlinked tubes"), std::string::npos);
    EXPECT_NE(html.find("Same side conns."), std::string::npos);
    EXPECT_NE(html.find(Format("<li>Face Area = %s m²</li>",
                               FormatUnitValue("%s", UnitCat("hex", "area"), false, t.FaceArea()))),
              std::string::npos);
    EXPECT_NE(html.find(Format("<li>Ao = %s m²</li>", FormatUnitValue("%s", UnitCat("hex", "area"),
                                                                      false, t.TotalArea()))),
              std::string::npos);
    EXPECT_NE(html.find(Format("<li>Dry Weight = %s kg</li>",
                               FormatUnitValue("%s", UnitCat("hex", "mass"), false, t.Weight()))),
              std::string::npos);
    EXPECT_NE(html.find("<li>L/H = 2.507</li>"), std::string::npos);
    EXPECT_NE(html.find("R22 dP = "), std::string::npos);
    EXPECT_NE(html.find("Total Duty = "), std::string::npos);
    EXPECT_NE(html.find("body {font-family:arial;margin:0;padding:0}"), std::string::npos);
    EXPECT_EQ(form.Caption(), "Condenser Coil"); // the maker has no model names of its own
}

TEST_F(FatFormTest, LeavingFieldsAppliesThemToTheCoil) {
    // Below two tube pitches the height is raised to them; the circuits become the serpentine
    // (which the geometry re-picked for the new tube count) times the tubes high.
    const double velocity = design->GetRowValue(vrAirVelocity).AsFloat();
    type(TFatForm::ffFinHeight, "1"); // inches
    EXPECT_NEAR(coil().GetHeight(), 0.0762, 1e-9);
    EXPECT_EQ(coil().Tube->TubesHigh(), 2);
    EXPECT_EQ(form.SerpentineText(), "4"); // 9 circuits / 2 tubes high gives 4
    EXPECT_DOUBLE_EQ(coil().GetCircuits(), 8.0);
    EXPECT_EQ(form.Edit(TFatForm::ffCircuits).Text(), "8.0");
    // The air volume follows the face area at the coil's face velocity.
    EXPECT_NEAR(coil().AirVolume, coil().FaceArea() * velocity, 1e-12);

    type(TFatForm::ffFinPitch, "2.54");
    EXPECT_DOUBLE_EQ(coil().GetFinsPerInch(), 10.0);
    EXPECT_EQ(form.Edit(TFatForm::ffFinDensity).Text(), "10.0000");
    type(TFatForm::ffFinDensity, "12.7");
    EXPECT_EQ(form.Edit(TFatForm::ffFinPitch).Text(), "2.0000");
    type(TFatForm::ffRows, "4");
    EXPECT_DOUBLE_EQ(coil().GetRows(), 4.0);
    type(TFatForm::ffCircuits, "5000"); // the edit clamps to its range
    EXPECT_DOUBLE_EQ(coil().GetCircuits(), 1440.0);

    // With "Keep entered airflow" the editor keeps the opening air volume; the design's callback
    // then applies its own face velocity row again, as it does after every change.
    form.KeepAirFlow = true;
    type(TFatForm::ffFinnedLength, "1000");
    EXPECT_NEAR(coil().GetLength(), 1.0, 1e-12);
    EXPECT_NEAR(coil().AirVolume, coil().FaceArea() * velocity, 1e-12);

    // Every change was solved through the design.
    EXPECT_TRUE(design->Solved());
    EXPECT_EQ(design->Grid.Cells(1, vrModel), coil().GetModel());
}

TEST_F(FatFormTest, SpinRules) {
    // Height in whole tube pairs of 76.2 mm: from 700 mm down to 8 pairs, up to 10.
    coil().SetHeight(0.7);
    form.FillFields();
    EXPECT_TRUE(form.Spin(TFatForm::ffFinHeight, false));
    EXPECT_NEAR(coil().GetHeight(), 0.6096, 1e-9);
    coil().SetHeight(0.7);
    form.FillFields();
    EXPECT_TRUE(form.Spin(TFatForm::ffFinHeight, true));
    EXPECT_NEAR(coil().GetHeight(), 0.762, 1e-9);
    // Length in steps of 0.1 m.
    EXPECT_TRUE(form.Spin(TFatForm::ffFinnedLength, true));
    EXPECT_NEAR(coil().GetLength(), 1.8, 1e-9);

    // Rows: single steps below 6 (up) and 8 (down), pairs of rows above.
    struct {
        double from;
        bool up;
        double to;
    } rows[] = {{6, true, 8},  {8, false, 6},  {5, true, 6},  {7, true, 8},
                {7, false, 6}, {10, true, 12}, {2, false, 1}, {3.7, true, 4}};
    for (const auto& r : rows) {
        coil().SetRows(r.from);
        form.FillFields();
        EXPECT_TRUE(form.Spin(TFatForm::ffRows, r.up));
        EXPECT_DOUBLE_EQ(coil().GetRows(), r.to) << r.from << (r.up ? " up" : " down");
    }
    coil().SetRows(1);
    form.FillFields();
    EXPECT_FALSE(form.Spin(TFatForm::ffRows, false)); // 0 rows is outside the field
    EXPECT_DOUBLE_EQ(coil().GetRows(), 1.0);

    // Fin density to the next even number.
    struct {
        double from;
        bool up;
        double to;
    } fins[] = {{8, true, 10}, {9, true, 10}, {9.5, false, 8}, {10, false, 8}};
    for (const auto& f : fins) {
        coil().SetFinsPerInch(f.from);
        form.FillFields();
        EXPECT_TRUE(form.Spin(TFatForm::ffFinDensity, f.up));
        EXPECT_DOUBLE_EQ(coil().GetFinsPerInch(), f.to) << f.from;
    }
    // Fin pitch in whole millimetres.
    coil().SetFinsPerInch(25.4 / 2.5);
    form.FillFields();
    EXPECT_TRUE(form.Spin(TFatForm::ffFinPitch, true));
    EXPECT_NEAR(coil().GetFinsPerInch(), 25.4 / 3, 1e-9);
    EXPECT_TRUE(form.Spin(TFatForm::ffFinPitch, false));
    EXPECT_NEAR(coil().GetFinsPerInch(), 25.4 / 2, 1e-9);
    coil().SetFinsPerInch(25.4 / 2.5);
    form.FillFields();
    EXPECT_TRUE(form.Spin(TFatForm::ffFinPitch, false));
    EXPECT_NEAR(coil().GetFinsPerInch(), 25.4 / 2, 1e-9);

    // Circuits: 14 tubes high, 4 rows, 7 circuits (8 tubes each). Down takes the next whole
    // circuit length, 14 tubes (4 circuits); up the next shorter, 7 tubes (8 circuits).
    coil().SetModel("533.4 x 740  4r  10f  7c");
    form.FillFields();
    ASSERT_EQ(coil().Tube->TubesHigh(), 14);
    EXPECT_TRUE(form.Spin(TFatForm::ffCircuits, false));
    EXPECT_DOUBLE_EQ(coil().GetCircuits(), 4.0);
    coil().SetCircuits(7);
    form.FillFields();
    EXPECT_TRUE(form.Spin(TFatForm::ffCircuits, true));
    EXPECT_DOUBLE_EQ(coil().GetCircuits(), 8.0);
    coil().SetCircuits(1); // one circuit of all 56 tubes: nothing longer
    form.FillFields();
    EXPECT_FALSE(form.Spin(TFatForm::ffCircuits, false));
    EXPECT_DOUBLE_EQ(coil().GetCircuits(), 1.0);

    // A rows step that leaves fewer tubes than circuits gives one tube per circuit.
    coil().SetModel("533.4 x 740  2r  10f  28c");
    form.FillFields();
    EXPECT_TRUE(form.Spin(TFatForm::ffRows, false));
    EXPECT_DOUBLE_EQ(coil().GetCircuits(), 14.0);
}

TEST_F(FatFormTest, SizeSearchesMeetTheTargetDuty) {
    // Auto Face Area gives the coil the design's own Coil Size gives with the same settings.
    form.AutoSize(TFatForm::asFaceArea);
    const std::string sized = coil().GetModel();

    TVelkoForm other(Hermetic());
    other.Coil().DesignAspect = coil().DesignAspect;
    other.Coil().DesignVf = coil().DesignVf;
    ASSERT_TRUE(other.SetRowText(vrCalculate, "Coil Size"));
    ASSERT_TRUE(other.SetRowText(vrDesignDuty, "20"));
    other.Solve();
    EXPECT_EQ(sized, other.Coil().GetModel());
    EXPECT_EQ(form.Edit(TFatForm::ffFinHeight).Text(),
              Format("%0.2f", other.Coil().GetHeight() * 39.37007874));

    // Each search ends on the geometry it chose and the editor shows it.
    for (auto search : {TFatForm::asHeight, TFatForm::asLength, TFatForm::asRows,
                        TFatForm::asFinDensity, TFatForm::asRowsFins}) {
        form.Edit(TFatForm::ffDesignDuty).SetValue(TVariant(25.0));
        form.AutoSize(search);
        EXPECT_NEAR(field(TFatForm::ffFinHeight), coil().GetHeight(), 1e-4) << search;
        EXPECT_DOUBLE_EQ(field(TFatForm::ffRows), coil().GetRows());
        EXPECT_NE(coil().Status, ssDataError) << search;
    }
    EXPECT_TRUE(coil().GetRows() >= 3 && coil().GetRows() <= 6);
    EXPECT_TRUE(coil().GetFinsPerInch() >= 8 && coil().GetFinsPerInch() <= 14);

    // A duty below the searches' floor changes nothing.
    const TModelRec before = coil().Tube->Rec();
    form.Edit(TFatForm::ffDesignDuty).SetValue(TVariant(0.001));
    form.AutoSize(TFatForm::asFaceArea);
    EXPECT_EQ(coil().Tube->Rec(), before);
}

TEST_F(FatFormTest, CancelRestoresCoilAndDesignExactly) {
    const std::string first = Path("before.ruz");
    const std::string second = Path("after.ruz");
    ASSERT_TRUE(design->SaveToFile(first));
    const TModelRec rec = coil().Tube->Rec();
    const double volume = coil().AirVolume;
    const double qt = coil().Qt;

    type(TFatForm::ffFinHeight, "40");
    form.Spin(TFatForm::ffRows, true);
    form.Spin(TFatForm::ffCircuits, false);
    form.SetMaterial(TFatForm::mcFin, 0);
    form.SetMaterial(TFatForm::mcCasing, 4);
    form.KeepAirFlow = true;
    form.AutoSize(TFatForm::asFaceArea);
    ASSERT_NE(coil().Tube->Rec(), rec);

    EXPECT_EQ(form.Cancel(), fatResultCancel);
    EXPECT_EQ(coil().Tube->Rec(), rec);
    EXPECT_EQ(coil().AirVolume, volume);
    // The design solves the restored coil again: the same duty, to the solve's own tolerance.
    EXPECT_NEAR(coil().Qt, qt, 1e-6 * qt);
    EXPECT_EQ(form.Edit(TFatForm::ffFinHeight).Text(), "27.01");
    ASSERT_TRUE(design->SaveToFile(second));
    EXPECT_EQ(ReadBytes(first), ReadBytes(second));
}

TEST_F(FatFormTest, MakerButtonTakesTheChosenTubeAndSnapsTheHeight) {
    int shown = 0;
    form.ShowMakerForm = [&](TCoilMakerForm& maker) {
        ++shown;
        maker.FormShow();
        EXPECT_EQ(maker.Rows()[static_cast<std::size_t>(maker.Selected())].Caption, "1/2 inch");
        EXPECT_FALSE(maker.DatabaseEditVisible);
        EXPECT_TRUE(maker.MakerSelectable);
        // 3/8 inch on a 25.4 mm pitch.
        for (std::size_t i = 0; i < maker.Rows().size(); ++i)
            if (maker.Rows()[i].Cells[3] == "25.4000") maker.SelectRow(static_cast<int>(i));
        return maker.Accept();
    };
    form.MnfButtonClick();
    EXPECT_EQ(shown, 1);
    EXPECT_NEAR(coil().Tube->GetSy(), 0.0254, 1e-12);
    // 686 mm is 13.5 pairs of 50.8 mm: 14 pairs (a tie to the even count).
    EXPECT_NEAR(coil().GetHeight(), 14 * 0.0508, 1e-12);
    EXPECT_EQ(form.Edit(TFatForm::ffTubeSize).Text(), coil().Tube->Rec().Model);
    EXPECT_NEAR(field(TFatForm::ffFinHeight), coil().GetHeight(), 1e-4);

    // Declined: nothing changes.
    const TModelRec rec = coil().Tube->Rec();
    form.ShowMakerForm = [](TCoilMakerForm&) { return false; };
    form.MnfButtonClick();
    EXPECT_EQ(coil().Tube->Rec(), rec);
}

TEST_F(FatFormTest, SummaryColoursWarnings) {
    EXPECT_EQ(TFatForm::BlendColour(0), "#000000");
    EXPECT_EQ(TFatForm::BlendColour(-3), "#000000");
    EXPECT_EQ(TFatForm::BlendColour(1), "#FF4500");
    EXPECT_EQ(TFatForm::BlendColour(7), "#FF4500");
    EXPECT_EQ(TFatForm::BlendColour(0.5), "#802300");

    // 56 tubes in 9 circuits of 6: 2 unlinked tubes, an odd circuit length at opposite ends.
    coil().SetModel("533.4 x 740  4r  10f  9c");
    coil().SetFaceVelocity(3.5);
    form.Refresh();
    const std::string& html = form.SummaryHtml();
    EXPECT_NE(html.find("color:#FF4500\">2 unlinked tubes"), std::string::npos) << html;
    EXPECT_NE(html.find("color:#000000\">Same side conns."), std::string::npos);
    coil().SetCircuits(8); // 7 tubes per circuit
    form.RefreshSummary();
    EXPECT_NE(form.SummaryHtml().find("color:#CD5C5C\">Opposite side conns."), std::string::npos);
}

TEST_F(FatFormTest, SerpentineLabelShowsTheCircuitPicture) {
    namespace fs = std::filesystem;
    TFolderValues f = Folders();
    f.ProgramFolder = Path("Coils/Velko/");
    SetFolders(f);
    fs::create_directories(f.ProgramFolder);
    EXPECT_EQ(form.CircuitPictureFile(), Path("Coils/Velko/../CoilCirc/Images/3r6t.png"));

    // No picture for the case: the summary stays.
    const std::string summary = form.SummaryHtml();
    form.SerpLabelClick();
    EXPECT_EQ(form.SummaryHtml(), summary);
    EXPECT_FALSE(form.ShowingPicture());

    fs::create_directories(Path("Coils/CoilCirc/Images"));
    WriteBytes(Path("Coils/CoilCirc/Images/3r6t.png"), "png");
    form.SerpLabelClick();
    EXPECT_TRUE(form.ShowingPicture());
    EXPECT_NE(form.SummaryHtml().find("3r6t.png\" height=\"220\""), std::string::npos);
    form.RefreshSummary();
    EXPECT_FALSE(form.ShowingPicture());
}

TEST_F(FatFormTest, UnitChoicesAreKeptBetweenRuns) {
    TFatForm a;
    a.SettingsKey = "Software\\Orvantis\\velko";
    a.LoadSettings({1920, 1080});
    EXPECT_EQ(a.Edit(TFatForm::ffFinHeight).UnitsValue(), 3);
    EXPECT_EQ(a.Edit(TFatForm::ffFinnedLength).UnitsValue(), 2);
    a.Edit(TFatForm::ffFinHeight).SetUnitsValue(2);
    a.Edit(TFatForm::ffDesignDuty).SetUnitsValue(1);
    a.Placement = {10, 20, 700, 500};
    a.SaveSettings();
    TFatForm b;
    b.SettingsKey = a.SettingsKey;
    b.LoadSettings({1920, 1080});
    EXPECT_EQ(b.Edit(TFatForm::ffFinHeight).UnitsValue(), 2);
    EXPECT_EQ(b.UnitsText(TFatForm::ffDesignDuty), "W");
    EXPECT_EQ(b.Placement.Width, 700);
    EXPECT_EQ(Settings().ReadInteger(a.SettingsKey, "FatForm", "DesignDutyUnits", -1), 1);
}

} // namespace
} // namespace velko::test
