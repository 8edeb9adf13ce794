// The coil maker dialog and the design settings dialog.

#include "../../app/DesignFixture.h"

#include "files/TxFormat.h"
#include "geometry/TxCoilMakerDlg.h"
#include "geometry/TxCoilSettingsDlg.h"
#include "model/TxCondCoil.h"
#include "psychro/TxPsychro.h"

#include <memory>

namespace velko::test {
namespace {

class CoilDialogsTest : public DesignTest {
protected:
    void SetUp() override {
        DesignTest::SetUp();
        design = std::make_unique<TVelkoForm>(Hermetic());
    }
    TCondCoil& coil() { return design->Coil(); }
    std::unique_ptr<TVelkoForm> design;
};

// ---- coil maker ------------------------------------------------------------------------------

TEST_F(CoilDialogsTest, MakerDialogPreselectsTheCurrentTubeAndTakesAnother) {
    TCoilMakerForm maker;
    maker.Rec = coil().Tube->Rec();
    maker.FormShow();
    ASSERT_EQ(maker.MakerText(), "Typical");
    ASSERT_GE(maker.Rows().size(), 2u);
    EXPECT_EQ(maker.Selected(), 0);
    EXPECT_EQ(maker.Rows()[0].Caption, "1/2 inch");
    EXPECT_EQ(maker.Rows()[0].Cells.size(), 11u);
    EXPECT_EQ(maker.Rows()[0].Cells[0], "12.5222");
    EXPECT_EQ(maker.Rows()[0].Cells[5], "Staggered");
    EXPECT_EQ(maker.CurrentTube(), "Typical, 1/2 inch, 12.5222, 13.3350, 33.00, 38.10, 0.1500, "
                                   "Staggered, Cu, Al, 1.000, 1.000, 0");

    // Another entry: its tube data replace the record's, the dimensions stay.
    maker.SelectRow(1);
    ASSERT_TRUE(maker.Accept());
    const TMnfRec& e = CoilMakers().Entries()[1];
    EXPECT_EQ(maker.Rec.Model, e.name);
    EXPECT_DOUBLE_EQ(maker.Rec.Sy, e.sy);
    EXPECT_DOUBLE_EQ(maker.Rec.fHeight, coil().GetHeight());
    EXPECT_EQ(maker.Rec.Mnf, "Typical");

    // Shown again with that record, the dialog preselects that entry.
    maker.FormShow();
    EXPECT_EQ(maker.Selected(), 1);
}

TEST_F(CoilDialogsTest, MakerDialogEdgeCases) {
    const std::string file = Path("makers.xml");
    WriteBytes(file, R"(<catalog kind="coil"><item><maker>Twin</maker>
<fin t="0.15" mt="Al" f="1"/><tube id="12.5222" od="13.335" mt="Cu" f="1"/>
<pat sx="33" sy="38.1" kind="staggered"/>
<model name="A" d="4"/><model name="B" d="4"/><model name="C" d="4"><pat sy="31.75"/></model>
</item><item><maker>Empty</maker></item></catalog>)");
    CoilMakers().SetFileName(file);
    CoilMakers().Reset();

    TCoilMakerForm maker;
    maker.Rec = coil().Tube->Rec();
    // Two rows of the same geometry and score (neither name matches): the later one.
    maker.Rec.Mnf = "Twin";
    maker.Rec.Model = "other";
    maker.FormShow();
    EXPECT_EQ(maker.Selected(), 1);
    // A name match scores 9 and wins at once.
    maker.Rec.Model = "a";
    maker.FormShow();
    EXPECT_EQ(maker.Selected(), 0);
    // No row of that geometry: the first row stays selected.
    maker.Rec.Sy = 0.05;
    maker.FormShow();
    EXPECT_EQ(maker.Selected(), 0);

    // A maker that is not in the catalogue: nothing selected, no rows, Accept does nothing.
    maker.Rec.Mnf = "Nobody";
    maker.FormShow();
    EXPECT_EQ(maker.MakerIndex(), -1);
    EXPECT_TRUE(maker.Rows().empty());
    const TModelRec before = maker.Rec;
    EXPECT_FALSE(maker.Accept());
    EXPECT_EQ(maker.Rec, before);
    // A maker without entries: an empty list as well.
    maker.SelectMaker(1);
    EXPECT_EQ(maker.MakerText(), "Empty");
    EXPECT_TRUE(maker.Rows().empty());
    EXPECT_FALSE(maker.Accept());

    // The database command reloads the lists after the editor's OK only.
    int opened = 0;
    maker.OnEditDatabase = [&](const std::string& name) {
        ++opened;
        EXPECT_EQ(name, file);
        WriteBytes(file, "<catalog><item><maker>Nobody</maker><model name=\"N\" d=\"4\"/>"
                         "</item></catalog>");
        return true;
    };
    maker.EditDatabaseClick();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(maker.MakerText(), "Nobody");
    ASSERT_EQ(maker.Rows().size(), 1u);
    EXPECT_EQ(maker.Rows()[0].Caption, "N");
}

// ---- design settings -------------------------------------------------------------------------

class SettingsTest : public CoilDialogsTest {
protected:
    void type(TCoilSettingsForm& f, TCoilSettingsForm::TField field, const std::string& text) {
        f.Edit(field).DoEnter();
        f.Edit(field).SetText(text);
        f.Edit(field).SetModified(true);
        f.FieldExit(field);
    }
    static constexpr const char* kKey = "Software\\Orvantis\\velko";
};

TEST_F(SettingsTest, FieldsAreClampedWhenLeft) {
    TCoilSettingsForm f;
    f.SettingsKey = kKey;
    f.Bind(coil());
    struct {
        TCoilSettingsForm::TField field;
        const char* typed;
        const char* shown;
    } cases[] = {
        {TCoilSettingsForm::sfRows, "12.7", "6.0"},
        {TCoilSettingsForm::sfRows, "4.4", "4.0"},
        {TCoilSettingsForm::sfAspect, "0.3", "0.5"},
        {TCoilSettingsForm::sfAspect, "9", "5.0"},
        {TCoilSettingsForm::sfFins, "7.6", "8.0000"},
        {TCoilSettingsForm::sfFins, "10.5", "10.0000"},
        {TCoilSettingsForm::sfVf, "0.5", "1.00"},
        {TCoilSettingsForm::sfVf, "3.25", "3.25"},
        {TCoilSettingsForm::sfFluidIn, "300", "250.0"},
        {TCoilSettingsForm::sfFluidIn, "45.6", "46.0"},
        {TCoilSettingsForm::sfFluidIn, "-90", "-60.0"},
    };
    for (const auto& c : cases) {
        type(f, c.field, c.typed);
        EXPECT_EQ(f.Edit(c.field).Text(), c.shown) << c.typed;
    }
    // A lone dry bulb takes 45 % relative humidity.
    type(f, TCoilSettingsForm::sfAirOn, "25");
    const TAirStateRec a = ParseAirState(f.AirOnText(), coil().GetBarometer(), 0.5);
    EXPECT_EQ(f.Edit(TCoilSettingsForm::sfAirOn).Text(),
              Format("%0.1f/%0.1f", 25.0, WetBulb(coil().GetBarometer(), 25.0, 0.45)));
    EXPECT_NEAR(a.rh, 0.45, 0.01);
    type(f, TCoilSettingsForm::sfAirOn, "35/24");
    EXPECT_EQ(f.Edit(TCoilSettingsForm::sfAirOn).Text(), "35.0/24.0");
}

TEST_F(SettingsTest, DefaultsPushAndPersistence) {
    {
        // Nothing stored: the coil's defaults, pushed at once.
        TCoilSettingsForm f;
        f.SettingsKey = kKey;
        f.Bind(coil());
        EXPECT_DOUBLE_EQ(coil().DesignAspect, 1.0);
        EXPECT_DOUBLE_EQ(coil().DesignVf, 2.8);
        EXPECT_DOUBLE_EQ(coil().DesignRows, 3);
        EXPECT_EQ(coil().DesignFins, 8);
        EXPECT_EQ(f.AirOnText(), "30.0/20.0");
        EXPECT_DOUBLE_EQ(f.Value(TCoilSettingsForm::sfFluidIn), 49.0);
        EXPECT_EQ(f.UnitsText(TCoilSettingsForm::sfVf), "m/s");
        EXPECT_EQ(f.UnitsText(TCoilSettingsForm::sfAspect), "L/H");

        type(f, TCoilSettingsForm::sfAspect, "1.6");
        type(f, TCoilSettingsForm::sfVf, "2.2");
        type(f, TCoilSettingsForm::sfFins, "11.2");
        type(f, TCoilSettingsForm::sfAirOn, "33/22");
        f.UseFouling = false;
        f.FormClose();
        EXPECT_DOUBLE_EQ(coil().DesignAspect, 1.6);
        EXPECT_EQ(coil().DesignFins, 11);
        EXPECT_FALSE(coil().UseFouling);
    }
    {
        // The next run (a new dialog and a new design) reads them back and pushes them.
        TVelkoForm next(Hermetic());
        TCoilSettingsForm f;
        f.SettingsKey = kKey;
        f.Bind(next.Coil());
        EXPECT_DOUBLE_EQ(next.Coil().DesignAspect, 1.6);
        EXPECT_DOUBLE_EQ(next.Coil().DesignVf, 2.2);
        EXPECT_EQ(next.Coil().DesignFins, 11);
        EXPECT_FALSE(next.Coil().UseFouling);
        EXPECT_EQ(f.AirOnText(), "33.0/22.0");

        // Restore Defaults stores nothing until the dialog closes; then store and coil agree.
        f.RestoreDefaults();
        EXPECT_DOUBLE_EQ(Settings().ReadFloat(kKey, "CoilSettingsForm", "DesignAspect", 0), 1.6);
        f.FormClose();
        EXPECT_DOUBLE_EQ(Settings().ReadFloat(kKey, "CoilSettingsForm", "DesignAspect", 0), 1.0);
        EXPECT_DOUBLE_EQ(Settings().ReadFloat(kKey, "CoilSettingsForm", "DesignVf", 0), 2.8);
        EXPECT_DOUBLE_EQ(Settings().ReadFloat(kKey, "CoilSettingsForm", "DesignRows", 0), 3);
        EXPECT_DOUBLE_EQ(Settings().ReadFloat(kKey, "CoilSettingsForm", "DesignFins", 0), 8);
        EXPECT_TRUE(Settings().ReadBool(kKey, "CoilSettingsForm", "UseFouling", false));
        EXPECT_EQ(Settings().ReadString(kKey, "CoilSettingsForm", "DesignAirOn", ""), "30.0/20.0");
        EXPECT_DOUBLE_EQ(next.Coil().DesignAspect, 1.0);
        EXPECT_TRUE(next.Coil().UseFouling);
    }
    {
        // A stored value no size search could use is clamped as if typed.
        Settings().WriteFloat(kKey, "CoilSettingsForm", "DesignAspect", 0);
        Settings().WriteString(kKey, "CoilSettingsForm", "DesignVf", "fast");
        TCoilSettingsForm f;
        f.SettingsKey = kKey;
        f.Bind(coil());
        EXPECT_DOUBLE_EQ(coil().DesignAspect, 0.5);
        EXPECT_DOUBLE_EQ(coil().DesignVf, 2.8);
    }
}

} // namespace
} // namespace velko::test
