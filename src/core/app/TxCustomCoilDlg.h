#pragma once
// What every coil designer shares: the site pressure and the two air records, the design duty and
// the calculate mode, the last-used design values kept for the next start, Solve with the Coil
// Size mode, the typical-conditions command and the unit choices common to coils.

#include "app/TxCustomHeatXDlg.h"
#include "files/TxIniFiles.h"
#include "psychro/TxAirState.h"

#include <array>
#include <string>

namespace velko {

class TCoil;

// The last-used design values: read from the settings at creation, written back at close, and
// kept for the whole run because they outlive any document.
struct TCoilDesignSettings {
    std::string FileName = "Default";
    double Pressure = 101.325;
    std::string AirOn = "25/17";
    std::string AirOff = "11/10";
    std::string Ambient = "32/21";
    std::string CoilModel; // empty: the design's default model
    double CoilHeight = 0;
    double CoilLength = 0;
    std::string CoilMaker = "Typical";
    std::string CoilMR;
    double AirVelocity = 2.5;
    double DesignDuty = 20.0;
    int CalcMode = 0;
    double DutyFactor = 1.0;
    double AirDPFactor = 1.0;
    double FluidDPFactor = 1.0;
    double hoFactor = 1.0;
    double hiFactor = 1.0;
    std::array<int, 3> ColWidths{90, 126, 65};
    // Section "Default".
    double DefaultCondensing = 49.0;
    std::string DefaultRefrigerant = "R22";
};

// The process-wide last-used values and their reset (tests, hermetic runs).
TCoilDesignSettings& CoilDesignSettings();
void ResetCoilDesignSettings();

// Unit-choice keys of section "Coils" in "Software\Orvantis\Common\" shared by all coils:
// key, category section, category key, default on read.
struct TUnitsKey {
    const char* Key;
    const char* Section;
    const char* Name;
    int Default;
};
inline constexpr std::array<TUnitsKey, 10> CoilUnitsKeys = {{
    {"UnitsPressure", "place", "barom_pressure", 0},
    {"UnitsAltitude", "place", "altitude", 0},
    {"UnitsAirOn", "air", "t", 0},
    {"UnitsAirVol", "air", "vol_flow", 0},
    {"UnitsAirVel", "air", "v", 0},
    {"UnitsDesDuty", "hex", "duty", 0},
    {"UnitsPressDrop", "air", "dp", 1},
    {"UnitsMass", "hex", "mass", 0},
    {"UnitsFATLength", "fat", "length", 0},
    {"UnitsFATFaceArea", "hex", "area", 0},
}};

inline constexpr const char* kCommonSettingsKey = "Software\\Orvantis\\Common\\";
inline constexpr const char* kCoilsUnitsSection = "Coils";

// Calculate modes.
inline constexpr int cmHeatRejection = 0;
inline constexpr int cmCoilSize = 1;

class TCustomCoilForm : public TCustomHeatXForm {
public:
    TCustomCoilForm(std::string programBaseName, bool useSettings);

    // The form's component name: the settings section of its placement and design values.
    std::string FormName = "VelkoForm";
    TWindowRect Placement{0, 0, 0, 0};
    bool PlacementVisible = false;
    int WinState = 0;
    // The screen the placement is kept on.
    TScreenSize Screen{1920, 1080};

    // --- design state
    double FPressure = 101.325;
    TAirStateRec FAirOn{};
    TAirStateRec FAirOff{};
    double FDesignDuty = 20.0;
    std::uint8_t FCalcMode = cmHeatRejection;
    bool FModelFromEditor = false;
    std::string FDefaultModel;

    // --- commands
    void Solve() override;
    void UpdateCalcModeRows();
    void SetIdealFlows1Click();
    bool LoadFile(const std::string& name) override;

    void RestoreWindow() override;
    void SaveWindow() override;
    void LoadUnits() override;
    void SaveUnits() override;
    void ResetUnitsFromSystem() override;

    // True when the form's settings section holds no values (first run; the view then aligns).
    bool FirstRun() const { return FFirstRun; }

protected:
    TCoil* FCoilBase = nullptr; // set by the descendant
    bool FFirstRun = true;
    // Row numbers of the bound unit rows and the Barometer / Coil Model / Design Duty rows.
    static constexpr int rowModel = 1;
    static constexpr int rowBarometer = 2;
    static constexpr int rowDuty = 8;
};

} // namespace velko
