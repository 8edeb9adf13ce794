#include "app/TxAltBaromForm.h"

#include <cmath>

#include "files/TxFormat.h"
#include "files/TxSettings.h"
#include "psychro/TxPsychro.h"

namespace velko {

namespace {
constexpr const char* kFormName = "AltBaromForm";
constexpr const char* kCommonKey = "Software\\Orvantis\\Common\\";
constexpr const char* kSection = "Barometer";
} // namespace

TAltBaromForm::TAltBaromForm(std::string programBaseName, bool useSettings)
    : programBaseName_(std::move(programBaseName)), useSettings_(useSettings) {
    edPa.SetFormatStr("%0.3f");
    edPa.FormatType = ft_Fixed;
    edPa.SigDigs = 5;
    edPa.SetUnitsType(utPressureBar);
    edPa.SetUnitsBase(0);
    edPa.RangeLo = 70;
    edPa.RangeHi = 120;
    edPa.SetUnitsLabel(&lbPa);

    edAlt.SetFormatStr("%0.1f");
    edAlt.FormatType = ft_Fixed;
    edAlt.SigDigs = 5;
    edAlt.SetUnitsType(utAltitude);
    edAlt.SetUnitsBase(0);
    edAlt.RangeLo = -1401.35;
    edAlt.RangeHi = 3063.8;
    edAlt.SetUnitsLabel(&lbAlt);
    ShowValues();
}

TAltBaromForm::~TAltBaromForm() {
    // The labels outlive nothing: unlink before either side goes.
    edPa.SetUnitsLabel(nullptr);
    edAlt.SetUnitsLabel(nullptr);
}

void TAltBaromForm::ShowValues() {
    edPa.SetValue(TVariant(Pressure));
    edAlt.SetValue(TVariant(Altitude));
    edPa.SetModified(false);
    edAlt.SetModified(false);
}

void TAltBaromForm::LoadSettings() {
    if (!useSettings_) return;
    const TSettingsStore& s = Settings();
    const std::string key = "Software\\Orvantis\\" + programBaseName_;
    PlacementRestored = s.ValueExists(key, kFormName, "Left");
    Placement.Left = s.ReadInteger(key, kFormName, "Left", Placement.Left);
    Placement.Top = s.ReadInteger(key, kFormName, "Top", Placement.Top);
    if (PlacementRestored) ClampWindowPosition(Placement, Screen);

    edPa.SetUnitsValue(s.ReadInteger(kCommonKey, kSection, "Pressure units", 0));
    edAlt.SetUnitsValue(s.ReadInteger(kCommonKey, kSection, "Altitude units", 0));
    LastLocation = s.ReadString(kCommonKey, kSection, "LastLocation", "");
    double p = s.ReadFloat(kCommonKey, kSection, "Pressure", 101.325);
    double z = s.ReadFloat(kCommonKey, kSection, "Altitude", 0);
    // A damaged value falls back to the standard atmosphere rather than showing nonsense.
    if (!std::isfinite(p)) p = 101.325;
    if (!std::isfinite(z)) z = 0;
    Pressure = p;
    Altitude = z;
    ShowValues();
}

void TAltBaromForm::SaveSettings() const {
    if (!useSettings_) return;
    TSettingsStore& s = Settings();
    const std::string key = "Software\\Orvantis\\" + programBaseName_;
    s.WriteInteger(key, kFormName, "Left", Placement.Left);
    s.WriteInteger(key, kFormName, "Top", Placement.Top);
    s.WriteInteger(key, kFormName, "Width", Placement.Width);
    s.WriteInteger(key, kFormName, "Height", Placement.Height);
    s.WriteBool(key, kFormName, "Visible", false);
    s.WriteInteger(key, kFormName, "WinState", 0);
    s.WriteInteger(kCommonKey, kSection, "Pressure units", edPa.UnitsValue());
    s.WriteInteger(kCommonKey, kSection, "Altitude units", edAlt.UnitsValue());
    s.WriteString(kCommonKey, kSection, "LastLocation", LastLocation);
    const TVariant p = edPa.GetValue(), z = edAlt.GetValue();
    s.WriteFloat(kCommonKey, kSection, "Pressure", p.IsNumber() ? p.AsFloat() : Pressure);
    s.WriteFloat(kCommonKey, kSection, "Altitude", z.IsNumber() ? z.AsFloat() : Altitude);
}

void TAltBaromForm::Activate() {
    Status = "Ready...";
    if (!picker_) {
        picker_ = std::make_unique<TSelectLocationForm>(programBaseName_, useSettings_);
        picker_->Screen = Screen;
        picker_->LoadSettings();
    }
    picker_->Folder = LocationsFolder;
    picker_->Prompt = Prompt;
    Changed();
}

void TAltBaromForm::ApplyPressure(double p) {
    Pressure = p;
    Altitude = velko::Altitude(p);
    ShowValues();
    Changed();
}

void TAltBaromForm::ApplyAltitude(double z) {
    Altitude = z;
    Pressure = AtmPressure(z);
    ShowValues();
    Changed();
}

bool TAltBaromForm::PressureExit() {
    if (!edPa.Modified()) return true;
    if (!edPa.Commit()) {
        Changed();
        return false;
    }
    const TVariant v = edPa.GetValue();
    if (!v.IsNumber()) return true;
    ApplyPressure(v.AsFloat());
    Status = "Pressure modified by user";
    Changed();
    return true;
}

bool TAltBaromForm::AltitudeExit() {
    if (!edAlt.Modified()) return true;
    if (!edAlt.Commit()) {
        Changed();
        return false;
    }
    const TVariant v = edAlt.GetValue();
    if (!v.IsNumber()) return true;
    ApplyAltitude(v.AsFloat());
    Status = "Altitude modified by user";
    Changed();
    return true;
}

void TAltBaromForm::SearchLocation() {
    if (!picker_) Activate();
    picker_->SetLocation(LastLocation);
    const int result = ShowPicker ? ShowPicker(*picker_) : 2;
    if (result != 1 || !picker_->HasRecord()) return;
    const TLocationRec& rec = picker_->Record();
    LastLocation = picker_->LocationText;
    if (!LocHasValue(rec.Altitude)) {
        Status = rec.PlaceName + ": no altitude given";
        Changed();
        return;
    }
    ApplyAltitude(rec.Altitude);
    if (LocHasValue(rec.CoolingDB) && LocHasValue(rec.CoolingWB))
        Status = Format("%s: %0.1f/%0.1f \xC2\xB0" "C", rec.PlaceName, rec.CoolingDB, rec.CoolingWB);
    else
        Status = rec.PlaceName + ": no design weather";
    Changed();
}

int TAltBaromForm::Accept(TFmtEdit* focused) {
    if (focused == &edPa) PressureExit();
    if (focused == &edAlt) AltitudeExit();
    // An edit still showing the computed value returns that value unrounded, so a pressure found
    // from an altitude is not cut to the three decimals on screen; a typed value is taken as read.
    auto take = [](const TFmtEdit& edit, double& value) {
        TFmtEdit probe;
        probe.FormatStr = edit.FormatStr;
        probe.FormatType = edit.FormatType;
        probe.SigDigs = edit.SigDigs;
        probe.SetUnitsType(edit.UnitsType());
        probe.SetUnitsBase(edit.UnitsBase());
        probe.SetUnitsValue(edit.UnitsValue());
        probe.FormatStr = edit.FormatStr;
        probe.SetValue(TVariant(value));
        if (probe.Text() == edit.Text()) return;
        const TVariant v = edit.GetValue();
        if (v.IsNumber()) value = v.AsFloat();
    };
    take(edPa, Pressure);
    take(edAlt, Altitude);
    return 1;
}

void TAltBaromForm::PlaceAtCursor(TWindowRect& rect, int cursorX, int cursorY, TScreenSize screen) {
    rect.Left = cursorX;
    rect.Top = cursorY;
    if (rect.Left + rect.Width > screen.Width) rect.Left = screen.Width - rect.Width;
    if (rect.Top + rect.Height > screen.Height) rect.Top = screen.Height - rect.Height;
}

} // namespace velko
