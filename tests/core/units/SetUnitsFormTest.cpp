#include "units/TxSetUnitsForm.h"

#include <cstdlib>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "files/TxSettings.h"

namespace velko {
namespace {

namespace fs = std::filesystem;

constexpr const char* kKey = TSetUnitsForm::kSettingsKey;
constexpr const char* kSection = TSetUnitsForm::kFormName;

// Settings go to a private config folder; no preference store exists at the start.
class SetUnitsFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = fs::path(::testing::TempDir()) /
                ("velko_prefs_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(home_);
        fs::create_directories(home_);
        const char* old = std::getenv("XDG_CONFIG_HOME");
        hadOld_ = old != nullptr;
        if (old) old_ = old;
        setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
        ResetSettings();
        ResetSetUnitsForm();
    }
    void TearDown() override {
        ResetSetUnitsForm();
        if (hadOld_)
            setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        ResetSettings();
        fs::remove_all(home_);
    }

    fs::path home_;
    std::string old_;
    bool hadOld_ = false;
};

TEST_F(SetUnitsFormTest, WithoutTheStoreEveryPreferenceIsZero) {
    SetImperialUnits();
    EXPECT_EQ(PreferredUnits(utAirFlowPrim), 0);
    EXPECT_EQ(PreferredUnits(utFinDensity), 0);
    CreateSetUnitsForm();
    EXPECT_EQ(PreferredUnits(utFinDensity), 2); // Metric preset "fins/m"
    EXPECT_EQ(PreferredUnits(utAirFlowSec), 3);
}

TEST_F(SetUnitsFormTest, PresetsLeaveTheProportionAlone) {
    TSetUnitsForm& form = CreateSetUnitsForm();
    form.SetPreference(utProportion, 1);
    SetImperialUnits();
    EXPECT_EQ(PreferredUnits(utFinDensity), 0);
    EXPECT_EQ(PreferredUnits(utAirFlowPrim), 4);
    EXPECT_EQ(PreferredUnits(utTemperature), 1);
    EXPECT_EQ(PreferredUnits(utProportion), 1);
    SetMetricUnits();
    EXPECT_EQ(PreferredUnits(utFinDensity), 2);
    EXPECT_EQ(PreferredUnits(utTemperature), 0);
    EXPECT_EQ(PreferredUnits(utProportion), 1);
}

TEST_F(SetUnitsFormTest, RowsAreTheQuantitiesInUse) {
    const TSetUnitsForm& form = CreateSetUnitsForm();
    const std::vector<std::string> lines = form.GridLines();
    ASSERT_EQ(form.RowCount(), 56); // header + 55 quantities
    ASSERT_EQ(lines.size(), 56u);
    EXPECT_EQ(lines[0], "Property; Units");
    EXPECT_EQ(lines[1], "Air Flow - Primary; enum;;m³/s;m³/min;m³/hr;l/s;cfm");
    EXPECT_EQ(form.RowOfType(utNone), 0);
    EXPECT_EQ(form.RowOfType(utEnergyPerVol), 0);
    const int prop = form.RowOfType(utProportion);
    EXPECT_EQ(lines[prop], "Proportion; enum;;;%;ratio");
    EXPECT_EQ(form.RowItems(prop), (std::vector<std::string>{"", "%", "ratio"}));
    EXPECT_EQ(lines.back(), "Water Pressure Drop; enum;;kPa;Pa;Psi;Bar;Atm;InchWg;InchHg;mHead");
    for (int row = 1; row < form.RowCount(); ++row)
        EXPECT_EQ(form.RowSelected(row), MetricUnitsIndex(form.RowUnitsType(row), 0));
}

TEST_F(SetUnitsFormTest, SettingsRoundTripUnderTheSharedKey) {
    {
        TSetUnitsForm& form = CreateSetUnitsForm();
        form.SetPreference(utFinDensity, 3);
        form.SetPreference(utNone, 0);
        form.SetPreference(utViscosity, 5);
        form.Placement = {40, 50, 333, 444};
        form.WinState = 2;
        form.ColWidths = {170, 90};
        DestroySetUnitsForm();
    }
    EXPECT_EQ(SetUnitsForm(), nullptr);
    EXPECT_EQ(Settings().ReadInteger(kKey, kSection, "Fin Density", -1), 3);
    EXPECT_EQ(Settings().ReadInteger(kKey, kSection, "Viscosity", -1), 5);
    EXPECT_EQ(Settings().ReadInteger(kKey, kSection, "Temperature", -1), 0);
    EXPECT_EQ(Settings().ReadInteger(kKey, kSection, "ColWidth 1", -1), 90);

    const TSetUnitsForm& form = CreateSetUnitsForm({1024, 768});
    EXPECT_EQ(form.Preference(utFinDensity), 3);
    EXPECT_EQ(form.Preference(utViscosity), 5);
    EXPECT_EQ(form.Preference(utAirFlowSec), 3);
    EXPECT_EQ(form.RowSelected(form.RowOfType(utFinDensity)), 3);
    EXPECT_EQ(form.Placement.Left, 40);
    EXPECT_EQ(form.Placement.Top, 50);
    EXPECT_EQ(form.Placement.Width, 333);
    EXPECT_EQ(form.Placement.Height, 444);
    EXPECT_EQ(form.WinState, 2);
    EXPECT_EQ(form.ColWidths[0], 170);
    EXPECT_EQ(form.ColWidths[1], 90);
}

TEST_F(SetUnitsFormTest, StoredValuesAreKeptInRange) {
    Settings().WriteInteger(kKey, kSection, "Temperature", 7);
    Settings().WriteInteger(kKey, kSection, "Humidity", -2);
    Settings().WriteString(kKey, kSection, "Velocity", "fast");
    Settings().WriteInteger(kKey, kSection, "Left", 5000);
    Settings().WriteInteger(kKey, kSection, "Top", -30);
    const TSetUnitsForm& form = CreateSetUnitsForm({1920, 1080});
    EXPECT_EQ(form.Preference(utTemperature), 2);
    EXPECT_EQ(form.Preference(utHumidity), 0);
    EXPECT_EQ(form.Preference(utVelocity), 0); // unreadable: the Metric preset
    EXPECT_EQ(form.Placement.Left, 1720);
    EXPECT_EQ(form.Placement.Top, 0);
}

TEST_F(SetUnitsFormTest, AcceptTakesTheRowsCancelRestores) {
    TSetUnitsForm& form = CreateSetUnitsForm();
    const int temp = form.RowOfType(utTemperature);

    form.Activate();
    form.SetRowSelected(temp, 1);
    form.ImperialClick();
    EXPECT_EQ(form.Cancel(), TUnitsFormResult::Cancel);
    EXPECT_EQ(form.Preference(utTemperature), 0);
    EXPECT_EQ(form.Preference(utFinDensity), 2);
    EXPECT_EQ(form.RowSelected(temp), 0);

    form.Activate();
    form.SetRowSelected(temp, 2);
    form.SetRowSelected(form.RowOfType(utDiameter), 12); // clamped to the table
    EXPECT_EQ(form.Accept(), TUnitsFormResult::Ok);
    EXPECT_EQ(form.ModalResult(), TUnitsFormResult::Ok);
    EXPECT_EQ(PreferredUnits(utTemperature), 2);
    EXPECT_EQ(PreferredUnits(utDiameter), 4);

    // The next Cancel goes back to what was accepted, not to the start.
    form.Activate();
    form.MetricClick();
    form.Cancel();
    EXPECT_EQ(PreferredUnits(utTemperature), 2);
}

TEST_F(SetUnitsFormTest, StatusLineShowsTheConversionFromUnitZero) {
    TSetUnitsForm& form = CreateSetUnitsForm();
    struct Case {
        TUnitsType type;
        int index;
        const char* text;
    };
    const Case cases[] = {
        {utPressure, 1, "From kPa to Pa  X 1000"},
        {utPressure, 2, "From kPa to Psi  X 0.1450"},
        {utTemperature, 1, "From °C to °F  X 1.8 + 32"},
        // 273.15 is stored as 273.1499999..., so four digits give 273.1.
        {utTemperature, 2, "From °C to K  X 1.00 + 273.1"},
        {utTemperatureChange, 1, "From °C to °F  X 1.8"},
        {utProportion, 1, "From  to %  X 100.0"},
    };
    for (const Case& c : cases) {
        const int row = form.RowOfType(c.type);
        form.SetRowSelected(row, c.index);
        EXPECT_EQ(form.StatusLine(), c.text);
        form.SelectCell(0, form.RowOfType(utArea)); // label column: nothing shown
        EXPECT_EQ(form.StatusLine(), c.text);
        form.SelectCell(1, form.RowOfType(utArea));
        EXPECT_EQ(form.StatusLine(), "From m² to m²  X 1.0");
        form.SelectCell(1, row);
        EXPECT_EQ(form.StatusLine(), c.text);
    }
}

// A grid of numeric and other rows, recording the units it is given.
class FakeGrid : public IPreferredUnitsGrid {
public:
    struct Row {
        bool numeric;
        TUnitsType type;
    };
    explicit FakeGrid(std::vector<Row> rows) : rows_(std::move(rows)) {}
    int RowCount() const override { return static_cast<int>(rows_.size()); }
    bool IsNumericRow(int row) const override { return rows_.at(row).numeric; }
    TUnitsType GetRowUnitsType(int row) const override { return rows_.at(row).type; }
    void SetRowUnitsValue(int row, int value) override { set[row] = value; }
    std::map<int, int> set;

private:
    std::vector<Row> rows_;
};

TEST_F(SetUnitsFormTest, ApplyPreferredUnitsToNumericRows) {
    FakeGrid grid({{false, utNone},
                   {true, utTemperature},
                   {false, utTemperature}, // e.g. an enum row
                   {true, utNone},
                   {true, utFinDensity}});
    ApplyPreferredUnits(grid);
    EXPECT_TRUE(grid.set.empty()); // no store yet

    CreateSetUnitsForm();
    SetImperialUnits();
    ApplyPreferredUnits(grid);
    EXPECT_EQ(grid.set, (std::map<int, int>{{1, 1}, {3, 0}, {4, 0}}));
}

} // namespace
} // namespace velko
