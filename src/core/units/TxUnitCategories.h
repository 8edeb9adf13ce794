#pragma once
// Unit categories: named kinds of value (air temperature, refrigerant pressure, tube diameter...)
// that bind a value to its quantity, the unit the models hold it in and the unit the user wants to
// see. They live in one process-wide registry, are stored in the shared file "units.ini" as
// [section] key=display unit index, and feed the report formatting helpers below.

#include "units/TxUnits.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace velko {

class TCustomIniFile;
class TSettingsStore;

struct UnitRec {
    std::string Section; // section in "units.ini"
    std::string Key;     // key in "units.ini"
    TUnitsType UnitsType = utNone;
    int UnitsValue = 0;  // display unit index (the user's choice)
    int UnitsBase = 0;   // unit the models hold the value in
    double Factor = 1.0; // display = base * Factor + Offset
    double Offset = 0.0;
    std::string Symbol;    // display unit symbol (UTF-8)
    std::string FormatStr; // display format
};

// Fills the record and computes its Factor, Offset, Symbol and FormatStr. Does not add it to any
// registry (TUnitRegistry::RegisterUnit does both).
void InitUnitRec(UnitRec& rec, std::string_view section, std::string_view key, TUnitsType unitsType,
                 int unitsValue, int unitsBase);

// Recomputes Factor, Offset, Symbol and FormatStr from UnitsType, UnitsValue and UnitsBase. The
// indexes are clamped to the quantity's table first (a file may have put anything there).
void RefreshUnitRec(UnitRec& rec);

class TUnitRegistry {
public:
    // Starts empty; DeclareStandardCategories adds the system's categories.
    TUnitRegistry() = default;
    TUnitRegistry(const TUnitRegistry&) = delete;
    TUnitRegistry& operator=(const TUnitRegistry&) = delete;

    // Fills `rec` (see InitUnitRec) and appends a reference to it. The record must outlive the
    // registry; the standard categories are owned by the registry itself.
    UnitRec& RegisterUnit(UnitRec& rec, std::string_view section, std::string_view key,
                          TUnitsType unitsType, int unitsValue, int unitsBase);
    // Same, with a record owned by the registry.
    UnitRec& RegisterUnit(std::string_view section, std::string_view key, TUnitsType unitsType,
                          int unitsValue, int unitsBase);

    // The 75 categories of the system in their fixed order, with their default display units.
    void DeclareStandardCategories();

    // Records in registration order.
    const std::vector<UnitRec*>& Records() const { return records_; }
    int Count() const { return static_cast<int>(records_.size()); }

    // Lookup by section and key, without regard to case: nullptr when absent.
    UnitRec* Find(std::string_view section, std::string_view key) const;
    // Lookup that must succeed (callers name fixed categories such as air/t): throws EVelkoError
    // "Unknown unit category section/key" when absent.
    UnitRec& Cat(std::string_view section, std::string_view key) const;

    // "units.ini" (Windows-1252 INI text; the values are plain integers). Loading sets every
    // record's UnitsValue from [Section] Key, the current value being the default; indexes
    // outside the quantity's table are clamped. Returns false when the file does not exist (the
    // records keep their values).
    bool LoadUnitsIni(const std::string& fileName);
    // Writes every record's UnitsValue under [Section] Key, in registry order, creating the
    // file's folder with its parents. Returns false, writing nothing and saying nothing, when the
    // folder cannot be created or the file cannot be written.
    bool SaveUnitsIni(const std::string& fileName) const;

    // The nine refrigerant keys of section "Coils" in a window's own settings file.
    // Indexes outside a quantity's table are clamped.
    void ReadRefrigUnits(const TCustomIniFile& ini);
    void WriteRefrigUnits(TCustomIniFile& ini) const;
    // The same keys in the per-user settings store under `key` (the condenser window keeps them
    // under "Software\Orvantis\Common\", section "Coils").
    void ReadRefrigUnits(const TSettingsStore& store, std::string_view key);
    void WriteRefrigUnits(TSettingsStore& store, std::string_view key) const;

private:
    std::vector<UnitRec*> records_;
    std::deque<UnitRec> owned_; // deque: references stay valid as it grows
};

// The process-wide registry. Created on first use with the standard categories declared (nothing
// read from disk yet). Its records stay where they are for the whole run, so callers may keep
// references to them; ResetUnitRegistry (tests) drops it, invalidating those references, so the
// next use starts from the defaults again.
TUnitRegistry& UnitRegistry();
void ResetUnitRegistry();

// Shorthand for UnitRegistry().Cat(section, key): UnitCat("air", "t").
UnitRec& UnitCat(std::string_view section, std::string_view key);

// "units.ini" in the maker's shared folder: MakerFolder + "Coils/units.ini".
std::string UnitsIniPath();
// The user's own copy: "<settings folder>/Orvantis/Coils/units.ini" ("" without a home).
std::string UserUnitsIniPath();
// Start-up and shut-down of the process-wide registry. The user's own copy is read when it
// exists, else UnitsIniPath(); saving writes the user's copy when it exists, else
// UnitsIniPath(), and the user's copy when that cannot be written (a read-only installation).
bool LoadUnitsIni();
bool SaveUnitsIni();
void ReadRefrigUnits(const TCustomIniFile& ini);
void WriteRefrigUnits(TCustomIniFile& ini);
void ReadRefrigUnits(const TSettingsStore& store, std::string_view key);
void WriteRefrigUnits(TSettingsStore& store, std::string_view key);

// The automatic display format of a value: "%0." + N + "f" or "g". With a = |value| (0 below
// 1e-9) and b its integer part: "g" when a != 0 and (b >= 1e9 or a <= 0.001); N = extra decimals
// + 0 (b >= 100 or a = 0), 1 (b >= 10), 2 (b >= 1), 3 (a > 0.1), 4 (a > 0.01), 5 (a > 0.001),
// else 3; never below 0. utPressureBar gets 3 extra decimals when none are asked for.
std::string AutoUnitFormat(TUnitsType unitsType, int extraDecimals, double value);

// Report formatting. Each refreshes the record from its UnitsType, UnitsValue and UnitsBase,
// converts the base value(s) to display units and, unless keepFormat is set, replaces the record's
// FormatStr by the automatic format of the (first) display value. Throws EMathError for a value
// that is not finite.
//
// The value formatted, then `tmpl` applied to (that text, Symbol): "%s" shows the value alone,
// "%s %s" the value and its unit.
std::string FormatUnitValue(std::string_view tmpl, UnitRec& rec, bool keepFormat, double value);
// Both values as FormatStr + "/" + FormatStr, then `tmpl` applied to (that text, Symbol).
std::string FormatUnitPair(std::string_view tmpl, UnitRec& rec, bool keepFormat, double value1,
                           double value2);
// The formatted value, followed by `separator` and Symbol when withUnits is set.
std::string UnitValueText(UnitRec& rec, bool withUnits, std::string_view separator, bool keepFormat,
                          double value);
// The pair "v1/v2", followed by `separator` and Symbol when withUnits is set.
std::string UnitPairText(UnitRec& rec, bool withUnits, std::string_view separator, bool keepFormat,
                         double value1, double value2);

} // namespace velko
