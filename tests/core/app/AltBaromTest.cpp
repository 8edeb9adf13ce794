// The pressure calculator: both directions of the conversion through its edits, the location
// search, accept, the stored settings and the placement at the cursor.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/TxAltBaromForm.h"
#include "files/TxFormat.h"
#include "files/TxSettings.h"
#include "psychro/TxPsychro.h"

using namespace velko;

namespace {

const std::string kShipped = std::string(VELKO_SOURCE_DIR) + "/data/common/";

void Type(TFmtEdit& edit, const std::string& text) {
    edit.DoEnter();
    edit.SelectAll();
    for (char c : text)
        edit.KeyPress(static_cast<char32_t>(c));
}

TEST(AltBarom, TypingEitherValueComputesTheOther) {
    TAltBaromForm f("Velko", false);
    EXPECT_EQ(f.edPa.Text(), "101.325");
    EXPECT_EQ(f.lbPa.Caption, "kPa");
    EXPECT_EQ(f.lbAlt.Caption, "m");
    Type(f.edAlt, "1000");
    ASSERT_TRUE(f.AltitudeExit());
    EXPECT_EQ(f.Status, "Altitude modified by user");
    EXPECT_DOUBLE_EQ(f.Pressure, AtmPressure(1000));
    EXPECT_EQ(f.edPa.Text(), Format("%0.3f", AtmPressure(1000)));
    EXPECT_NEAR(f.Pressure, 89.8745, 5e-5); // what velko-cli air prints for 1000 m

    Type(f.edAlt, "0");
    ASSERT_TRUE(f.AltitudeExit());
    EXPECT_EQ(f.edPa.Text(), Format("%0.3f", AtmPressure(0)));

    Type(f.edPa, "95");
    ASSERT_TRUE(f.PressureExit());
    EXPECT_EQ(f.Status, "Pressure modified by user");
    EXPECT_DOUBLE_EQ(f.Altitude, Altitude(95));
    EXPECT_EQ(f.edAlt.Text(), Format("%0.1f", Altitude(95)));

    // Out of range: clamped to 120 kPa, the focus stays; within 0.5 % passes as typed.
    Type(f.edPa, "125");
    EXPECT_FALSE(f.PressureExit());
    EXPECT_EQ(f.edPa.Text(), "120.000");
    Type(f.edPa, "120.5");
    EXPECT_TRUE(f.PressureExit());
    EXPECT_DOUBLE_EQ(f.Pressure, 120.5);
    // Leaving an edit that was not changed keeps the status.
    f.Status = "Ready...";
    EXPECT_TRUE(f.AltitudeExit());
    EXPECT_EQ(f.Status, "Ready...");
}

TEST(AltBarom, AcceptCommitsTheFocusedEdit) {
    TAltBaromForm f("Velko", false);
    f.ApplyPressure(95.0);
    EXPECT_EQ(f.edPa.Text(), "95.000");
    Type(f.edAlt, "1084");
    EXPECT_EQ(f.Accept(&f.edAlt), 1);
    // The computed pressure comes back unrounded; a typed one as typed.
    EXPECT_DOUBLE_EQ(f.Pressure, AtmPressure(1084));
    EXPECT_DOUBLE_EQ(f.Altitude, 1084);
    Type(f.edPa, "90.5");
    EXPECT_EQ(f.Accept(nullptr), 1);
    EXPECT_DOUBLE_EQ(f.Pressure, 90.5);
    EXPECT_EQ(f.Cancel(), 2);
}

TEST(AltBarom, SearchTakesThePlacesAltitude) {
    TScriptedPrompt prompt;
    TAltBaromForm f("Velko", false);
    f.LocationsFolder = kShipped;
    f.Prompt = &prompt;
    f.LastLocation = "Calgary Intl AP, Alberta";
    f.Activate();
    int shown = 0;
    f.ShowPicker = [&](TSelectLocationForm& p) {
        ++shown;
        p.Database = "Canada";
        p.Activate();
        EXPECT_EQ(p.Region, "Alberta");
        EXPECT_EQ(p.Record().PlaceName, "Calgary Intl AP");
        return 1;
    };
    f.SearchLocation();
    EXPECT_EQ(shown, 1);
    EXPECT_DOUBLE_EQ(f.Altitude, 1084);
    EXPECT_DOUBLE_EQ(f.Pressure, AtmPressure(1084));
    EXPECT_EQ(f.Status, "Calgary Intl AP: 28.8/16.0 °C");
    EXPECT_EQ(f.LastLocation, "Calgary Intl AP, Alberta");

    // A place without design weather: its altitude and no invented weather.
    f.ShowPicker = [](TSelectLocationForm& p) {
        p.Database = "+All";
        p.Activate();
        p.SelectRegionByName("Afghanistan");
        p.SelectPlaceByName("Bamyan");
        return 1;
    };
    f.SearchLocation();
    EXPECT_DOUBLE_EQ(f.Altitude, 2550);
    EXPECT_EQ(f.Status, "Bamyan: no design weather");
    EXPECT_EQ(f.LastLocation, "Bamyan, Afghanistan");

    // Cancelled: nothing changes.
    f.ShowPicker = [](TSelectLocationForm&) { return 2; };
    f.SearchLocation();
    EXPECT_DOUBLE_EQ(f.Altitude, 2550);
    EXPECT_TRUE(prompt.Shown().empty());
}

TEST(AltBarom, SettingsKeepUnitsValuesAndLastLocation) {
    {
        TAltBaromForm f("Velko", true);
        f.LoadSettings();
        EXPECT_EQ(f.edPa.Text(), "101.325");
        f.edPa.SetUnitsValue(1); // Psi
        EXPECT_EQ(f.lbPa.Caption, "Psi");
        f.ApplyAltitude(500);
        f.LastLocation = "Banff CS, Alberta";
        f.SaveSettings();
    }
    TAltBaromForm g("Velko", true);
    g.LoadSettings();
    EXPECT_EQ(g.edPa.UnitsValue(), 1);
    EXPECT_EQ(g.LastLocation, "Banff CS, Alberta");
    EXPECT_NEAR(g.Altitude, 500, 0.05);
    EXPECT_NEAR(g.edPa.GetValue().AsFloat(), AtmPressure(500), 1e-3);
}

TEST(AltBarom, PlacedAtTheCursorInsideTheScreen) {
    TWindowRect r{0, 0, 300, 200};
    TAltBaromForm::PlaceAtCursor(r, 100, 50, {1920, 1080});
    EXPECT_EQ(r.Left, 100);
    EXPECT_EQ(r.Top, 50);
    TAltBaromForm::PlaceAtCursor(r, 1800, 1000, {1920, 1080});
    EXPECT_EQ(r.Left, 1620);
    EXPECT_EQ(r.Top, 880);
}

} // namespace
