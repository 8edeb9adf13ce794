#include "units/TxUnitCategories.h"

#include "files/TxErrors.h"
#include "files/TxFolders.h"
#include "files/TxFormat.h"
#include "files/TxIniFiles.h"
#include "files/TxSettings.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

namespace velko {

namespace {

struct TCategoryDef {
    const char* Section;
    const char* Key;
    TUnitsType UnitsType;
    int UnitsValue;
    int UnitsBase;
};

// The system's categories in their fixed order: "units.ini" is written in this order and the
// reports name them by section and key.
const TCategoryDef kStandardCategories[] = {
    {"fat", "height", utLengthMeasure, 3, 0},
    {"fat", "length", utLengthMeasure, 2, 0},
    {"fat", "depth", utLengthMeasure, 2, 0},
    {"fat", "fin_spacing", utFinDensity, 0, 0},
    {"fat", "tube_diameter", utLengthMeasure, 2, 0},
    {"fat", "tube_pitch", utLengthMeasure, 2, 0},
    {"fat", "fin_thickness", utLengthMeasure, 2, 0},
    {"place", "barom_pressure", utPressureBar, 0, 0},
    {"place", "altitude", utAltitude, 0, 0},
    {"place", "ambient", utTemperature, 0, 0},
    {"air", "mass_flow", utMassFlow, 0, 0},
    {"air", "vol_flow", utAirFlowPrim, 0, 0},
    {"air", "t", utTemperature, 0, 0},
    {"air", "h", utEnthalpy, 0, 0},
    {"air", "w", utHumidity, 1, 0},
    {"air", "cp", utSpecificHeat, 0, 0},
    {"air", "k", utConductivity, 0, 0},
    {"air", "rh", utProportion, 1, 0},
    {"air", "rho", utDensity, 0, 0},
    {"air", "v", utVelocity, 0, 0},
    {"air", "dp", utAirPressDrop, 1, 1},
    {"air", "dt", utTemperatureChange, 0, 0},
    {"air", "mc", utConductance, 0, 0},
    {"ref", "t", utTemperature, 0, 0},
    {"ref", "p", utPressure, 0, 1},
    {"ref", "mass_flow", utMassFlowGas, 2, 0},
    {"ref", "mass_flux", utMassFlux, 0, 0},
    {"ref", "rho", utDensity, 0, 0},
    {"ref", "h", utEnthalpy, 0, 0},
    {"ref", "dp_rate", utPressureRateLiquid, 1, 1},
    {"ref", "dp", utPressure, 0, 0},
    {"ref", "v", utVelocity, 0, 0},
    {"ref", "dt", utTemperatureChange, 0, 0},
    {"liquid", "dp", utWaterPressDrop, 0, 0},
    {"liquid", "t", utTemperature, 0, 0},
    {"liquid", "dt", utTemperatureChange, 0, 0},
    {"liquid", "vol_flow", utWaterFlow, 0, 0},
    {"liquid", "mass_flow", utMassFlow, 0, 0},
    {"liquid", "v", utVelocity, 0, 0},
    {"liquid", "rho", utDensity, 0, 0},
    {"liquid", "mc", utConductance, 0, 0},
    {"steam", "t", utTemperature, 0, 0},
    {"steam", "p", utPressureSteam, 3, 3},
    {"steam", "mass_flow", utMassFlowGas, 2, 0},
    {"steam", "dp", utPressure, 0, 0},
    {"sat", "length", utLengthPrim, 0, 0},
    {"sat", "diam", utLengthSec, 2, 0},
    {"wcc", "mass_flow", utMassFlowGas, 2, 0},
    {"wcc", "t", utTemperature, 0, 0},
    {"wcc", "dt", utTemperatureChange, 0, 0},
    {"frigotel", "mass_flow", utMassFlowGas, 2, 0},
    {"frigotel", "t", utTemperature, 0, 0},
    {"frigotel", "dt", utTemperatureChange, 0, 0},
    {"plate", "height", utLengthPrim, 0, 0},
    {"plate", "width", utLengthPrim, 0, 0},
    {"plate", "spacing", utLengthPrim, 0, 0},
    {"barepipe", "length", utLengthPrim, 0, 0},
    {"barepipe", "diam", utLengthPrim, 0, 0},
    {"hex", "duty", utDutyPrim, 0, 0},
    {"hex", "duty_per_volflow", utEnergyPerVol, 0, 0},
    {"hex", "energy", utEnergy, 0, 0},
    {"hex", "power", utPower, 0, 0},
    {"hex", "mass", utMass, 0, 0},
    {"hex", "vol", utVolume, 1, 0},
    {"hex", "area", utArea, 0, 0},
    {"hex", "dt", utTemperatureChange, 0, 0},
    {"hex", "u_value", utHeatTransCoeff, 0, 0},
    {"hex", "pipe_conn", utLengthMeasure, 2, 2},
    {"general", "duty_rate", utDutyRate, 0, 0},
    {"general", "time", utTime, 0, 0},
    {"general", "fraction", utProportion, 0, 1},
    {"general", "proportion", utProportion, 0, 1},
    {"general", "respiration", utHeatOfRespir, 0, 0},
    {"general", "cond_rate", utCondensateRate, 0, 1},
    {"general", "ice_rate", utVelocity, 0, 0},
};

struct TRefrigKeyDef {
    const char* Key;
    const char* Section;
    const char* CatKey;
};

// Section "Coils" of the condenser window's own settings.
const TRefrigKeyDef kRefrigKeys[] = {
    {"UnitsRefrigTemp", "ref", "t"},         {"UnitsRefrigTempDiff", "ref", "dt"},
    {"UnitsRefrigPress", "ref", "p"},        {"UnitsRefrigDensity", "ref", "rho"},
    {"UnitsRefrigEnthalpy", "ref", "h"},     {"UnitsRefrigMassflow", "ref", "mass_flow"},
    {"UnitsRefrigdPRate", "ref", "dp_rate"}, {"UnitsRefrigPipeConn", "hex", "pipe_conn"},
    {"UnitsRefrigPressDrop", "ref", "dp"},
};
constexpr const char* kRefrigSection = "Coils";

std::unique_ptr<TUnitRegistry>& RegistryHolder() {
    static std::unique_ptr<TUnitRegistry> holder;
    return holder;
}

// Converts a base value to display units with a freshly refreshed record.
double DisplayValue(const UnitRec& rec, double value) {
    return ToDisplayUnits(fp::Check(value, "Invalid floating point operation"), rec.Factor,
                          rec.Offset);
}

} // namespace

void RefreshUnitRec(UnitRec& rec) {
    rec.UnitsValue = ClampUnitsIndex(rec.UnitsType, rec.UnitsValue);
    rec.UnitsBase = ClampUnitsIndex(rec.UnitsType, rec.UnitsBase);
    GetUnitsInfo(rec.UnitsType, rec.UnitsValue, rec.UnitsBase, rec.Symbol, rec.Factor, rec.Offset,
                 rec.FormatStr);
}

void InitUnitRec(UnitRec& rec, std::string_view section, std::string_view key, TUnitsType unitsType,
                 int unitsValue, int unitsBase) {
    rec.Section = std::string(section);
    rec.Key = std::string(key);
    rec.UnitsType = unitsType;
    rec.UnitsValue = unitsValue;
    rec.UnitsBase = unitsBase;
    rec.Factor = 1.0;
    rec.Offset = 0.0;
    RefreshUnitRec(rec);
}

UnitRec& TUnitRegistry::RegisterUnit(UnitRec& rec, std::string_view section, std::string_view key,
                                     TUnitsType unitsType, int unitsValue, int unitsBase) {
    InitUnitRec(rec, section, key, unitsType, unitsValue, unitsBase);
    records_.push_back(&rec);
    return rec;
}

UnitRec& TUnitRegistry::RegisterUnit(std::string_view section, std::string_view key,
                                     TUnitsType unitsType, int unitsValue, int unitsBase) {
    owned_.emplace_back();
    return RegisterUnit(owned_.back(), section, key, unitsType, unitsValue, unitsBase);
}

void TUnitRegistry::DeclareStandardCategories() {
    for (const TCategoryDef& c : kStandardCategories)
        RegisterUnit(c.Section, c.Key, c.UnitsType, c.UnitsValue, c.UnitsBase);
}

UnitRec* TUnitRegistry::Find(std::string_view section, std::string_view key) const {
    for (UnitRec* rec : records_)
        if (SameText(rec->Section, section) && SameText(rec->Key, key)) return rec;
    return nullptr;
}

UnitRec& TUnitRegistry::Cat(std::string_view section, std::string_view key) const {
    if (UnitRec* rec = Find(section, key)) return *rec;
    throw EVelkoError("Unknown unit category " + std::string(section) + "/" + std::string(key));
}

bool TUnitRegistry::LoadUnitsIni(const std::string& fileName) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) return false;
    TMemIniFile ini(fileName);
    for (UnitRec* rec : records_) {
        rec->UnitsValue = ClampUnitsIndex(rec->UnitsType,
                                          ini.ReadInteger(rec->Section, rec->Key, rec->UnitsValue));
        // Keep the derived fields in step, so nobody sees a symbol of the old unit.
        RefreshUnitRec(*rec);
    }
    return true;
}

bool TUnitRegistry::SaveUnitsIni(const std::string& fileName) const {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec || !std::filesystem::is_directory(folder, ec)) return false;
    }
    try {
        // Other programs of the maker share this file: keep their sections and keys.
        TMemIniFile ini(fileName);
        for (const UnitRec* rec : records_)
            ini.WriteInteger(rec->Section, rec->Key, rec->UnitsValue);
        ini.UpdateFile();
    } catch (const EVelkoError&) {
        return false; // written at shut-down: there is nobody left to tell
    }
    return true;
}

void TUnitRegistry::ReadRefrigUnits(const TCustomIniFile& ini) {
    for (const TRefrigKeyDef& k : kRefrigKeys) {
        if (UnitRec* rec = Find(k.Section, k.CatKey)) {
            rec->UnitsValue = ClampUnitsIndex(
                rec->UnitsType, ini.ReadInteger(kRefrigSection, k.Key, rec->UnitsValue));
            RefreshUnitRec(*rec);
        }
    }
}

void TUnitRegistry::WriteRefrigUnits(TCustomIniFile& ini) const {
    for (const TRefrigKeyDef& k : kRefrigKeys)
        if (const UnitRec* rec = Find(k.Section, k.CatKey))
            ini.WriteInteger(kRefrigSection, k.Key, rec->UnitsValue);
}

void TUnitRegistry::ReadRefrigUnits(const TSettingsStore& store, std::string_view key) {
    for (const TRefrigKeyDef& k : kRefrigKeys) {
        if (UnitRec* rec = Find(k.Section, k.CatKey)) {
            rec->UnitsValue = ClampUnitsIndex(
                rec->UnitsType, store.ReadInteger(key, kRefrigSection, k.Key, rec->UnitsValue));
            RefreshUnitRec(*rec);
        }
    }
}

void TUnitRegistry::WriteRefrigUnits(TSettingsStore& store, std::string_view key) const {
    for (const TRefrigKeyDef& k : kRefrigKeys)
        if (const UnitRec* rec = Find(k.Section, k.CatKey))
            store.WriteInteger(key, kRefrigSection, k.Key, rec->UnitsValue);
}

TUnitRegistry& UnitRegistry() {
    std::unique_ptr<TUnitRegistry>& holder = RegistryHolder();
    if (!holder) {
        holder = std::make_unique<TUnitRegistry>();
        holder->DeclareStandardCategories();
    }
    return *holder;
}

void ResetUnitRegistry() {
    RegistryHolder().reset();
}

UnitRec& UnitCat(std::string_view section, std::string_view key) {
    return UnitRegistry().Cat(section, key);
}

std::string UnitsIniPath() {
    return Folders().MakerFolder + "Coils/units.ini";
}

std::string UserUnitsIniPath() {
    const std::string config = TSettingsStore::ConfigHomeFromEnvironment();
    return config.empty() ? std::string() : config + "/Orvantis/Coils/units.ini";
}

bool LoadUnitsIni() {
    // The user's own copy first: it exists when the shared file could not be written.
    const std::string user = UserUnitsIniPath();
    std::error_code ec;
    if (!user.empty() && std::filesystem::is_regular_file(user, ec))
        return UnitRegistry().LoadUnitsIni(user);
    return UnitRegistry().LoadUnitsIni(UnitsIniPath());
}

bool SaveUnitsIni() {
    // An installation the user cannot write keeps their choices in their own settings folder;
    // once that copy exists it is the one read and written, so the two never disagree.
    const std::string user = UserUnitsIniPath();
    std::error_code ec;
    if (!user.empty() && std::filesystem::is_regular_file(user, ec))
        return UnitRegistry().SaveUnitsIni(user);
    if (UnitRegistry().SaveUnitsIni(UnitsIniPath())) return true;
    return !user.empty() && UnitRegistry().SaveUnitsIni(user);
}
void ReadRefrigUnits(const TCustomIniFile& ini) {
    UnitRegistry().ReadRefrigUnits(ini);
}
void WriteRefrigUnits(TCustomIniFile& ini) {
    UnitRegistry().WriteRefrigUnits(ini);
}
void ReadRefrigUnits(const TSettingsStore& store, std::string_view key) {
    UnitRegistry().ReadRefrigUnits(store, key);
}
void WriteRefrigUnits(TSettingsStore& store, std::string_view key) {
    UnitRegistry().WriteRefrigUnits(store, key);
}

std::string AutoUnitFormat(TUnitsType unitsType, int extraDecimals, double value) {
    // Barometric pressures read in kPa want their pascals shown.
    if (unitsType == utPressureBar && extraDecimals == 0) extraDecimals = 3;
    double a = std::fabs(value);
    if (!(a >= 1e-9)) // also catches NaN, which the callers have already refused
        a = 0.0;
    const double b = std::trunc(a);
    const char letter = (a != 0.0 && (b >= 1e9 || a <= 0.001)) ? 'g' : 'f';
    int d;
    if (b >= 100 || a == 0.0)
        d = 0;
    else if (b >= 10)
        d = 1;
    else if (b >= 1)
        d = 2;
    else if (a > 0.1)
        d = 3;
    else if (a > 0.01)
        d = 4;
    else if (a > 0.001)
        d = 5;
    else
        d = 3;
    int n = extraDecimals + d;
    if (n < 0) n = 0;
    return "%0." + std::to_string(n) + letter;
}

std::string UnitValueText(UnitRec& rec, bool withUnits, std::string_view separator, bool keepFormat,
                          double value) {
    RefreshUnitRec(rec);
    const double v = DisplayValue(rec, value);
    if (!keepFormat) rec.FormatStr = AutoUnitFormat(rec.UnitsType, 0, v);
    std::string text = Format(rec.FormatStr, v);
    if (withUnits) {
        text += separator;
        text += rec.Symbol;
    }
    return text;
}

std::string UnitPairText(UnitRec& rec, bool withUnits, std::string_view separator, bool keepFormat,
                         double value1, double value2) {
    RefreshUnitRec(rec);
    const double v1 = DisplayValue(rec, value1);
    const double v2 = DisplayValue(rec, value2);
    if (!keepFormat) rec.FormatStr = AutoUnitFormat(rec.UnitsType, 0, v1);
    std::string text = Format(rec.FormatStr + "/" + rec.FormatStr, v1, v2);
    if (withUnits) {
        text += separator;
        text += rec.Symbol;
    }
    return text;
}

std::string FormatUnitValue(std::string_view tmpl, UnitRec& rec, bool keepFormat, double value) {
    const std::string text = UnitValueText(rec, false, "", keepFormat, value);
    return Format(tmpl, text, rec.Symbol);
}

std::string FormatUnitPair(std::string_view tmpl, UnitRec& rec, bool keepFormat, double value1,
                           double value2) {
    const std::string text = UnitPairText(rec, false, "", keepFormat, value1, value2);
    return Format(tmpl, text, rec.Symbol);
}

} // namespace velko
