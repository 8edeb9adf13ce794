#include "app/TxCustomCoilDlg.h"

#include "app/TxFormPlacement.h"
#include "files/TxSettings.h"
#include "model/TxRefrigCoil.h"
#include "model/TxRefrigState.h"
#include "units/TxSetUnitsForm.h"
#include "units/TxUnitCategories.h"

#include <cmath>

namespace velko {

namespace {
TCoilDesignSettings& SettingsInstance() {
    static TCoilDesignSettings settings;
    return settings;
}
} // namespace

TCoilDesignSettings& CoilDesignSettings() {
    return SettingsInstance();
}
void ResetCoilDesignSettings() {
    SettingsInstance() = TCoilDesignSettings{};
}

TCustomCoilForm::TCustomCoilForm(std::string programBaseName, bool useSettings)
    : TCustomHeatXForm(std::move(programBaseName), useSettings) {}

// ----------------------------------------------------------------------------------------------
// Solve

void TCustomCoilForm::Solve() {
    CommitEdit();
    try {
        if (FCoilBase) {
            if (FCalcMode == cmCoilSize)
                // Air volume 0: the search derives the air volume from the duty.
                FCoilBase->SizeForFaceArea(0, FDesignDuty);
            FCoilBase->Solve();
            if (FCoilBase->Status == ssNone) SetSolved(true);
            FDesignDuty = FCoilBase->Qt;
        }
        RefreshRows();
        RefreshReport();
    } catch (const std::exception&) {
        SetSolved(false);
        SetStatusText(1, kStatusDataError);
    }
}

void TCustomCoilForm::UpdateCalcModeRows() {
    if (FCalcMode == cmHeatRejection) {
        SetRowEnabled(rowModel, true);
        SetRowEnabled(rowDuty, false);
    } else if (FCalcMode == cmCoilSize) {
        SetRowEnabled(rowModel, false);
        SetRowEnabled(rowDuty, true);
    }
}

void TCustomCoilForm::SetIdealFlows1Click() {
    if (!FCoilBase) return;
    if (IsRowEnabled(rowBarometer)) FPressure = 101.325;
    try {
        // Parsed at the pressure the on-coil record already holds.
        FCoilBase->SetOnCoilText("30.0/20.0");
        FCoilBase->SetFaceVelocity(2.75);
        if (auto* refrigCoil = dynamic_cast<TRefrigCoil*>(FCoilBase);
            refrigCoil && refrigCoil->State)
            refrigCoil->State->SetCondensingTemp(49.0);
    } catch (const std::exception&) {
        SetSolved(false);
        SetStatusText(1, kStatusDataError);
        return;
    }
    FCalcMode = cmHeatRejection;
    // The rows must follow the mode, or Coil Model would stay locked after a Coil Size design.
    UpdateCalcModeRows();
    Solve();
    RefreshRows();
}

bool TCustomCoilForm::LoadFile(const std::string& name) {
    if (!TCustomHeatXForm::LoadFile(name)) return false;
    if (FCoilBase) {
        FPressure = FCoilBase->GetBarometer();
        SetRowValue(rowBarometer, FPressure);
    }
    return true;
}

// ----------------------------------------------------------------------------------------------
// Stored settings

void TCustomCoilForm::RestoreWindow() {
    if (!FUseSettings) return;
    const TSettingsStore& store = Settings();
    const std::string key = SettingsKey();
    TFormPlacement p{Placement, PlacementVisible, WinState};
    FFirstRun = !RestoreFormPlacement(key, FormName, p, false, true, Screen);
    Placement = p.Rect;
    WinState = p.WinState;

    TCoilDesignSettings& s = CoilDesignSettings();
    const std::string& f = FormName;
    s.FileName = store.ReadString(key, f, "FileName", "Default");
    s.Pressure = store.ReadFloat(key, f, "Pressure", 101.325);
    s.AirOn = store.ReadString(key, f, "AirOn", "25/17");
    s.AirOff = store.ReadString(key, f, "AirOff", "11/10");
    s.Ambient = store.ReadString(key, f, "Ambient", "32/21");
    s.CoilModel = store.ReadString(key, f, "CoilModel", FDefaultModel);
    s.CoilHeight = store.ReadFloat(key, f, "CoilHeight", 0);
    s.CoilLength = store.ReadFloat(key, f, "CoilLength", 0);
    s.CoilMaker = store.ReadString(key, f, "CoilMaker", "Typical");
    s.CoilMR = store.ReadString(key, f, "CoilMR", "");
    s.AirVelocity = store.ReadFloat(key, f, "AirVelocity", 2.5);
    s.DesignDuty = store.ReadFloat(key, f, "DesignDuty", 20.0);
    s.CalcMode = store.ReadInteger(key, f, "CalcMode", 0);
    s.DutyFactor = store.ReadFloat(key, f, "DutyFactor", 1.0);
    s.AirDPFactor = store.ReadFloat(key, f, "AirDPFactor", 1.0);
    s.FluidDPFactor = store.ReadFloat(key, f, "FluidDPFactor", 1.0);
    s.hoFactor = store.ReadFloat(key, f, "hoFactor", 1.0);
    s.hiFactor = store.ReadFloat(key, f, "hiFactor", 1.0);
    const int defaults[3] = {90, 126, 65};
    for (int i = 0; i < 3; ++i) {
        const int w = store.ReadInteger(key, f, "Col" + std::to_string(i), defaults[i]);
        // A width the view could not use falls back to the default.
        s.ColWidths[static_cast<std::size_t>(i)] = (w >= 0 && w <= 10000) ? w : defaults[i];
    }
}

void TCustomCoilForm::SaveWindow() {
    if (!FUseSettings) return;
    TSettingsStore& store = Settings();
    const std::string key = SettingsKey();
    const std::string& f = FormName;
    SaveFormPlacement(key, f, {Placement, PlacementVisible, WinState});

    const TCoilDesignSettings& s = CoilDesignSettings();
    store.WriteString(key, f, "FileName", s.FileName);
    store.WriteFloat(key, f, "Pressure", s.Pressure);
    store.WriteString(key, f, "AirOn", s.AirOn);
    store.WriteString(key, f, "AirOff", s.AirOff);
    store.WriteString(key, f, "Ambient", s.Ambient);
    store.WriteString(key, f, "CoilModel", s.CoilModel);
    store.WriteFloat(key, f, "CoilHeight", s.CoilHeight);
    store.WriteFloat(key, f, "CoilLength", s.CoilLength);
    store.WriteString(key, f, "CoilMaker", s.CoilMaker);
    store.WriteString(key, f, "CoilMR", s.CoilMR);
    store.WriteFloat(key, f, "AirVelocity", s.AirVelocity);
    store.WriteFloat(key, f, "DesignDuty", s.DesignDuty);
    store.WriteInteger(key, f, "CalcMode", s.CalcMode);
    store.WriteFloat(key, f, "DutyFactor", s.DutyFactor);
    store.WriteFloat(key, f, "AirDPFactor", s.AirDPFactor);
    store.WriteFloat(key, f, "FluidDPFactor", s.FluidDPFactor);
    store.WriteFloat(key, f, "hoFactor", s.hoFactor);
    store.WriteFloat(key, f, "hiFactor", s.hiFactor);
    for (int i = 0; i < 3; ++i)
        store.WriteInteger(key, f, "Col" + std::to_string(i),
                           s.ColWidths[static_cast<std::size_t>(i)]);
}

void TCustomCoilForm::LoadUnits() {
    if (!FUseSettings) return;
    const TSettingsStore& store = Settings();
    for (const TUnitsKey& k : CoilUnitsKeys) {
        if (UnitRec* rec = UnitRegistry().Find(k.Section, k.Name)) {
            rec->UnitsValue =
                store.ReadInteger(kCommonSettingsKey, kCoilsUnitsSection, k.Key, k.Default);
            RefreshUnitRec(*rec); // clamps a stored index outside the quantity's table
        }
    }
}

void TCustomCoilForm::SaveUnits() {
    if (!FUseSettings) return;
    TSettingsStore& store = Settings();
    for (const TUnitsKey& k : CoilUnitsKeys)
        if (const UnitRec* rec = UnitRegistry().Find(k.Section, k.Name))
            store.WriteInteger(kCommonSettingsKey, kCoilsUnitsSection, k.Key, rec->UnitsValue);
}

void TCustomCoilForm::ResetUnitsFromSystem() {
    static constexpr std::pair<const char*, const char*> cats[] = {
        {"air", "dp"},     {"place", "altitude"}, {"hex", "duty"}, {"hex", "mass"},
        {"fat", "length"}, {"hex", "area"},       {"ref", "dt"},
    };
    for (const auto& [section, name] : cats) {
        if (UnitRec* rec = UnitRegistry().Find(section, name)) {
            rec->UnitsValue = PreferredUnits(rec->UnitsType);
            RefreshUnitRec(*rec);
        }
    }
}

} // namespace velko
