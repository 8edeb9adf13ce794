#include "geometry/TxCoilSettingsDlg.h"

#include "files/TxErrors.h"
#include "files/TxFolders.h"
#include "files/TxFormat.h"
#include "files/TxSettings.h"
#include "model/TxCoil.h"
#include "psychro/TxAirState.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace velko {

namespace {

double Clamp(double v, double lo, double hi) {
    return std::min(std::max(v, lo), hi);
}

// Whole numbers as the dialog rounds them (a tie goes to the even integer).
double RoundInt(double v) {
    return std::nearbyint(v);
}

} // namespace

TCoilSettingsForm::TCoilSettingsForm() {
    struct TSetup {
        const char* Format;
        TUnitsType Units;
        double Lo, Hi;
        const char* UnitsText;
    };
    static constexpr TSetup setup[sfCount] = {
        {"%0.1f", utNone, 0.2, 5, "L/H"},
        {"%0.2f", utVelocity, 0.2, 5, ""},
        {"%0.1f/%0.1f", utTemperature, 0, 0, ""},
        {"%0.1f", utTemperature, 0, 0, ""},
        {"%0.1f", utNone, 3, 6, ""},
        {"%0.4f", utFinDensity, 8, 12, ""},
    };
    for (int i = 0; i < sfCount; ++i) {
        TFmtEdit& e = FEdits[i];
        e.FormatType = ft_Manual;
        e.SetFormatStr(setup[i].Format);
        e.SetUnitsType(setup[i].Units);
        e.RangeLo = setup[i].Lo;
        e.RangeHi = setup[i].Hi;
        FUnits[i] = setup[i].Units == utNone ? setup[i].UnitsText
                                             : UnitsSymbol(setup[i].Units, e.UnitsValue());
    }
}

double TCoilSettingsForm::Value(TField field) const {
    return FEdits[field].GetValue().AsFloat();
}

std::string TCoilSettingsForm::AirOnText() const {
    return FEdits[sfAirOn].GetValue().AsString();
}

void TCoilSettingsForm::SetNumber(TField field, double value) {
    FEdits[field].SetValue(TVariant(value));
}

void TCoilSettingsForm::Bind(TCoil& coil) {
    FCoil = &coil;
    LoadFields();
    PushToCoil();
}

void TCoilSettingsForm::FormClose() {
    SaveFields();
    PushToCoil();
}

void TCoilSettingsForm::LoadFields() {
    if (!FCoil) return;
    const TCoil& c = *FCoil;
    double aspect = c.DefaultAspect, vf = c.DefaultVf, fluid = c.DefaultFluidIn;
    double rows = c.DefaultRows, fins = c.DefaultFins;
    std::string air = c.DefaultAirOn;
    bool fouling = true;
    if (UseSettings) {
        TSettingsStore& s = Settings();
        aspect = s.ReadFloat(SettingsKey, kFormName, ValueNames[sfAspect], aspect);
        vf = s.ReadFloat(SettingsKey, kFormName, ValueNames[sfVf], vf);
        air = s.ReadString(SettingsKey, kFormName, ValueNames[sfAirOn], air);
        fluid = s.ReadFloat(SettingsKey, kFormName, ValueNames[sfFluidIn], fluid);
        rows = s.ReadFloat(SettingsKey, kFormName, ValueNames[sfRows], rows);
        fins = s.ReadFloat(SettingsKey, kFormName, ValueNames[sfFins], fins);
        fouling = s.ReadBool(SettingsKey, kFormName, kUseFoulingValue, fouling);
    }
    SetNumber(sfAspect, aspect);
    SetNumber(sfVf, vf);
    FEdits[sfAirOn].SetValue(TVariant(air));
    SetNumber(sfFluidIn, fluid);
    SetNumber(sfRows, rows);
    SetNumber(sfFins, fins);
    UseFouling = fouling;
    // A stored value that a hand edit put outside what the dialog allows would make every size
    // search fail (an aspect ratio of 0 divides by zero); it gets the same clamps as typing.
    for (TField f : {sfAspect, sfVf, sfFluidIn, sfRows, sfFins})
        FieldExit(f);
}

void TCoilSettingsForm::SaveFields() {
    if (!UseSettings) return;
    TSettingsStore& s = Settings();
    for (TField f : {sfAspect, sfVf, sfFluidIn, sfRows, sfFins})
        s.WriteFloat(SettingsKey, kFormName, ValueNames[f], Value(f));
    s.WriteString(SettingsKey, kFormName, ValueNames[sfAirOn], AirOnText());
    s.WriteBool(SettingsKey, kFormName, kUseFoulingValue, UseFouling);
}

void TCoilSettingsForm::PushToCoil() {
    if (!FCoil) return;
    FCoil->DesignAspect = Value(sfAspect);
    FCoil->DesignVf = Value(sfVf);
    FCoil->DesignRows = Value(sfRows);
    FCoil->DesignFins = static_cast<std::int32_t>(RoundInt(Value(sfFins)));
    FCoil->UseFouling = UseFouling;
}

void TCoilSettingsForm::FieldExit(TField field) {
    TFmtEdit& e = FEdits[field];
    e.Commit();
    if (field == sfAirOn) {
        try {
            const double pa = FCoil ? FCoil->GetBarometer() : 101.325;
            e.SetValue(TVariant(NormaliseAirText(AirOnText(), pa, 0.45)));
        } catch (const EVelkoError&) {
            // An unreadable text gets the coil's typical air rather than staying unreadable.
            if (FCoil) e.SetValue(TVariant(FCoil->DefaultAirOn));
        }
        e.SetModified(false);
        return;
    }
    const TVariant v = e.GetValue();
    double x = 0;
    if (!v.IsNumber()) {
        // Text that does not read as a number: the field keeps a number all the same.
        x = field == sfAspect    ? 0.5
            : field == sfVf      ? 1
            : field == sfFluidIn ? 0
            : field == sfRows    ? 1
                                 : 8;
    } else {
        x = v.AsFloat();
    }
    switch (field) {
    case sfAspect:
        x = Clamp(x, 0.5, 5);
        break;
    case sfVf:
        x = Clamp(x, 1, 5);
        break;
    case sfFluidIn:
        x = Clamp(RoundInt(x), -60, 250);
        break;
    case sfRows:
        x = Clamp(RoundInt(x), 1, 6);
        break;
    case sfFins:
        x = Clamp(RoundInt(x), 8, 12);
        break;
    default:
        break;
    }
    SetNumber(field, x);
    e.SetModified(false);
}

void TCoilSettingsForm::RestoreDefaults() {
    if (!FCoil) return;
    const TCoil& c = *FCoil;
    SetNumber(sfAspect, c.DefaultAspect);
    SetNumber(sfVf, c.DefaultVf);
    SetNumber(sfRows, c.DefaultRows);
    SetNumber(sfFins, c.DefaultFins);
    FEdits[sfAirOn].SetValue(TVariant(c.DefaultAirOn));
    SetNumber(sfFluidIn, c.DefaultFluidIn);
    UseFouling = true;
}

std::string TCoilSettingsForm::MoreInformationFile() {
    namespace fs = std::filesystem;
    std::string folder;
    try {
        folder = Folders().CommonFolder;
    } catch (const std::exception&) {
    }
    // The page is named in two spellings; the file system cares, so take whichever is there.
    std::error_code ec;
    for (const char* name : {"coils.htm", "Coils.htm"})
        if (fs::exists(fs::path(folder) / name, ec)) return folder + name;
    return folder + "Coils.htm";
}

} // namespace velko
